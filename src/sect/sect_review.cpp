/*
 * Takes a new sect name or description from a manager's request to the master's approval. A
 * request passes the shared refusals and the text check of its kind, then FileRequest marks the
 * sect as pending and appends an entry to that kind's review list. The master reads the list
 * through ListPending, and Approve copies the text into the sect's record, marks the state
 * approved and removes the entry. Both kinds run through the same functions, steered by a
 * ReviewKind; they have separate states and lists but share one request day per sect.
 */
#include "sect/sect_review.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sect/sect_replies.h"
#include "store/value_rules.h"
#include "world/player_registry.h"
#include "world/sect_files.h"
#include "world/sect_records.h"

namespace yx {

namespace {

// Counted in code points, not bytes: six ideographs take 18 bytes in UTF-8.
constexpr size_t kMaxNameCharacters = 6;

constexpr std::string_view kComeTomorrow = "─────────────\r\n┃请明天再来\r\n─────────────";
constexpr std::string_view kNameNotChinese =
    "─────────────\r\n┃宗门名称只能是汉字\r\n─────────────";
constexpr std::string_view kNameTooLong =
    "─────────────\r\n┃宗门名称长度不能超过6字\r\n─────────────";
constexpr std::string_view kDescriptionEmpty =
    "─────────────\r\n┃宗门简介不能为空\r\n─────────────";
// "|" and ":" separate the review list's entries, and the control characters below 32 could
// split the INI file's lines (CR, LF) or drop from the ends of the stored value. DEL does
// neither and is stored as typed.
constexpr std::string_view kDescriptionForbidden =
    "─────────────\r\n┃宗门简介含有不允许的字符\r\n─────────────";
constexpr std::string_view kRequested =
    "──────────────\r\n┃申请成功\r\n┃请等待审核\r\n──────────────";
constexpr std::string_view kNotMaster = "你没有权限";

// One of the two kinds of request and everything that differs between them.
struct ReviewKind {
  std::string_view listSection;  // 宗门各项审核.ini section holding the review list
  std::string_view stateKey;     // 宗门各项审核.ini [SectId] key of the request state
  std::string_view recordKey;    // 宗门信息.ini [SectId] key the approval sets
  // From here on the fields are reply texts, while the three above name places in the store.
  std::string_view stillPending;
  std::string_view listHeader;
  // Starts with a line break, because ListPending puts it straight after the sect number.
  std::string_view entryLabel;
  std::string_view nothingPending;
  std::string_view approved;
};

// The values are matched to the fields by position alone, and all of them have the same type, so
// two swapped lines would still compile.
constexpr ReviewKind kNameReview = {
    files::kNameReviewSection,
    files::kNameStateKey,
    files::kSectNameKey,
    "────────────\r\n┃宗门名称还在审核中\r\n────────────",
    "───────────────\r\n┃宗门名称审核列表───────────────",
    "\r\n┃审核名称：",
    "───────────\r\n┃该宗门没有名称待审核\r\n───────────",
    "────────────\r\n┃宗门名称审核通过\r\n────────────",
};

constexpr ReviewKind kDescriptionReview = {
    files::kDescriptionReviewSection,
    files::kDescriptionStateKey,
    files::kSectDescriptionKey,
    "────────────\r\n┃宗门简介还在审核中\r\n────────────",
    "───────────────\r\n┃宗门简介审核列表───────────────",
    "\r\n┃审核简介：",
    "───────────\r\n┃该宗门没有简介待审核\r\n───────────",
    "────────────\r\n┃宗门简介审核通过\r\n────────────",
};

// The code points of a UTF-8 text; nullopt when it is not well formed.
std::optional<std::u32string> CodePoints(std::string_view text) {
  std::u32string points;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length of the sequence. For 宗, bytes E5 AE 97, E5 >>
    // 4 is 0xE, hence 3 bytes. A continuation byte in lead position matches no case and gives 0.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    // Also refuses a sequence cut off by the end of the text, which keeps text[i + k] below within
    // bounds.
    if (length == 0 || i + length > text.size()) return std::nullopt;
    // The mask drops the length bits of the lead: for length 3 it is 0x0F, so E5 leaves 5. Each
    // trailing byte then adds six bits, and E5 AE 97 becomes U+5B97.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto trail = static_cast<unsigned char>(text[i + k]);
      if ((trail >> 6) != 0x2) return std::nullopt;
      point = (point << 6) | (trail & 0x3F);
    }
    points.push_back(point);
    i += length;
  }
  return points;
}

// The range holds neither "|" nor ":", so an accepted name cannot break up the review list and
// needs no check for forbidden characters.
bool IsChineseIdeograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FA5; }

bool HasForbiddenCharacter(std::string_view description) {
  return std::any_of(description.begin(), description.end(), [](char c) {
    // Where char is signed, the bytes of Chinese text are negative; without the cast they would
    // count as below 32 and be refused.
    return c == '|' || c == ':' || static_cast<unsigned char>(c) < 32;
  });
}

// The refusals both kinds of request share, in their order; empty when the request may go on.
std::string RequestRefusal(Store& store, const std::string& player, const std::string& sect) {
  if (!IsSectMember(store, player)) return std::string(kNotInSectShort);
  if (!IsSectManager(store, sect, player)) return std::string(kNoRight);
  // The day is written by FileRequest only once a request is accepted, so a refused text does not
  // use up the sect's chance for the day.
  if (store.Read(files::kSectReview, sect, files::kRequestDayKey) == store.DayKey()) {
    return std::string(kComeTomorrow);
  }
  return {};
}

std::string FileRequest(Store& store, const ReviewKind& kind, const std::string& sect,
                        const std::string& text) {
  // A request can wait longer than a day, so the day check alone is not enough. This one keeps a
  // sect from having a second entry of the same kind in the list; the other kind stays open to it.
  if (store.Read(files::kSectReview, sect, kind.stateKey) == sect_words::kPending) {
    return std::string(kind.stillPending);
  }
  // Both lists start as a lone "|", so that entries are enclosed on both sides: after sect 5 asks
  // for 青云 the list is "|5:青云|". This has to come before the writes below, which would bring the
  // file into being without the opening bars.
  if (!store.FileExists(files::kSectReview)) {
    store.Write(files::kSectReview, files::kNameReviewSection, files::kRequestListKey, "|");
    store.Write(files::kSectReview, files::kDescriptionReviewSection, files::kRequestListKey, "|");
  }
  store.Write(files::kSectReview, sect, files::kRequestDayKey, store.DayKey());
  store.Write(files::kSectReview, sect, kind.stateKey, sect_words::kPending);
  store.Write(files::kSectReview, kind.listSection, files::kRequestListKey,
              store.Read(files::kSectReview, kind.listSection, files::kRequestListKey) + sect +
                  ":" + text + "|");
  return std::string(kRequested);
}

std::string ListPending(Store& store, const ReviewKind& kind, const std::string& player,
                        const std::string& master) {
  if (!IsMaster(player, master)) return std::string(kNotMaster);
  std::string reply(kind.listHeader);
  for (const std::string& item :
       pipe_list::Items(store.Read(files::kSectReview, kind.listSection, files::kRequestListKey))) {
    // The first colon ends the sect number, and everything after it is the requested text.
    const size_t colon = item.find(':');
    if (colon == std::string::npos) continue;
    reply += "\r\n●宗门ID：" + item.substr(0, colon) + std::string(kind.entryLabel) +
             item.substr(colon + 1) + "\r\n───────────────";
  }
  return reply;
}

std::string Approve(Store& store, const ReviewKind& kind, const std::string& player,
                    const std::string& sect, const std::string& master) {
  if (!IsMaster(player, master)) return std::string(kNotMaster);
  if (store.Read(files::kSectReview, sect, kind.stateKey) != sect_words::kPending) {
    return std::string(kind.nothingPending);
  }
  const std::string list = store.Read(files::kSectReview, kind.listSection, files::kRequestListKey);
  // The colon belongs to the prefix so that sect 1 matches "1:青云" but not "12:青云".
  const std::string prefix = sect + ":";
  for (const std::string& item : pipe_list::Items(list)) {
    if (item.rfind(prefix, 0) != 0) continue;
    store.Write(files::kSectInfo, sect, kind.recordKey, item.substr(prefix.size()));
    store.Write(files::kSectReview, sect, kind.stateKey, sect_words::kApproved);
    // Takes out this entry alone, leaving other sects' requests waiting. With the state no longer
    // pending, the sect may file this kind again on a later day.
    store.Write(files::kSectReview, kind.listSection, files::kRequestListKey,
                pipe_list::RemoveFirst(list, item));
    return std::string(kind.approved);
  }
  // A pending state without its entry is not made by play (only by a hand edit); nothing
  // is approved then rather than another sect's text.
  return std::string(kind.nothingPending);
}

}  // namespace

// Here master comes before argument, while the approving functions take them the other way round.
// Both are strings, so a mix-up would compile.
std::string RequestSectName(Store& store, const std::string& player, const std::string& /*master*/,
                            const std::string& argument) {
  const std::string sect = SectOf(store, player);
  if (std::string refusal = RequestRefusal(store, player, sect); !refusal.empty()) {
    return refusal;
  }
  const std::optional<std::u32string> name = CodePoints(argument);
  // An empty name needs its own test because all_of is true for an empty range. Characters are
  // judged before length, so a long name with Latin letters is told about the letters.
  if (!name || name->empty() || !std::all_of(name->begin(), name->end(), IsChineseIdeograph)) {
    return std::string(kNameNotChinese);
  }
  if (name->size() > kMaxNameCharacters) return std::string(kNameTooLong);
  return FileRequest(store, kNameReview, sect, argument);
}

std::string RequestSectDescription(Store& store, const std::string& player,
                                   const std::string& /*master*/, const std::string& argument) {
  const std::string sect = SectOf(store, player);
  if (std::string refusal = RequestRefusal(store, player, sect); !refusal.empty()) {
    return refusal;
  }
  if (argument.empty()) return std::string(kDescriptionEmpty);
  // Testing single bytes is enough: in UTF-8 the bytes of a multi-byte character are all 0x80 or
  // above and never look like a separator or a control character.
  if (HasForbiddenCharacter(argument)) return std::string(kDescriptionForbidden);
  return FileRequest(store, kDescriptionReview, sect, argument);
}

std::string ListPendingSectNames(Store& store, const std::string& player,
                                 const std::string& master) {
  return ListPending(store, kNameReview, player, master);
}

std::string ListPendingSectDescriptions(Store& store, const std::string& player,
                                        const std::string& master) {
  return ListPending(store, kDescriptionReview, player, master);
}

// The argument is the typed sect number; the text to approve comes from the review list.
std::string ApproveSectName(Store& store, const std::string& player, const std::string& argument,
                            const std::string& master) {
  return Approve(store, kNameReview, player, argument, master);
}

std::string ApproveSectDescription(Store& store, const std::string& player,
                                   const std::string& argument, const std::string& master) {
  return Approve(store, kDescriptionReview, player, argument, master);
}

}  // namespace yx
