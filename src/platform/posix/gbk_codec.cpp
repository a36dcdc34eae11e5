// GBK <-> UTF-8 through iconv's CP936, the same table as the Windows code page 936.
// Anything that cannot be converted becomes one "?" so the result is always valid text.
#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "platform/platform.h"
#include "platform/text_pieces.h"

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

  // `pieceLength` says how many input bytes the unconvertible character at the front occupies.
  std::string Convert(std::string_view input, size_t (*pieceLength)(std::string_view)) {
    if (IsAscii(input)) return std::string(input);  // both encodings keep ASCII as it is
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
      size_t skip = pieceLength(std::string_view(in, inLeft));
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

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  thread_local Converter converter("UTF-8", "CP936");
  return converter.Convert(gbk, GbkPieceLength);
}

std::string Utf8ToGbk(std::string_view utf8) {
  thread_local Converter converter("CP936", "UTF-8");
  return converter.Convert(utf8, Utf8PieceLength);
}

}  // namespace yx::platform
