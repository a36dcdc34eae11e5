// Numbers, truth values and lists in stored texts (value_rules.h).
#include "store/value_rules.h"

#include <cmath>
#include <limits>

namespace yx {

// One cursor passes over blanks, sign and digits in turn, and the first byte that fits none of
// them ends the read: " -12abc" gives -12, while "" and "-" give 0.
int64_t ParseInt64(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) {
    ++pos;
  }
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // Accumulate toward the sign so that the most negative value is reachable.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    int digit = text[pos] - '0';
    if (negative) {
      // Tests before multiplying, since signed overflow is undefined. Division truncates toward
      // zero, so the bound is exact: at -922337203685477580 a digit 8 passes and gives the minimum
      // itself, while a digit 9 makes the bound ...579 and saturates.
      if (value < (kMin + digit) / 10) return kMin;
      value = value * 10 - digit;
    } else {
      if (value > (kMax - digit) / 10) return kMax;
      value = value * 10 + digit;
    }
  }
  return value;
}

// Text beyond 64 bits arrives here saturated with its sign kept, so it still clamps to the right
// 32-bit limit.
int32_t ParseInt32(std::string_view text) {
  int64_t value = ParseInt64(text);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int64_t SaturatingInt64(double value) {
  // NaN fails every comparison below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; every double below it converts without overflow.
  constexpr double kLimit = 9223372036854775808.0;
  // The upper test includes 2^63, which does not fit; the lower one excludes -2^63, which does.
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value < -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

std::string IntegerText(double value) { return std::to_string(SaturatingInt64(value)); }

int64_t SaturatingAdd(int64_t a, int64_t b) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  if (b > 0 && a > kMax - b) return kMax;
  if (b < 0 && a < kMin - b) return kMin;
  return a + b;
}

int64_t SaturatingSubtract(int64_t a, int64_t b) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Negating b instead would overflow for the minimum. With b at the minimum the bound is -1, so a
  // = 0 clamps and a = -1 gives exactly the maximum.
  if (b < 0 && a > kMax + b) return kMax;
  if (b > 0 && a < kMin + b) return kMin;
  return a - b;
}

std::string DigitsOnly(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

std::optional<int32_t> IdNumber(std::string_view name) {
  // Ten digits hold every 32-bit number; a leading zero is another name.
  if (name.empty() || name.size() > 10 || name.front() == '0') return std::nullopt;
  // Ten digits reach at most 9999999999, so the sum cannot overflow 64 bits and one range test
  // after the loop is enough.
  int64_t number = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(number);
}

}  // namespace yx
