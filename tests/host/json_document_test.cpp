/*
 * Exercises a lenient JSON document through its whole cycle: parsing a text, looking values up by
 * path, changing them by path and writing the result back out. Most tests are tables of texts with
 * the expected reading. One set of strictly valid texts is also compared with another reader
 * through a helper, while the leniencies are pinned here case by case. The tests also separate two
 * empty states that are easily confused: a document without a root, which writes nothing, and an
 * empty object.
 */
#include "host/json_document.h"

#include <gtest/gtest.h>

#include <string>

#include "support/strict_json_reading.h"

namespace yx {
namespace {

struct ParseCase {
  const char* text;
  // Rejected rows expect 0 whatever the path, because a failed parse leaves nothing to find.
  bool accepted;
  // Dots separate member names and brackets hold positions counted from 0; a backslash makes the
  // next dot, bracket or backslash part of a name.
  const char* path;  // looked up with GetInteger afterwards
  // 0 is also the answer for a missing path or a value that is not a number, so an expected 0 does
  // not tell these cases apart.
  int64_t integer;
};

// Fractions are cut toward zero, so -12.9 reads as -12. Whole numbers must not pass through a
// double, which cannot hold 9007199254740993 exactly, and a number too large is held at INT64_MAX.
// When a name occurs twice, the later value wins.
TEST(JsonDocument, ParseAndGetInteger) {
  const ParseCase cases[] = {
      {R"({"输出日志":268435456})", true, "输出日志", 268435456},
      {R"({"输出日志":268435456})", true, "发送群消息", 0},
      {R"({"a":12.9})", true, "a", 12},
      {R"({"a":-12.9})", true, "a", -12},
      {R"({"a":1e3})", true, "a", 1000},
      {R"({"a":-7})", true, "a", -7},
      {R"({"a":"123"})", true, "a", 0},  // a string of digits is no number
      {R"({"a":true})", true, "a", 0},
      {R"({"a":null})", true, "a", 0},
      {R"({"a":abc})", true, "a", 0},  // a raw token
      {R"({"a":9007199254740993})", true, "a", 9007199254740993},
      {R"({"a":99999999999999999999})", true, "a", INT64_MAX},
      {R"({"a":{"b":[5,6,7]}})", true, "a.b[2]", 7},
      {R"({"a":{"b":[5,6,7]}})", true, "a.b[3]", 0},
      {R"({"a":{"b":[5,6,7]}})", true, "a..b[0]", 5},  // an empty name is skipped
      {R"({"x":1,"y":2})", true, "[1]", 2},            // by position on an object
      {R"({"a.b":4})", true, R"(a\.b)", 4},
      {R"({"a[0]":4})", true, R"(a\[0\])", 4},
      {R"({"a\\b":4})", true, R"(a\\b)", 4},
      {R"({"a":1,"a":2})", true, "a", 2},
      {R"({'a':'x',"b":3})", true, "b", 3},
      {"{ \"a\" :\r\n\t5 }", true, "a", 5},
      {R"({"a":[1,2,],})", true, "a[1]", 2},  // trailing commas close cleanly
      {R"({"a":1])", true, "a", 1},           // either closer ends the innermost container
      {"[3]", true, "[0]", 3},
      {"", true, "a", 0},
      {R"({"a":1)", false, "a", 0},  // never closes
      {R"({"a":[1,2)", false, "a[0]", 0},
      {R"({"a":1}})", false, "a", 0},
      {R"({"a"::1})", false, "a", 0},
      {R"({,"a":1})", false, "a", 0},
      {R"({"a":,1})", false, "a", 0},
      {R"([1,,2])", false, "[0]", 0},
      {R"(:)", false, "", 0},
      {R"({"a":1 "b":2})", false, "a", 0},
      {R"({"a})", false, "a", 0},  // the string never ends
  };
  for (const ParseCase& c : cases) {
    // Created anew for each row, since an empty text is accepted without clearing what an earlier
    // parse left behind.
    JsonDocument document;
    EXPECT_EQ(document.Parse(c.text), c.accepted) << c.text;
    EXPECT_EQ(document.GetInteger(c.path), c.integer) << c.text << " at " << c.path;
  }
}

// The helper reports whether a text is strict JSON and describes any disagreement between the
// readers; an empty description means they agree. The first check guards the table itself, so that
// a lenient text is not added here by mistake.
TEST(JsonDocument, StrictJsonReadsAsNlohmannJsonReadsIt) {
  const std::string deepest =
      std::string(JsonDocument::kMaxDepth, '[') + std::string(JsonDocument::kMaxDepth, ']');
  // One level beyond the limit. It is valid JSON that Parse refuses, and the helper must still
  // report no difference for it.
  const std::string tooDeep = "[" + deepest + "]";
  const std::string texts[] = {
      R"({"输出日志":268435456,"发送群消息":4198400,"回应互动事件":4198416})",
      R"({"a":{"b":[5,6,{"c":7}]},"d":[],"e":{}})",
      R"({"s":"q\"\\\/\b\f\n\r\t","u":"\u4e91\ud83d\ude00\u0041","c":"\u0001\u001f\u0000"})",
      R"([-0,1.50,-12.9,1e3,2.5E-3,9007199254740993,-9223372036854775808])",
      R"([9223372036854775808,18446744073709551615,99999999999999999999,1e-400])",
      R"({"a":1,"b":2,"a":3})",
      R"({"":1,"a.b":2,"c[0]":3,"d\\e":4,"f]":5})",
      R"([true,false,null,"",{"k":"v"}])",
      " \t\r\n{ \"a\" : [ 1 , \"x\" ] } \n",
      "\"only\"",
      "-7",
      deepest,
      tooDeep,
  };
  for (const std::string& text : texts) {
    test::StrictReading reading = test::ReadStrictly(text);
    EXPECT_TRUE(reading.strictJson) << text.substr(0, 80);
    EXPECT_EQ(reading.difference, "") << text.substr(0, 80);
  }
}

// Neither the old 5 nor the new 6 can be read: a failed parse clears the document instead of
// keeping its previous content.
TEST(JsonDocument, RejectedTextLeavesTheDocumentEmpty) {
  JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"a":5})"));
  EXPECT_FALSE(document.Parse(R"({"a":6)"));
  EXPECT_EQ(document.GetInteger("a"), 0);
  EXPECT_EQ(document.Serialize(""), "");
}

// An empty or blank text counts as success and keeps the old content, so a true result does not
// prove that anything was read.
TEST(JsonDocument, EmptyTextChangesNothing) {
  JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"a":5})"));
  EXPECT_TRUE(document.Parse(""));
  EXPECT_TRUE(document.Parse(" \r\n"));
  EXPECT_EQ(document.GetInteger("a"), 5);
}

// The limit itself is allowed and one level more is not. The same object parses the second text,
// so a rejection does not block later use.
TEST(JsonDocument, TooDeepNestingIsRejected) {
  std::string deep(JsonDocument::kMaxDepth + 1, '[');
  deep += std::string(JsonDocument::kMaxDepth + 1, ']');
  JsonDocument document;
  EXPECT_FALSE(document.Parse(deep));
  std::string allowed(JsonDocument::kMaxDepth, '[');
  allowed += std::string(JsonDocument::kMaxDepth, ']');
  EXPECT_TRUE(document.Parse(allowed));
}

// Numbers and bare tokens are written with their original spelling, so 1.50 and -0 are not
// normalised. A missing path gives an empty text, which differs from the {} of an empty object.
TEST(JsonDocument, SerializeWritesCompactTextAsRead) {
  struct Case {
    const char* text;
    const char* path;
    const char* expected;
  } cases[] = {
      {R"({ "b" : 1.50, "a" : [ true , null , x1 ] })", "", R"({"b":1.50,"a":[true,null,x1]})"},
      {R"({"a":{"b":-0}})", "a", R"({"b":-0})"},
      {R"({"a":"q/\"x\""})", "a", R"(q\/\"x\")"},  // unquoted, escapes stay
      {R"({"a":"\u4e91"})", "a", R"(\\u4e91)"},    // \u kept as written, then escaped
      {R"({"a":"t\tn\nr\rb\bf\f"})", "", R"({"a":"t\tn\nr\rb\bf\f"})"},
      {R"({"a":1})", "missing", ""},
      {"{}", "", "{}"},
  };
  for (const Case& c : cases) {
    JsonDocument document;
    ASSERT_TRUE(document.Parse(c.text)) << c.text;
    EXPECT_EQ(document.Serialize(c.path), c.expected) << c.text;
  }
}

// The flags after the path select indented output, quotes around a string addressed directly, and
// output without escapes. Turning quotes off affects only the addressed value: strings inside a
// container stay quoted, as the third check shows.
TEST(JsonDocument, SerializeOptions) {
  JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"a":"x/y"})"));
  EXPECT_EQ(document.Serialize("a", false, true, false), R"("x\/y")");
  EXPECT_EQ(document.Serialize("a", false, false, true), "x/y");
  EXPECT_EQ(document.Serialize("", false, false, true), R"({"a":"x/y"})");
  EXPECT_EQ(document.Serialize("", true), "{\n  \"a\": \"x\\/y\"\n}");
}

TEST(JsonDocument, UnicodeEscapesDecodeWithOption) {
  JsonDocument document;
  // The second argument turns on decoding while parsing. The two surrogate escapes must join into
  // a single character; without the option, escapes stay as written.
  ASSERT_TRUE(document.Parse(R"({"a":"\u4e91\ud83d\ude00\u0041"})", 1));
  EXPECT_EQ(document.Serialize("a"), "云😀A");
}

// Reset leaves an empty object, and the first indexed path turns that root into an array. Writing
// to position 2 while only position 0 exists fills position 1 with null.
TEST(JsonDocument, SetTextBuildsTheMarkdownArray) {
  JsonDocument document;
  document.Reset();
  EXPECT_TRUE(document.SetText("[0].key", "title"));
  EXPECT_TRUE(document.SetText("[0].value", "一起来玩"));
  EXPECT_EQ(document.Serialize(""), R"([{"key":"title","value":"一起来玩"}])");
  EXPECT_TRUE(document.SetText("[2].key", "k"));
  EXPECT_EQ(document.Serialize(""), R"([{"key":"title","value":"一起来玩"},null,{"key":"k"}])");
}

// Text is stored as given and escaped only when written, so callers must not escape it beforehand.
TEST(JsonDocument, SetTextEscapesOnOutput) {
  JsonDocument document;
  document.Reset();
  document.SetText("a", "line\r\nnext/x\\y\"z\"");
  EXPECT_EQ(document.Serialize(""), R"({"a":"line\r\nnext\/x\\y\"z\""})");
}

// A path may lead through a value of another kind, which is then replaced: setting b.c[1] discards
// the 2 and leaves null at position 0. Members keep their places in the output.
TEST(JsonDocument, SetTextReplacesInPlaceAndConverts) {
  JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"a":1,"b":{"c":2},"d":3})"));
  EXPECT_TRUE(document.SetText("a", "x"));
  EXPECT_TRUE(document.SetText("b.c[1]", "y"));  // the number becomes an array
  EXPECT_TRUE(document.SetText("d.e", "z"));     // the number becomes an object
  EXPECT_EQ(document.Serialize(""), R"({"a":"x","b":{"c":[null,"y"]},"d":{"e":"z"}})");
  // The escaped dot makes this one member named f.g rather than a member g inside f.
  EXPECT_TRUE(document.SetText(R"(f\.g)", "w"));
  EXPECT_EQ(document.Serialize(R"(f\.g)"), "w");
}

TEST(JsonDocument, SetTextRefusesMalformedPathsAndHugeIndexes) {
  JsonDocument document;
  document.Reset();
  EXPECT_FALSE(document.SetText("[x]", "v"));
  EXPECT_FALSE(document.SetText("[1", "v"));
  EXPECT_FALSE(document.SetText("a]", "v"));
  // Creating an element also creates those before it, so the index limit bounds how much a single
  // path can make the document grow.
  EXPECT_FALSE(
      document.SetText("[" + std::to_string(JsonDocument::kMaxCreatedIndex + 1) + "]", "v"));
  EXPECT_EQ(document.Serialize(""), "{}") << "a refused path changes nothing";
}

// Without Reset or Parse there is no root yet; the empty path names the root, which here becomes a
// plain string. Quotes are requested because a string addressed directly is written without them
// by default.
TEST(JsonDocument, SetTextOnAnEmptyDocumentCreatesTheRoot) {
  JsonDocument document;
  EXPECT_TRUE(document.SetText("", "only"));
  EXPECT_EQ(document.Serialize("", false, true, false), R"("only")");
}

// Shows the two empty states side by side: after a failed parse the document writes nothing, after
// a plain Reset it writes {}.
TEST(JsonDocument, ResetWithTextParses) {
  JsonDocument document;
  EXPECT_TRUE(document.Reset(R"({"a":3})"));
  EXPECT_EQ(document.GetInteger("a"), 3);
  EXPECT_FALSE(document.Reset("{"));
  EXPECT_EQ(document.Serialize(""), "");
  EXPECT_TRUE(document.Reset());
  EXPECT_EQ(document.Serialize(""), "{}");
}

// Checks lookup in an object with many members, by name and by position. Member m999 was added
// last, so position 999 must still lead to it.
TEST(JsonDocument, ManyMembersAreAllFound) {
  std::string text = "{";
  for (int i = 0; i < 1000; ++i)
    text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  JsonDocument document;
  ASSERT_TRUE(document.Parse(text));
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(document.GetInteger("m" + std::to_string(i)), i);
  EXPECT_EQ(document.GetInteger("[999]"), 999) << "insertion order kept";
}

}  // namespace
}  // namespace yx
