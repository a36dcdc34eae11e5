// Text into HTML and out of HTTP requests: escaping for every text shown on a page (players
// typed sect names, descriptions and ids, so none may run as markup), and the decoding of a
// query string or a posted form. Pure functions.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace yx::web {

// The text with &, <, >, " and ' as character references: safe inside an element and inside a
// quoted attribute value.
std::string Escape(std::string_view text);

// Percent-decoding of one form or query component ("+" is a space). Malformed escapes stay
// as they were typed.
std::string DecodeComponent(std::string_view text);
// Percent-encoding of a text for a query or a path segment: every byte but letters, digits
// and "-._~".
std::string EncodeComponent(std::string_view text);

// "a=1&b=x%20y" as {a: 1, b: "x y"}; the first of two equal names wins.
using FormFields = std::map<std::string, std::string, std::less<>>;
FormFields ParseForm(std::string_view text);

// The value of a field, or "" when absent.
std::string Field(const FormFields& fields, std::string_view name);

// A number with thousands separated by ",", as pages show counts ("1,000,000").
std::string Grouped(long long number);

}  // namespace yx::web
