// One pass over the text with a stack of open containers. Each container frame knows what
// may come next, so a ":" or "," where no name or value has ended, a value where none may
// stand, or a container still open at the end rejects the whole text.
#include <cmath>
#include <limits>

#include "host/json_value.h"

namespace yx::json {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool EndsToken(char c) {
  return IsSpace(c) || c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',' ||
         c == '"' || c == '\'';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A number: optional sign, digits, and after the first character at most one ".", one "e" or
// "E" and one sign. At least one digit.
bool IsNumber(std::string_view token, bool& isReal) {
  int dots = 0, exponents = 0, signs = 0, digits = 0;
  for (size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    if (IsDigit(c)) {
      ++digits;
    } else if (i == 0 && IsSign(c)) {
    } else if (i > 0 && c == '.' && ++dots == 1) {
    } else if (i > 0 && (c == 'e' || c == 'E') && ++exponents == 1) {
    } else if (i > 0 && IsSign(c) && ++signs == 1) {
    } else {
      return false;
    }
  }
  isReal = dots > 0 || exponents > 0 || signs > 0;
  return digits > 0;
}

// A real's digits are accumulated in double precision.
double RealValue(std::string_view token) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && IsSign(token[i])) negative = token[i++] == '-';
  double mantissa = 0;
  int scale = 0;
  bool fraction = false;
  for (; i < token.size(); ++i) {
    char c = token[i];
    if (IsDigit(c)) {
      mantissa = mantissa * 10 + (c - '0');
      if (fraction) --scale;
    } else if (c == '.') {
      fraction = true;
    } else {
      break;
    }
  }
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < token.size() && IsSign(token[i])) negativeExponent = token[i++] == '-';
    int exponent = 0;
    for (; i < token.size() && IsDigit(token[i]); ++i) {
      if (exponent < 100000) exponent = exponent * 10 + (token[i] - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  double value = mantissa * std::pow(10.0, scale);
  return negative ? -value : value;
}

// Toward zero, held within the 64-bit range.
int64_t SaturatedInteger(double value) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

// An integer token (sign and digits only) is exact over the whole 64-bit range, so a
// function address of a 64-bit build survives whatever its size; beyond the range it
// saturates.
int64_t IntegerValue(std::string_view token) {
  bool negative = IsSign(token[0]) && token[0] == '-';
  if (IsSign(token[0])) token.remove_prefix(1);
  constexpr uint64_t kMaxMagnitude = uint64_t{1} << 63;  // |INT64_MIN|
  uint64_t magnitude = 0;
  for (char c : token) {
    auto digit = static_cast<uint64_t>(c - '0');
    if (magnitude > (kMaxMagnitude - digit) / 10) {
      return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    magnitude = magnitude * 10 + digit;
  }
  if (magnitude >= kMaxMagnitude) {
    return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  auto value = static_cast<int64_t>(magnitude);
  return negative ? -value : value;
}

Value TokenValue(std::string_view token) {
  Value value;
  if (token == "null") return value;
  if (token == "true" || token == "false") {
    value.kind = Kind::kBoolean;
    value.boolean = token == "true";
    return value;
  }
  value.text = std::string(token);
  bool isReal = false;
  if (!IsNumber(token, isReal)) {
    value.kind = Kind::kRaw;
    return value;
  }
  value.kind = isReal ? Kind::kReal : Kind::kInteger;
  value.integer = isReal ? SaturatedInteger(RealValue(token)) : IntegerValue(token);
  return value;
}

class Parser {
 public:
  Parser(std::string_view text, bool decodeUnicode, size_t maxDepth)
      : text_(text), decodeUnicode_(decodeUnicode), maxDepth_(maxDepth) {}

  ParseResult Run() {
    ParseResult result;
    while (SkipSpaces()) {
      if (!Step()) return result;
    }
    result.accepted = stack_.empty();
    if (result.accepted) result.root = std::move(root_);
    return result;
  }

 private:
  // What a container expects next.
  enum class Expect { kName, kColon, kValue, kAfterValue };
  struct Frame {
    Value* container;
    Expect expect;
    std::string name;  // the member name waiting for its value
  };

  bool SkipSpaces() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    return pos_ < text_.size();
  }

  bool Step() {
    char c = text_[pos_];
    if (c == '{' || c == '[') {
      ++pos_;
      if (stack_.size() >= maxDepth_) return false;
      Value* placed = Place(c == '{' ? Value::Object() : Value::Array());
      if (placed == nullptr) return false;
      stack_.push_back(
          Frame{placed, placed->kind == Kind::kObject ? Expect::kName : Expect::kValue, {}});
      return true;
    }
    if (c == '}' || c == ']') {
      ++pos_;
      return Close();
    }
    if (c == ':') {
      ++pos_;
      if (stack_.empty() || stack_.back().expect != Expect::kColon) return false;
      stack_.back().expect = Expect::kValue;
      return true;
    }
    if (c == ',') {
      ++pos_;
      if (stack_.empty() || stack_.back().expect != Expect::kAfterValue) return false;
      Frame& frame = stack_.back();
      frame.expect = frame.container->kind == Kind::kObject ? Expect::kName : Expect::kValue;
      return true;
    }
    std::string token;
    bool quoted = c == '"' || c == '\'';
    if (quoted ? !ReadString(token) : !ReadToken(token)) return false;
    if (!stack_.empty() && stack_.back().expect == Expect::kName) {
      stack_.back().name = std::move(token);
      stack_.back().expect = Expect::kColon;
      return true;
    }
    return Place(quoted ? Value::String(token) : TokenValue(token)) != nullptr;
  }

  // Either closer ends the innermost container: after a value, in an empty container, or
  // after a trailing ",". A member name still waiting for its value rejects the text.
  bool Close() {
    if (stack_.empty()) return false;
    Expect expect = stack_.back().expect;
    bool isObject = stack_.back().container->kind == Kind::kObject;
    bool canClose = expect == Expect::kAfterValue || (isObject && expect == Expect::kName) ||
                    (!isObject && expect == Expect::kValue);
    if (!canClose) return false;
    stack_.pop_back();
    return true;
  }

  // Puts a value where one may stand: the root, the next element, or the waiting member
  // (a repeated name replaces the earlier value in its place). Null when no value may stand.
  Value* Place(Value value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &*root_;
    }
    Frame& frame = stack_.back();
    if (frame.expect != Expect::kValue) return nullptr;
    frame.expect = Expect::kAfterValue;
    if (frame.container->kind == Kind::kArray) {
      frame.container->elements.push_back(std::move(value));
      return &frame.container->elements.back();
    }
    return &frame.container->SetMember(frame.name, std::move(value));
  }

  bool ReadToken(std::string& token) {
    size_t start = pos_;
    while (pos_ < text_.size() && !EndsToken(text_[pos_])) ++pos_;
    token.assign(text_.substr(start, pos_ - start));
    return true;
  }

  // A string ends at the next unescaped quote of the kind that opened it.
  bool ReadString(std::string& out) {
    char quote = text_[pos_++];
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == quote) return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) return false;
      char escaped = text_[pos_++];
      switch (escaped) {
        case '"':
        case '\'':
        case '\\':
        case '/':
          out += escaped;
          break;
        case 'b':
          out += '\b';
          break;
        case 't':
          out += '\t';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u':
          if (!decodeUnicode_ || !ReadUnicodeEscape(out)) out += "\\u";
          break;
        default:
          out += '\\';
          out += escaped;
      }
    }
    return false;  // the text ended inside the string
  }

  // After "\u": four hex digits, and for a high surrogate the "\uXXXX" of its low half.
  // False (nothing consumed) when the digits are not there.
  bool ReadUnicodeEscape(std::string& out) {
    auto hex4 = [&](size_t at) -> int {
      if (at + 4 > text_.size()) return -1;
      int code = 0;
      for (size_t i = at; i < at + 4; ++i) {
        int digit = HexDigit(text_[i]);
        if (digit < 0) return -1;
        code = code * 16 + digit;
      }
      return code;
    };
    int code = hex4(pos_);
    if (code < 0) return false;
    pos_ += 4;
    if (code >= 0xD800 && code <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
      int low = hex4(pos_ + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        pos_ += 6;
        AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(code) - 0xD800) << 10) +
                            (static_cast<uint32_t>(low) - 0xDC00));
        return true;
      }
    }
    if (code >= 0xD800 && code <= 0xDFFF) {
      out += '?';  // half a pair is no character
    } else {
      AppendUtf8(out, static_cast<uint32_t>(code));
    }
    return true;
  }

  std::string_view text_;
  bool decodeUnicode_;
  size_t maxDepth_;
  size_t pos_ = 0;
  std::vector<Frame> stack_;
  std::optional<Value> root_;
};

}  // namespace

ParseResult ParseText(std::string_view text, bool decodeUnicodeEscapes, size_t maxDepth) {
  return Parser(text, decodeUnicodeEscapes, maxDepth).Run();
}

}  // namespace yx::json
