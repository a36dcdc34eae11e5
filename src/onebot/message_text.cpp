/*
 * Turns a message body, given as an array of segments or as a CQ string, into the plain text the
 * game reads. Both forms follow the same rules: text pieces are joined and all other pieces add
 * nothing. If the bot is mentioned before any text or other piece, apart from quoted replies, the
 * blanks at the start of the joined text are removed. A malformed array gives no text at all,
 * while a CQ string always gives one.
 */
#include "onebot/message_text.h"

#include <array>
#include <utility>
#include <vector>

namespace yx::onebot {
namespace {

// What may stand between the mention and the command: ASCII blanks, the no-break space some
// clients put after a mention, and the full-width space.
constexpr std::array<std::string_view, 4> kBlanks = {" ", "\t", "\u00a0", "\u3000"};

// Starts over until a whole pass removes nothing, so blanks of different kinds are stripped in
// whatever order they are mixed. They are compared as strings because two of them take more than
// one byte.
std::string_view WithoutLeadingBlanks(std::string_view text) {
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (std::string_view blank : kBlanks) {
      if (text.starts_with(blank)) {
        text.remove_prefix(blank.size());
        dropped = true;
      }
    }
  }
  return text;
}

// One piece of a CQ string: plain text or a code.
struct CqPiece {
  bool isCode = false;
  std::string_view text;  // the escaped text, or the code's inside without "[CQ:" and "]"
};

// "hi[CQ:face,id=1]yo" gives the text "hi", the code "face,id=1" and the text "yo". The pieces are
// views into the message and must not outlive it.
std::vector<CqPiece> SplitCqString(std::string_view message) {
  std::vector<CqPiece> pieces;
  size_t textStart = 0;
  size_t at = 0;
  while ((at = message.find("[CQ:", at)) != std::string_view::npos) {
    const size_t end = message.find(']', at);
    // A code that is never closed stays in the text, since textStart has not moved past it.
    if (end == std::string_view::npos) break;
    if (at > textStart) pieces.push_back({false, message.substr(textStart, at - textStart)});
    pieces.push_back({true, message.substr(at + 4, end - at - 4)});
    at = textStart = end + 1;
  }
  if (textStart < message.size()) pieces.push_back({false, message.substr(textStart)});
  return pieces;
}

// The type of a code's inside ("at,qq=1" → "at") and the unescaped value of one parameter.
std::string_view CodeType(std::string_view code) { return code.substr(0, code.find(',')); }

// The search starts at the first comma, which skips the type. In "at,qq=12,name=x" the first pair
// is "qq=12". Splitting comes before unescaping, so an escaped comma inside a value does not cut
// it in two.
std::optional<std::string> CodeParameter(std::string_view code, std::string_view name) {
  size_t at = code.find(',');
  while (at != std::string_view::npos) {
    const size_t next = code.find(',', at + 1);
    const std::string_view pair = code.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
      return UnescapeCq(pair.substr(equals + 1));
    }
    at = next;
  }
  return std::nullopt;
}

// A segment's data value as text: strings as they are, numbers in decimal (some
// implementations send "qq" as a number).
std::optional<std::string> DataText(const nlohmann::json& data, const char* name) {
  const auto found = data.find(name);
  if (found == data.end()) return std::nullopt;
  if (found->is_string()) return found->get<std::string>();
  if (found->is_number_integer()) return found->dump();
  return std::nullopt;
}

}  // namespace

// A single pass from left to right that does not look at its own output again: "&amp;#91;" becomes
// "&#91;" and not "[". An ampersand that starts none of the four escapes is copied as it is.
std::string UnescapeCq(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, char>, 4> kEscapes = {
      {{"&amp;", '&'}, {"&#91;", '['}, {"&#93;", ']'}, {"&#44;", ','}}};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [escape, character] : kEscapes) {
        if (text.substr(i).starts_with(escape)) {
          out += character;
          i += escape.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

std::optional<std::string> TextOfSegments(const nlohmann::json& segments, std::string_view selfId) {
  if (!segments.is_array()) return std::nullopt;
  std::string text;
  bool leading = true;  // no text and no segment but quoted replies seen yet
  bool mentionDropped = false;
  for (const nlohmann::json& segment : segments) {
    if (!segment.is_object()) return std::nullopt;
    const auto type = segment.find("type");
    const auto data = segment.find("data");
    if (type == segment.end() || !type->is_string()) return std::nullopt;
    // Data may be missing or null for kinds other than text, which need none here.
    if (data != segment.end() && !data->is_object() && !data->is_null()) return std::nullopt;
    const std::string& kind = type->get_ref<const std::string&>();
    if (kind == "text") {
      if (data == segment.end() || !data->is_object()) return std::nullopt;
      const auto piece = data->find("text");
      if (piece == data->end() || !piece->is_string()) return std::nullopt;
      text += piece->get_ref<const std::string&>();
      // Even an empty or blank text segment ends the leading part, so a mention after it no longer
      // counts.
      leading = false;
    } else if (kind == "reply" && leading) {
      continue;
    } else {
      if (leading && kind == "at" && data != segment.end() && data->is_object() &&
          DataText(*data, "qq") == selfId) {
        mentionDropped = true;
      }
      leading = false;
    }
  }
  // Trimmed at the end because the blanks come in a later segment than the mention: a reply, a
  // mention of the bot and " go" give "go". Without such a mention the leading blanks stay.
  if (mentionDropped) return std::string(WithoutLeadingBlanks(text));
  return text;
}

std::string TextOfCqString(std::string_view message, std::string_view selfId) {
  std::string text;
  bool leading = true;
  bool mentionDropped = false;
  for (const CqPiece& piece : SplitCqString(message)) {
    if (!piece.isCode) {
      text += UnescapeCq(piece.text);
      leading = false;
      continue;
    }
    const std::string_view type = CodeType(piece.text);
    // Skipped without clearing the flag, so a mention right after a quoted reply is still a
    // leading one.
    if (type == "reply" && leading) continue;
    if (leading && type == "at" && CodeParameter(piece.text, "qq") == selfId) {
      // The mention adds no text in either case; the flag only decides about the trimming below.
      mentionDropped = true;
    }
    leading = false;
  }
  if (mentionDropped) return std::string(WithoutLeadingBlanks(text));
  return text;
}

}  // namespace yx::onebot
