// The platform's documented key and address-check vectors, and what a signature check refuses.
#include "qqbot/bot_key.h"

#include <gtest/gtest.h>

namespace yx::qqbot {
namespace {

// The seed is 32 characters long, filled by repeating the secret and cutting off the surplus. The
// first secret has 28 characters, so its first four, naOC, follow it. The second has 16 and fits
// exactly twice. "abc" goes in ten times and leaves room for "ab".
TEST(BotKey, SeedRepeatsTheSecret) {
  EXPECT_EQ(SeedOfSecret("naMW5tyHI9qpLPNetnXCI1vkANY2"), "naTA8ieII7rgLPFzncZAX8zmJUJ2zhWS");
  EXPECT_EQ(SeedOfSecret("DG5b3D7t7Q6MTUgQ"), "DG1l1A4k8B6HEJhMWB6g2H5c7S9ONAwN");
  EXPECT_EQ(SeedOfSecret("abc"), "abcabcabcabcabcabcabcabcabcabcab");
  EXPECT_EQ(SeedOfSecret(""), "");
  EXPECT_EQ(BotKey::FromSecret(""), nullptr);
}

TEST(BotKey, PublicKeyOfTheDocumentedSecret) {
  const auto key = BotKey::FromSecret("naMW5tyHI9qpLPNetnXCI1vkANY2");
  ASSERT_NE(key, nullptr);
  const std::array<uint8_t, 32> expected = {215, 195, 98, 254, 120, 174, 248, 31,  242, 50,  135,
                                            180, 147, 98, 139, 93,  176, 42,  60,  79,  227, 11,
                                            33,  94,  77, 25,  96,  155, 93,  118, 103, 58};
  EXPECT_EQ(key->publicKey(), expected);
}

TEST(BotKey, AddressCheckSignatureOfTheDocumentedSecret) {
  const auto key = BotKey::FromSecret("DG5b3D7t7Q6MTUgQ");
  ASSERT_NE(key, nullptr);
  const std::string expected =
      "87befc99c42c651b3aac0278e71ada338433ae26fcb24307bdc5ad38c1adc2d01bcfcadc0842edac85e85205028a"
      "1132afe09280305f13aa6909ffc2d652c706";
  // The signed message is the timestamp 1725442341 followed directly by the plain token, with no
  // separator. Ed25519 signatures are deterministic, so the whole hex string can be compared and
  // not merely verified.
  EXPECT_EQ(key->SignHex("1725442341Arq0D5A61EgUu4OxUvOp"), expected);
  EXPECT_TRUE(key->Verifies("1725442341Arq0D5A61EgUu4OxUvOp", expected));
}

TEST(BotKey, RefusesWhatItDidNotSign) {
  const auto key = BotKey::FromSecret("DG5b3D7t7Q6MTUgQ");
  const auto other = BotKey::FromSecret("another secret");
  ASSERT_NE(key, nullptr);
  ASSERT_NE(other, nullptr);
  const std::string message = "1725442341{\"op\":0}";
  const std::string good = key->SignHex(message);
  std::string flipped = good;
  // Swapping one hex digit for another keeps the length and the alphabet valid, so this case can
  // fail only on the signature's value. Index 10 is the high half of byte 5.
  flipped[10] = flipped[10] == '0' ? '1' : '0';
  std::string upper = good;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string message;
    std::string signature;
    bool verifies;
  };
  // A signature is 64 bytes, or 128 hex digits. Cutting to 126 leaves 63 bytes and adding "00"
  // makes 65, while the row of z's has the right length but is not hex. The last case is well
  // formed but comes from another key.
  const Case cases[] = {
      {message, good, true},
      {message, upper, true},
      {message + " ", good, false},
      {message, flipped, false},
      {message, good.substr(0, 126), false},
      {message, good + "00", false},
      {message, "", false},
      {message, std::string(128, 'z'), false},
      {message, other->SignHex(message), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key->Verifies(c.message, c.signature), c.verifies) << c.signature;
  }
}

TEST(BotKey, HexRoundTrip) {
  // The length 3 is given explicitly because the first byte is NUL, where a string built from the
  // bare literal would end.
  EXPECT_EQ(HexOf(std::string("\x00\x7f\xff", 3)), "007fff");
  EXPECT_EQ(BytesOfHex("007FfF"), std::string("\x00\x7f\xff", 3));
  EXPECT_EQ(BytesOfHex("0"), std::nullopt);
  EXPECT_EQ(BytesOfHex("0g"), std::nullopt);
}

}  // namespace
}  // namespace yx::qqbot
