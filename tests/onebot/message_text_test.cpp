/*
 * Checks how the two forms of a OneBot message, a CQ-coded string and an array of segments, are
 * reduced to the command text. Both drop a leading mention of the bot with the space after it, so
 * either form gives the same command.
 */
#include "onebot/message_text.h"

#include <gtest/gtest.h>

namespace yx::onebot {
namespace {

using nlohmann::json;

TEST(TextOfCqString, DropsCodesUnescapesAndTheLeadingMentionOfTheBot) {
  struct Case {
    const char* message;
    const char* text;
  };
  // Codes are cut before the escapes are undone, and these are undone once:
  // &#91;CQ:at&#44;qq=1&#93; becomes text that looks like a code and stays, and &amp;#91; becomes
  // &#91;, not a bracket.
  const Case cases[] = {
      {"修炼", "修炼"},
      {"[CQ:at,qq=10000] 修炼", "修炼"},
      {"[CQ:at,qq=10000]\u3000 \t修炼", "修炼"},
      {"[CQ:reply,id=5][CQ:at,qq=10000] 修炼", "修炼"},
      {"[CQ:at,qq=20000] 修炼", " 修炼"},      // another's mention is no command prefix
      {"修炼 [CQ:at,qq=10000] x", "修炼  x"},  // only a leading mention is dropped
      {"[CQ:face,id=1]菜单", "菜单"},
      {"&#91;CQ:at&#44;qq=1&#93;&amp;#91;", "[CQ:at,qq=1]&#91;"},
      {"a[CQ:image,file=x.png,url=http://h/?a=1&amp;b=2]b", "ab"},
      {"[CQ:at,qq=10000", "[CQ:at,qq=10000"},  // never closed: text
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextOfCqString(c.message, "10000"), c.text) << c.message;
  }
}

TEST(TextOfSegments, JoinsTextSegmentsAndDropsTheLeadingMentionOfTheBot) {
  const json mention = {{"type", "at"}, {"data", {{"qq", "10000"}}}};
  // The qq value may come as a string or as a number.
  const json numericMention = {{"type", "at"}, {"data", {{"qq", 10000}}}};
  const json other = {{"type", "at"}, {"data", {{"qq", "1"}}}};
  const json reply = {{"type", "reply"}, {"data", {{"id", "9"}}}};
  auto text = [](const char* t) { return json{{"type", "text"}, {"data", {{"text", t}}}}; };

  EXPECT_EQ(TextOfSegments(json::array({text("修"), text("炼")}), "10000"), "修炼");
  EXPECT_EQ(TextOfSegments(json::array({mention, text("  修炼")}), "10000"), "修炼");
  EXPECT_EQ(TextOfSegments(json::array({numericMention, text(" 修炼")}), "10000"), "修炼");
  EXPECT_EQ(TextOfSegments(json::array({reply, mention, text(" 修炼")}), "10000"), "修炼");
  EXPECT_EQ(TextOfSegments(json::array({other, text(" 修炼")}), "10000"), " 修炼");
  EXPECT_EQ(TextOfSegments(json::array({text("[CQ:at,qq=1]&#91;,")}), "10000"),
            "[CQ:at,qq=1]&#91;,");  // array text is never read as CQ codes
  EXPECT_EQ(TextOfSegments(json::array(), "10000"), "");
}

TEST(TextOfSegments, RefusesWrongShapes) {
  // The last case has type face, so even a segment that gives no text must have an object as its
  // data. A refusal is nullopt, unlike the empty string for an empty array.
  for (const char* bad :
       {R"("text")", R"([1])", R"([{"data":{}}])", R"([{"type":"text","data":{"text":5}}])",
        R"([{"type":"text"}])", R"([{"type":"face","data":[1]}])"}) {
    EXPECT_EQ(TextOfSegments(json::parse(bad), "1"), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace yx::onebot
