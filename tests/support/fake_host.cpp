/*
 * Compiles a table of names and argument counts into plain callbacks, and prints their addresses
 * as a JSON object for the plug-in to parse. A call from the plug-in turns its texts into byte
 * strings, finds the live recorder through one process-wide pointer and ends in Record, which
 * stores the call and picks the answer. Tests set answers and read calls from the other side, and
 * one mutex guards that shared state. Texts cross the callbacks as GBK and are UTF-8 towards the
 * tests, so conversion happens in SetResult, Record and FunctionTableGbk.
 */
#include "support/fake_host.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <utility>

#include "host/export_macros.h"
#include "host/host_api.h"
#include "platform/platform.h"

namespace yx::test {
namespace {

// The callbacks get no context argument, so this pointer is their way to the recorder. It owns
// nothing: the host must outlive any callback still running.
std::atomic<FakeHost*> activeHost{nullptr};

// The table row of each host function: its name and the number of text arguments.
struct HostFunction {
  std::string_view name;
  size_t texts;
};

namespace names = host_names;
// The count decides the generated signature: a row with 3 becomes a function of three const char*
// parameters. It must match what the plug-in passes, since under __stdcall the called function
// removes the arguments from the stack.
constexpr HostFunction kTextFunctions[] = {
    {names::kLogText, 1},
    {names::kGetBotId, 0},
    {names::kGetBotName, 0},
    {names::kGetBotAppId, 0},
    {names::kSendGroupText, 4},
    {names::kSendGroupArk, 8},
    {names::kSendGroupVoice, 3},
    {names::kSendGroupVideo, 3},
    {names::kSendGroupMedia, 3},
    {names::kSendGroupMarkdown, 6},
    {names::kSendDirectText, 4},
    {names::kSendDirectVoice, 3},
    {names::kSendDirectVideo, 3},
    {names::kSendDirectMedia, 3},
    {names::kSendDirectMarkdown, 6},
    {names::kSendChannelText, 4},
    {names::kGetLatestMessageId, 0},
    {names::kGetHostOnlineInfo, 0},
    {names::kGetCachedGroups, 0},
};
constexpr size_t kTextFunctionCount = std::size(kTextFunctions);

// Without an active host the answer is an empty literal, not null, so a late call still gets a
// readable text.
const char* RecordCall(std::string_view function, std::vector<std::string> gbk, bool nullArgument) {
  FakeHost* host = activeHost.load();
  return host == nullptr ? "" : host->Record(function, std::move(gbk), nullArgument);
}

// A std::string must not be built from a null pointer. Null becomes empty here, and nullArgument
// keeps the two cases apart.
std::string Bytes(const char* text) { return text == nullptr ? std::string() : text; }

// Ignores its number, so expanding CText<K>... over the indexes 0, 1, 2 yields const char* three
// times.
template <size_t>
using CText = const char*;

// The recording function of kTextFunctions[I], taking that row's number of texts.
template <size_t I, typename Sequence = std::make_index_sequence<kTextFunctions[I].texts>>
struct TextFunction;
// Matching the default index_sequence recovers the pack K, which the primary template cannot name.
// Call is static, so its address is that of an ordinary function.
template <size_t I, size_t... K>
struct TextFunction<I, std::index_sequence<K...>> {
  static const char* YX_HOST_CALL Call(CText<K>... texts) {
    bool nullArgument = ((texts == nullptr) || ... || false);
    return RecordCall(kTextFunctions[I].name, {Bytes(texts)...}, nullArgument);
  }
};

// Returns a number, so it cannot pass on Record's text; it records first and then asks the host
// separately.
int32_t YX_HOST_CALL IsLoggedIn() {
  RecordCall(names::kIsLoggedIn, {}, false);
  FakeHost* host = activeHost.load();
  return host == nullptr ? 0 : host->LoggedIn();
}

void YX_HOST_CALL SetLatestMessageId(const char* id) {
  RecordCall(names::kSetLatestMessageId, {Bytes(id)}, id == nullptr);
}

// The code is recorded as decimal text after the id, so code 3 appears as "3" in both args and
// gbk.
const char* YX_HOST_CALL AnswerInteraction(const char* id, int32_t code) {
  return RecordCall(names::kAnswerInteraction, {Bytes(id), std::to_string(code)}, id == nullptr);
}

template <typename Function>
uintptr_t AddressOf(Function function) {
  return reinterpret_cast<uintptr_t>(function);
}

template <size_t... I>
std::vector<std::pair<std::string_view, uintptr_t>> TextAddresses(std::index_sequence<I...>) {
  return {{kTextFunctions[I].name, AddressOf(&TextFunction<I>::Call)}...};
}

// Every host function and its address, in the order of the host's table.
std::vector<std::pair<std::string_view, uintptr_t>> AllAddresses() {
  auto addresses = TextAddresses(std::make_index_sequence<kTextFunctionCount>());
  addresses.emplace_back(names::kIsLoggedIn, AddressOf(&IsLoggedIn));
  addresses.emplace_back(names::kSetLatestMessageId, AddressOf(&SetLatestMessageId));
  addresses.emplace_back(names::kAnswerInteraction, AddressOf(&AnswerInteraction));
  return addresses;
}

// Addresses are written in decimal, as in {"A":4096,"B":8192}. Names go in without escaping, so
// they must hold no quote or backslash.
std::string TableText(const std::function<bool(std::string_view)>& wanted) {
  std::string table = "{";
  for (const auto& [name, address] : AllAddresses()) {
    if (!wanted(name)) continue;
    // A size above 1 means an entry already follows the brace. A filter that matches nothing
    // therefore gives "{}", with no stray comma.
    if (table.size() > 1) table += ',';
    table += "\"" + std::string(name) + "\":" + std::to_string(address);
  }
  return table + "}";
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup and uses it to show a call in a failed
// assertion.
void PrintTo(const FakeHostCall& call, std::ostream* out) {
  *out << call.function << "(";
  for (size_t i = 0; i < call.args.size(); ++i) *out << (i ? ", \"" : "\"") << call.args[i] << "\"";
  *out << (call.nullArgument ? ") with a null argument" : ")");
}

FakeHost::FakeHost() { activeHost.store(this); }

FakeHost::~FakeHost() {
  FakeHost* self = this;
  // Clears the pointer only if it still names this host: when B was constructed after A,
  // destroying A leaves B recording. The exchange overwrites its first argument on failure, hence
  // the local copy of this.
  activeHost.compare_exchange_strong(self, nullptr);
}

std::string FakeHost::FunctionTable() const {
  return TableText([](std::string_view) { return true; });
}

// Entries keep the order of the full table, whatever the order of the list. A name that matches no
// host function is left out silently.
std::string FakeHost::FunctionTable(std::initializer_list<std::string_view> wanted) const {
  return TableText([&](std::string_view name) {
    for (std::string_view w : wanted) {
      if (w == name) return true;
    }
    return false;
  });
}

std::string FakeHost::FunctionTableGbk() const { return platform::Utf8ToGbk(FunctionTable()); }

void FakeHost::SetResult(std::string_view function, std::string_view utf8) {
  std::lock_guard lock(mutex_);
  results_[std::string(function)] = platform::Utf8ToGbk(utf8);
  // Record looks at nullResults_ first, so without this erase an earlier SetNullResult would hide
  // the new text.
  nullResults_.erase(std::string(function));
}

void FakeHost::SetNullResult(std::string_view function) {
  std::lock_guard lock(mutex_);
  nullResults_[std::string(function)] = true;
}

void FakeHost::SetLoggedIn(bool loggedIn) {
  std::lock_guard lock(mutex_);
  loggedIn_ = loggedIn;
}

// Returns a copy made under the lock, so a test can examine it while other threads go on
// recording.
std::vector<FakeHostCall> FakeHost::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<FakeHostCall> FakeHost::CallsTo(std::string_view function) const {
  std::lock_guard lock(mutex_);
  std::vector<FakeHostCall> matching;
  for (const FakeHostCall& call : calls_) {
    if (call.function == function) matching.push_back(call);
  }
  return matching;
}

// Forgets the calls alone; results, null results and the login state stay set.
void FakeHost::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

const char* FakeHost::Record(std::string_view function, std::vector<std::string> gbk,
                             bool nullArgument) {
  std::lock_guard lock(mutex_);
  FakeHostCall call;
  call.function = std::string(function);
  // Must run before gbk is moved into the call on the next line.
  for (const std::string& text : gbk) call.args.push_back(platform::GbkToUtf8(text));
  call.gbk = std::move(gbk);
  call.nullArgument = nullArgument;
  calls_.push_back(std::move(call));
  // The call is already stored, so a function that answers null is recorded too. Below, operator[]
  // creates an empty string for a function without a result, which gives the default "".
  if (nullResults_.count(function) != 0) return nullptr;
  // The map's strings stay put until SetResult changes them, like a host's own buffer.
  return results_[std::string(function)].c_str();
}

int32_t FakeHost::LoggedIn() const {
  std::lock_guard lock(mutex_);
  return loggedIn_ ? 1 : 0;
}

}  // namespace yx::test
