#include "store/journal.h"

#include <array>
#include <cstdint>
#include <optional>

namespace yx {

namespace {

constexpr std::string_view kMagic = "YXJ1";
constexpr size_t kHeaderSize = 12;
constexpr uint8_t kHasTail = 1;
constexpr uint8_t kWhole = 2;

// CRC-32 (IEEE), eight bytes a step: a command that changes every player writes tens of
// megabytes of record.
uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::array<uint32_t, 256>, 8> tables = [] {
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i) {
      for (size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
    return t;
  }();
  auto byte = [&bytes](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at]));
  };
  uint32_t crc = 0xFFFFFFFFu;
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    const uint32_t low =
        crc ^ (byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24);
    const uint32_t high =
        byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24;
    crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
          tables[4][low >> 24] ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^
          tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
  }
  for (; at < bytes.size(); ++at) crc = tables[0][(crc ^ byte(at)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, uint32_t value) {
  const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                         static_cast<char>((value >> 16) & 0xFF),
                         static_cast<char>((value >> 24) & 0xFF)};
  out.append(bytes, 4);
}

void PutU64(std::string& out, uint64_t value) {
  PutU32(out, static_cast<uint32_t>(value & 0xFFFFFFFFu));
  PutU32(out, static_cast<uint32_t>(value >> 32));
}

void PutText(std::string& out, std::string_view text) {
  PutU32(out, static_cast<uint32_t>(text.size()));
  out += text;
}

// Reads a payload, refusing any length that runs past its end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::optional<uint32_t> U32() {
    if (bytes_.size() < 4) return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[i])) << (8 * i);
    }
    bytes_.remove_prefix(4);
    return value;
  }
  std::optional<uint64_t> U64() {
    std::optional<uint32_t> low = U32();
    std::optional<uint32_t> high = U32();
    if (!low || !high) return std::nullopt;
    return (static_cast<uint64_t>(*high) << 32) | *low;
  }
  std::optional<uint8_t> Byte() {
    if (bytes_.empty()) return std::nullopt;
    const uint8_t value = static_cast<unsigned char>(bytes_.front());
    bytes_.remove_prefix(1);
    return value;
  }
  std::optional<std::string> Text() {
    std::optional<uint32_t> length = U32();
    if (!length || *length > bytes_.size()) return std::nullopt;
    std::string text(bytes_.substr(0, *length));
    bytes_.remove_prefix(*length);
    return text;
  }
  // A count of items that each take at least `minimum` bytes, so a forged count cannot make
  // the parser reserve more than the payload could hold.
  std::optional<uint32_t> Count(size_t minimum) {
    std::optional<uint32_t> count = U32();
    if (!count || *count > bytes_.size() / minimum) return std::nullopt;
    return count;
  }
  bool AtEnd() const { return bytes_.empty(); }

 private:
  std::string_view bytes_;
};

std::optional<JournalRecord> ParsePayload(std::string_view payload) {
  Reader reader(payload);
  std::optional<uint32_t> files = reader.Count(8);
  if (!files) return std::nullopt;
  JournalRecord record;
  record.reserve(*files);
  for (uint32_t f = 0; f < *files; ++f) {
    JournalFileChanges file;
    std::optional<std::string> name = reader.Text();
    std::optional<uint32_t> count = reader.Count(9);
    if (!name || !count) return std::nullopt;
    file.file = std::move(*name);
    file.changes.reserve(*count);
    for (uint32_t c = 0; c < *count; ++c) {
      std::optional<uint8_t> kind = reader.Byte();
      std::optional<std::string> section = reader.Text();
      std::optional<std::string> key = reader.Text();
      if (!kind || *kind > 1 || !section || !key) return std::nullopt;
      IniChange change{std::move(*section), std::move(*key), std::nullopt};
      if (*kind == 1) {
        change.value = reader.Text();
        if (!change.value) return std::nullopt;
      }
      file.changes.push_back(std::move(change));
    }
    std::optional<uint8_t> flags = reader.Byte();
    if (!flags || *flags > (kHasTail | kWhole)) return std::nullopt;
    file.whole = (*flags & kWhole) != 0;
    if (*flags & kHasTail) {
      JournalTail tail;
      std::optional<uint64_t> offset = reader.U64();
      std::optional<uint64_t> sizeBefore = reader.U64();
      std::optional<std::string> guard = reader.Text();
      std::optional<std::string> bytes = reader.Text();
      if (!offset || !sizeBefore || !guard || !bytes) return std::nullopt;
      file.tail = JournalTail{*offset, *sizeBefore, std::move(*guard), std::move(*bytes)};
    }
    record.push_back(std::move(file));
  }
  if (!reader.AtEnd()) return std::nullopt;
  return record;
}

}  // namespace

// The header and the file count are filled in by Finish(), so the record is built in place.
JournalRecordWriter::JournalRecordWriter() : payload_(kHeaderSize + 4, '\0') {}

void JournalRecordWriter::AddFile(std::string_view file, const std::vector<IniChange>& changes,
                                  bool whole, const JournalTail* tail) {
  ++files_;
  PutText(payload_, file);
  PutU32(payload_, static_cast<uint32_t>(changes.size()));
  for (const IniChange& change : changes) {
    payload_ += static_cast<char>(change.value ? 1 : 0);
    PutText(payload_, change.section);
    PutText(payload_, change.key);
    if (change.value) PutText(payload_, *change.value);
  }
  payload_ += static_cast<char>((tail ? kHasTail : 0) | (whole ? kWhole : 0));
  if (tail) {
    PutU64(payload_, tail->offset);
    PutU64(payload_, tail->sizeBefore);
    PutText(payload_, tail->guard);
    PutText(payload_, tail->bytes);
  }
}

std::string JournalRecordWriter::Finish() {
  std::string header(kMagic);
  PutU32(header, static_cast<uint32_t>(payload_.size() - kHeaderSize));
  std::string count;
  PutU32(count, files_);
  payload_.replace(kHeaderSize, 4, count);
  PutU32(header, Crc32(std::string_view(payload_).substr(kHeaderSize)));
  payload_.replace(0, kHeaderSize, header);
  return std::move(payload_);
}

std::string EncodeJournalRecord(const JournalRecord& record) {
  JournalRecordWriter writer;
  for (const JournalFileChanges& file : record) {
    writer.AddFile(file.file, file.changes, file.whole, file.tail ? &*file.tail : nullptr);
  }
  return writer.Finish();
}

JournalContents ParseJournal(std::string_view bytes) {
  JournalContents contents;
  std::string_view rest = bytes;
  while (rest.size() >= kHeaderSize && rest.substr(0, kMagic.size()) == kMagic) {
    Reader header(rest.substr(kMagic.size(), 8));
    const uint32_t length = *header.U32();
    const uint32_t crc = *header.U32();
    if (length > rest.size() - kHeaderSize) break;
    const std::string_view payload = rest.substr(kHeaderSize, length);
    if (Crc32(payload) != crc) break;
    std::optional<JournalRecord> record = ParsePayload(payload);
    if (!record) break;
    contents.records.push_back(std::move(*record));
    rest.remove_prefix(kHeaderSize + length);
    contents.validBytes = bytes.size() - rest.size();
  }
  return contents;
}

}  // namespace yx
