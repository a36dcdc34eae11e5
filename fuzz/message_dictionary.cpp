// Writes the message path's libFuzzer dictionary: every command word of the command table as
// the host sends it (GBK), and the pieces hostile texts are made of: the INI format's own
// characters, line breaks, blanks, numbers at and beyond the integer limits, full-width forms,
// bytes that are not GBK, and the open ids of the seeded players.
//   message_dictionary <output file>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "routing/command_table.h"

namespace {

// Texts given as UTF-8 and written as GBK.
constexpr std::string_view kPieces[] = {
    "=",
    "[",
    "]",
    ";",
    "|",
    ":",
    "：",
    "\r",
    "\n",
    "\r\n",
    "\t",
    "　",
    "/",
    "-",
    "+",
    " ",
    "0",
    "-1",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "2147483647",
    "2147483648",
    "-2147483648",
    "4294967296",
    "9007199254740992",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775808",
    "99999999999999999999",
    "10000000000000",
    "１２３",
    "０",
    "u1",
    "u2",
    "u3",
    "u4",
    "m1",
    "真",
    "假",
    "男",
    "女",
};

// Bytes as they are: lone lead bytes, a lead byte with a trail below 0x40, bytes above the
// code page, and a double-byte character whose trail byte is "\".
constexpr std::string_view kRawPieces[] = {
    "\x81",
    "\xFE",
    "\x80",
    "\xFF",
    "\x81\x20",
    "\x81\x0A",
    "\xFF"
    "A",
    "\x95\x5C",
    "\xB0\x5D",
};

std::string Entry(std::string_view bytes) {
  std::string entry = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      entry += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      entry += escaped;
    }
  }
  return entry + "\"\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: message_dictionary <output file>\n");
    return 2;
  }
  std::string text;
  for (const yx::CommandRow& row : yx::CommandTable()) {
    for (std::string_view word : row.words) {
      if (!word.empty()) text += Entry(yx::platform::Utf8ToGbk(word));
    }
  }
  for (std::string_view piece : kPieces) text += Entry(yx::platform::Utf8ToGbk(piece));
  for (std::string_view piece : kRawPieces) text += Entry(piece);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text;
  return out.good() ? 0 : 1;
}
