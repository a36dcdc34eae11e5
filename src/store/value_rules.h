// How stored texts become numbers, truth values and lists, and back. Pure functions on UTF-8
// text (so a byte of a double-byte character can never be taken for "|" or ":").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yx {

// Leading blanks, an optional "+" or "-", then the leading decimal digits; the rest is
// ignored; no digits give 0. A number out of range saturates at the type's limit.
int64_t ParseInt64(std::string_view text);
int32_t ParseInt32(std::string_view text);

// A value computed in double precision as a 64-bit number: fraction dropped toward zero,
// saturating at the 64-bit limits, NaN as 0. IntegerText writes the same number as text.
int64_t SaturatingInt64(double value);
std::string IntegerText(double value);

// a + b and a - b clamped to the 64-bit range: stored numbers may hold any 64-bit value, and
// no step of the game's arithmetic on them may overflow.
int64_t SaturatingAdd(int64_t a, int64_t b);
int64_t SaturatingSubtract(int64_t a, int64_t b);

inline constexpr std::string_view kTrue = "真";
inline constexpr std::string_view kFalse = "假";
inline bool IsTrue(std::string_view text) { return text == kTrue; }

// The characters "0" to "9" of the text, in order.
std::string DigitsOnly(std::string_view text);

// The number 1 .. 2147483647 that a key or section name stands for when it is written exactly
// as the game writes a PlayerId or SectId ("7", never "07", "+7" or " 7", which a read of "7"
// does not find); nullopt for any other name.
std::optional<int32_t> IdNumber(std::string_view name);

// A list kept in one value: "|" then every item followed by "|" ("|7|12|"; empty "|").
namespace pipe_list {
std::string Add(std::string_view stored, std::string_view item);          // stored + item + "|"
std::string RemoveFirst(std::string_view stored, std::string_view item);  // first "|x|" -> "|"
std::string RemoveAll(std::string_view stored, std::string_view item);    // every "|x|" -> "|"
std::vector<std::string> Items(std::string_view stored);
bool IsEmpty(std::string_view stored);
bool Contains(std::string_view stored, std::string_view item);  // "|x|" occurs
}  // namespace pipe_list

}  // namespace yx
