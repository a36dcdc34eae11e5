// GBK <-> UTF-8 through iconv's CP936, the same table as the Windows code page 936.
// Anything that cannot be converted becomes one "?" so the result is always valid text.
#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "platform/platform.h"

namespace yx::platform {
namespace {

// A conversion descriptor carries state and must not be shared between threads; each thread
// opens its own once and keeps it, since opening one costs far more than a short conversion.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != kInvalid) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // `SkipBad` says how many input bytes one unconvertible character at the front occupies.
  template <typename SkipBad>
  std::string Convert(std::string_view input, SkipBad skipBad) {
    bool ascii = true;
    for (char c : input) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return std::string(input);  // both encodings keep ASCII as it is
    std::string output;
    if (cd_ == kInvalid) {
      output.assign(input.size(), '?');
      return output;
    }
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    output.resize(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    size_t used = 0;
    while (inLeft > 0) {
      char* out = output.data() + used;
      size_t outLeft = output.size() - used;
      size_t result = ::iconv(cd_, &in, &inLeft, &out, &outLeft);
      used = output.size() - outLeft;
      if (result != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        output.resize(output.size() * 2);
        continue;
      }
      // EILSEQ (bad or unmappable character) or EINVAL (cut-off character at the end).
      size_t skip = skipBad(std::string_view(in, inLeft));
      in += skip;
      inLeft -= skip;
      if (used == output.size()) output.resize(output.size() * 2);
      output[used++] = '?';
    }
    output.resize(used);
    return output;
  }

 private:
  static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
  iconv_t cd_;
};

bool InRange(unsigned char byte, unsigned low, unsigned high) { return byte >= low && byte <= high; }

// A well-formed double-byte character that has no mapping takes both bytes; a stray byte
// takes only itself, so an ASCII byte after a broken lead byte survives.
size_t GbkBadLength(std::string_view rest) {
  auto lead = static_cast<unsigned char>(rest[0]);
  if (rest.size() >= 2 && InRange(lead, 0x81, 0xFE)) {
    auto trail = static_cast<unsigned char>(rest[1]);
    if (InRange(trail, 0x40, 0xFE) && trail != 0x7F) return 2;
  }
  return 1;
}

// A complete UTF-8 sequence that GBK cannot hold takes its whole length; a malformed one
// takes one byte.
size_t Utf8BadLength(std::string_view rest) {
  auto lead = static_cast<unsigned char>(rest[0]);
  size_t length = InRange(lead, 0xC2, 0xDF) ? 2 : InRange(lead, 0xE0, 0xEF) ? 3
                  : InRange(lead, 0xF0, 0xF4) ? 4 : 1;
  if (length > rest.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if (!InRange(static_cast<unsigned char>(rest[i]), 0x80, 0xBF)) return 1;
  }
  return length;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  thread_local Converter converter("UTF-8", "CP936");
  return converter.Convert(gbk, GbkBadLength);
}

std::string Utf8ToGbk(std::string_view utf8) {
  thread_local Converter converter("CP936", "UTF-8");
  return converter.Convert(utf8, Utf8BadLength);
}

}  // namespace yx::platform
