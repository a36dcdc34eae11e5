// Writes a value tree as JSON text. Numbers and raw tokens come out exactly as they were read.
#include "host/json_value.h"

namespace yx::json {
namespace {

// Collects the text of one tree in a single string. Write calls itself for nested values, and
// depth serves only the indentation.
class Writer {
 public:
  Writer(bool pretty, bool escape) : pretty_(pretty), escape_(escape) {}

  void Write(const Value& value, int depth) {
    switch (value.kind) {
      case Kind::kNull:
        out_ += "null";
        break;
      case Kind::kBoolean:
        out_ += value.boolean ? "true" : "false";
        break;
      case Kind::kInteger:
      case Kind::kReal:
      case Kind::kRaw:
        // The source text is used rather than the integer field, which has lost a real's fraction
        // and is capped at the 64-bit range.
        out_ += value.text;
        break;
      case Kind::kString:
        WriteString(value.text);
        break;
      case Kind::kArray:
        out_ += '[';
        for (size_t i = 0; i < value.elements.size(); ++i) {
          if (i > 0) out_ += ',';
          NewLine(depth + 1);
          Write(value.elements[i], depth + 1);
        }
        // The closer goes on its own line only after content: pretty [1] spans three lines with
        // the 1 indented by two spaces, while an empty array stays "[]".
        if (!value.elements.empty()) NewLine(depth);
        out_ += ']';
        break;
      case Kind::kObject:
        out_ += '{';
        for (size_t i = 0; i < value.members.size(); ++i) {
          if (i > 0) out_ += ',';
          NewLine(depth + 1);
          WriteString(value.members[i].name);
          out_ += pretty_ ? ": " : ":";
          Write(value.members[i].value, depth + 1);
        }
        if (!value.members.empty()) NewLine(depth);
        out_ += '}';
        break;
    }
  }

  // Moves the text out, so it is meant to be called once, after the last Write.
  std::string Take() { return std::move(out_); }

 private:
  void NewLine(int depth) {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(static_cast<size_t>(depth) * 2, ' ');
  }

  void WriteString(const std::string& text) {
    out_ += '"';
    for (char c : text) {
      // Without escaping, a quote or backslash in the text goes out bare, and the result may no
      // longer parse as JSON.
      if (!escape_) {
        out_ += c;
        continue;
      }
      switch (c) {
        case '\\':
          out_ += "\\\\";
          break;
        case '/':
          out_ += "\\/";
          break;
        case '"':
          out_ += "\\\"";
          break;
        case '\b':
          out_ += "\\b";
          break;
        case '\t':
          out_ += "\\t";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\f':
          out_ += "\\f";
          break;
        case '\r':
          out_ += "\\r";
          break;
        default:
          // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they match no case and
          // pass through whole.
          out_ += c;
      }
    }
    out_ += '"';
  }

  bool pretty_;
  bool escape_;
  std::string out_;
};

}  // namespace

std::string WriteValue(const Value& value, bool pretty, bool escape) {
  Writer writer(pretty, escape);
  writer.Write(value, 0);
  return writer.Take();
}

}  // namespace yx::json
