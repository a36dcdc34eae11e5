// The game's text of a OneBot message, in either of the two message formats: an array of
// segments, of which only the "text" segments carry text, or a string with CQ codes
// ("[CQ:at,qq=10001]") between escaped text ("&amp;" "&#91;" "&#93;" "&#44;"). A leading
// mention of the bot itself, and the blanks after it, is dropped, so "@bot 修炼" is "修炼"; a
// quoted reply in front of the mention does not count. Other mentions, faces, images and the
// like carry no text. Pure functions.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace yx::onebot {

// nullopt when `segments` is not an array of {"type": string, "data": object} whose text
// segments hold a string "text".
std::optional<std::string> TextOfSegments(const nlohmann::json& segments, std::string_view selfId);

// Never fails: a "[CQ:" that is never closed is text.
std::string TextOfCqString(std::string_view message, std::string_view selfId);

// "&amp;" "&#91;" "&#93;" "&#44;" read back in one pass, so "&amp;#91;" stays "&#91;".
std::string UnescapeCq(std::string_view text);

}  // namespace yx::onebot
