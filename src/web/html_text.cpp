/*
 * Turns request text into fields and plain text into forms fit for markup and URLs. ParseForm cuts
 * the raw text at "&" and "=" first and decodes each piece afterwards, so an encoded "%26" or
 * "%3D" stays part of a value; Field then reads the result. Escape is for HTML and EncodeComponent
 * for URLs, and neither replaces the other.
 */
#include "web/html_text.h"

namespace yx::web {

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each input character is looked at once, so the "&" of a reference just added is not escaped
  // again.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string DecodeComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      // "%E4" gives 14 * 16 + 4 = 228, one byte of a UTF-8 character. An escape cut short by the
      // end of the text, such as "%4", fails the length test above and is copied as it stands.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string EncodeComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Bytes of 0x80 and above must be unsigned to index kHex; "é" is the two bytes C3 A9 and
    // becomes "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

FormFields ParseForm(std::string_view text) {
  FormFields fields;
  while (!text.empty()) {
    const size_t amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t equals = pair.find('=');
    // Without "=", the whole pair is the name and the value is empty.
    std::string name = DecodeComponent(pair.substr(0, equals));
    std::string value =
        equals == std::string_view::npos ? std::string() : DecodeComponent(pair.substr(equals + 1));
    // emplace does not overwrite, which is what lets the first of two equal names win.
    fields.emplace(std::move(name), std::move(value));
  }
  return fields;
}

std::string Field(const FormFields& fields, std::string_view name) {
  const auto found = fields.find(name);
  return found == fields.end() ? std::string() : found->second;
}

std::string Grouped(long long number) {
  // Negating the smallest long long would overflow, so the subtraction is done in unsigned
  // arithmetic.
  const unsigned long long magnitude =
      number < 0 ? 0 - static_cast<unsigned long long>(number) : number;
  std::string digits = std::to_string(magnitude);
  // Working from the right keeps the positions still to come valid: 1234567 becomes "1234,567",
  // then "1,234,567".
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return (number < 0 ? "-" : "") + digits;
}

}  // namespace yx::web
