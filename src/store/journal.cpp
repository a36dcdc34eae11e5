// The journal's record format: writing records and reading back the whole ones.
#include "store/journal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "ini/ini_rules.h"
#include "platform/platform.h"

namespace yx {

namespace {

// Turns journal records and the journal's header into bytes and back, working on bytes in memory
// alone. A record is built in one buffer by the writer, which frames it with a magic, the
// payload's length and its checksum. Reading walks the frames from the front and stops at the
// first that is short, altered or malformed, telling how many bytes were good, so a torn tail
// costs none of the records before it. Parsing settles only the structure; whether names and
// offsets are acceptable is a separate question that FaultOf answers. The earlier format is read
// here but not written.
constexpr std::string_view kJournalMagic = "YXJ2";
constexpr std::string_view kRedoingMagic = "YXJR";
constexpr std::string_view kRecordMagic = "YXR2";
// Four bytes each of magic, payload length and checksum. The length leaves out these twelve bytes,
// and records of the earlier format are framed in the same way.
constexpr size_t kRecordHeaderSize = 12;

// CRC-32 (IEEE), eight bytes a step: a command that changes every player writes tens of
// megabytes of record.
uint32_t Crc32(std::string_view bytes) {
  // Built once, on the first call; the language makes that initialization safe between threads.
  static const std::array<std::array<uint32_t, 256>, 8> tables = [] {
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    // t[k][i] is the effect of byte i with k zero bytes after it, so eight lookups can stand in
    // for eight single-byte steps.
    for (uint32_t i = 0; i < 256; ++i) {
      for (size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
    return t;
  }();
  // Goes through unsigned char because a plain char may be signed: 0xFF would otherwise widen to
  // 0xFFFFFFFF and spoil the bytes beside it.
  auto byte = [&bytes](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at]));
  };
  uint32_t crc = 0xFFFFFFFFu;
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    // The words are put together from single bytes, lowest first, so the checksum does not depend
    // on the machine's byte order. Only the first word takes in the running crc.
    const uint32_t low =
        crc ^ (byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24);
    const uint32_t high =
        byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24;
    // The first byte of the eight has seven after it and so uses table 7; the last has none and
    // uses table 0.
    crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
          tables[4][low >> 24] ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^
          tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
  }
  // Takes the zero to seven bytes the main loop leaves: of 20 bytes, two steps cover 16 and this
  // loop the last 4.
  for (; at < bytes.size(); ++at) crc = tables[0][(crc ^ byte(at)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Lowest byte first on every machine, as Reader::U32 expects: 0x01020304 is stored as 04 03 02 01.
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
  // The length is stored in 32 bits, so the text must be shorter than 4 GiB. No terminator
  // follows, and the text may hold zero bytes.
  PutU32(out, static_cast<uint32_t>(text.size()));
  out += text;
}

// Reads a payload, refusing any length that runs past its end.
class Reader {
 public:
  // Keeps a view, not a copy: the bytes must outlive the reader. Each read takes its bytes off the
  // front, and a failed one may already have taken some, so callers give up on the whole payload.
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
    // Compared with what is left after the length itself was taken, so the substr below is never
    // cut short.
    if (!length || *length > bytes_.size()) return std::nullopt;
    std::string text(bytes_.substr(0, *length));
    bytes_.remove_prefix(*length);
    return text;
  }
  // A count of items that each take at least `minimum` bytes, so a forged count cannot make
  // the parser reserve more than the payload could hold.
  std::optional<uint32_t> Count(size_t minimum) {
    std::optional<uint32_t> count = U32();
    // With 100 bytes left and a minimum of 12, a count of 8 passes and 9 is refused. The minimum
    // must not be zero.
    if (!count || *count > bytes_.size() / minimum) return std::nullopt;
    return count;
  }
  bool AtEnd() const { return bytes_.empty(); }

 private:
  std::string_view bytes_;
};

// Exists only in the stored bytes: in memory such an entry has kind kInPlace with carriesChanges
// set, so code that switches on the kind treats both forms alike.
constexpr uint8_t kInPlaceWithChanges = 3;

// What an in-place write of kind 3 overwrote and its changes.
bool ParseChanges(Reader& reader, JournalEntry& entry) {
  // The stored bytes give no count for the overwritten texts. There is one for each patch, in
  // order, then one for the tail if there is one, so the patches and tail must be parsed first.
  const size_t writes = entry.patches.size() + (entry.tail ? 1 : 0);
  for (size_t w = 0; w < writes; ++w) {
    std::optional<std::string> before = reader.Text();
    if (!before) return false;
    entry.overwritten.push_back(std::move(*before));
  }
  // A change takes at least nine bytes: two text lengths of four and the byte that tells whether a
  // value follows.
  std::optional<uint32_t> count = reader.Count(9);
  if (!count) return false;
  entry.changes.reserve(*count);
  for (uint32_t c = 0; c < *count; ++c) {
    std::optional<std::string> section = reader.Text();
    // Each read runs only if the one before it succeeded, so the single check of the last covers
    // all three. The same chaining is used in the parsers below.
    std::optional<std::string> key = section ? reader.Text() : std::nullopt;
    std::optional<uint8_t> present = key ? reader.Byte() : std::nullopt;
    if (!present || *present > 1) return false;
    IniChange change{std::move(*section), std::move(*key), std::nullopt};
    // No value and an empty value are different: the first is the byte 0 alone, the second the
    // byte 1 followed by a text of length zero.
    if (*present == 1) {
      change.value = reader.Text();
      if (!change.value) return false;
    }
    entry.changes.push_back(std::move(change));
  }
  return true;
}

std::optional<JournalRecord> ParsePayload(std::string_view payload) {
  Reader reader(payload);
  // Five bytes are the least an entry takes: the length of its name and its kind. A base entry has
  // nothing after those.
  std::optional<uint32_t> files = reader.Count(5);
  if (!files) return std::nullopt;
  JournalRecord record;
  record.reserve(*files);
  for (uint32_t f = 0; f < *files; ++f) {
    JournalEntry entry;
    std::optional<std::string> name = reader.Text();
    std::optional<uint8_t> kind = reader.Byte();
    if (!name || !kind || *kind > 3) return std::nullopt;
    entry.file = std::move(*name);
    entry.carriesChanges = *kind == kInPlaceWithChanges;
    entry.kind = entry.carriesChanges ? JournalEntry::Kind::kInPlace
                                      : static_cast<JournalEntry::Kind>(*kind);
    if (entry.kind == JournalEntry::Kind::kInPlace) {
      // Twelve bytes are an eight-byte offset and the length of the patch's text.
      std::optional<uint32_t> count = reader.Count(12);
      if (!count) return std::nullopt;
      entry.patches.reserve(*count);
      for (uint32_t p = 0; p < *count; ++p) {
        std::optional<uint64_t> offset = reader.U64();
        std::optional<std::string> bytes = offset ? reader.Text() : std::nullopt;
        if (!bytes) return std::nullopt;
        entry.patches.push_back(IniPlan::Patch{*offset, std::move(*bytes)});
      }
      std::optional<uint8_t> hasTail = reader.Byte();
      if (!hasTail || *hasTail > 1) return std::nullopt;
      if (*hasTail == 1) {
        std::optional<uint64_t> offset = reader.U64();
        std::optional<std::string> bytes = offset ? reader.Text() : std::nullopt;
        if (!bytes) return std::nullopt;
        entry.tail = IniPlan::Patch{*offset, std::move(*bytes)};
      }
      if (entry.carriesChanges && !ParseChanges(reader, entry)) return std::nullopt;
    } else if (entry.kind == JournalEntry::Kind::kWhole) {
      std::optional<std::string> temporary = reader.Text();
      if (!temporary) return std::nullopt;
      entry.temporary = std::move(*temporary);
    }
    record.push_back(std::move(entry));
  }
  // Bytes left over mean the payload was not understood in full, so the whole record is refused
  // rather than done in part.
  if (!reader.AtEnd()) return std::nullopt;
  return record;
}

bool IsFolderName(std::string_view name) {
  // The name must already be in its normalized form, so a record cannot reach one file under a
  // second spelling. The journal's own name is refused, as a replay would otherwise write over the
  // journal it is reading.
  const std::optional<std::string> normal = NormalizeFileName(name);
  return normal && *normal == name && name != kJournalFileName;
}

// A write that ends within the largest file the store reads; the sum is never formed, so a
// forged offset cannot wrap it.
bool EndsWithinBound(const IniPlan::Patch& patch) {
  // The first comparison keeps the subtraction from going below zero. If the bound were 100,
  // offset 90 would admit 10 bytes, offset 100 only an empty write, and offset 101 none.
  return patch.offset <= IniFile::kMaxBytes &&
         patch.bytes.size() <= IniFile::kMaxBytes - patch.offset;
}

// Stands at the front of each record of the earlier format; that journal has no header of its own
// before the first one.
constexpr std::string_view kLegacyMagic = "YXJ1";

std::optional<LegacyRecord> ParseLegacyPayload(std::string_view payload) {
  Reader reader(payload);
  std::optional<uint32_t> files = reader.Count(8);
  if (!files) return std::nullopt;
  LegacyRecord record;
  for (uint32_t f = 0; f < *files; ++f) {
    LegacyFileChanges file;
    std::optional<std::string> name = reader.Text();
    std::optional<uint32_t> count = name ? reader.Count(9) : std::nullopt;
    if (!count) return std::nullopt;
    file.file = std::move(*name);
    for (uint32_t c = 0; c < *count; ++c) {
      std::optional<uint8_t> kind = reader.Byte();
      std::optional<std::string> section = kind ? reader.Text() : std::nullopt;
      std::optional<std::string> key = section ? reader.Text() : std::nullopt;
      // A key that was read implies that the kind was read too, so the kind can be dereferenced
      // here. In this format it comes before the section and key, not after them.
      if (!key || *kind > 1) return std::nullopt;
      IniChange change{std::move(*section), std::move(*key), std::nullopt};
      if (*kind == 1 && !(change.value = reader.Text())) return std::nullopt;
      file.changes.push_back(std::move(change));
    }
    std::optional<uint8_t> flags = reader.Byte();
    // Two flag bits, so 3 is the largest value: bit 0 says that a tail follows, bit 1 sets whole.
    // Both may be set at once.
    if (!flags || *flags > 3) return std::nullopt;
    file.whole = (*flags & 2) != 0;
    if ((*flags & 1) != 0) {
      std::optional<uint64_t> offset = reader.U64();
      std::optional<uint64_t> sizeBefore = offset ? reader.U64() : std::nullopt;
      std::optional<std::string> guard = sizeBefore ? reader.Text() : std::nullopt;
      std::optional<std::string> bytes = guard ? reader.Text() : std::nullopt;
      if (!bytes) return std::nullopt;
      file.tail = LegacyTail{*offset, *sizeBefore, std::move(*guard), std::move(*bytes)};
    }
    record.push_back(std::move(file));
  }
  if (!reader.AtEnd()) return std::nullopt;
  return record;
}

}  // namespace

bool IsLegacyJournal(std::string_view bytes) { return bytes.starts_with(kLegacyMagic); }

std::vector<LegacyRecord> ParseLegacyJournal(std::string_view bytes, size_t& validBytes) {
  std::vector<LegacyRecord> records;
  validBytes = 0;
  std::string_view rest = bytes;
  while (rest.size() >= kRecordHeaderSize && rest.starts_with(kLegacyMagic)) {
    // The loop's condition guarantees twelve bytes, so both numbers are there and can be
    // dereferenced unchecked; for the same reason the subtraction below cannot wrap.
    Reader header(rest.substr(kLegacyMagic.size(), 8));
    const uint32_t length = *header.U32();
    const uint32_t crc = *header.U32();
    if (length > rest.size() - kRecordHeaderSize) break;
    const std::string_view payload = rest.substr(kRecordHeaderSize, length);
    std::optional<LegacyRecord> record =
        Crc32(payload) == crc ? ParseLegacyPayload(payload) : std::nullopt;
    if (!record) break;
    records.push_back(std::move(*record));
    rest.remove_prefix(kRecordHeaderSize + length);
    // Moves on only after a record was accepted. If records of 40 and 30 bytes are followed by 30
    // torn ones, this ends at 70.
    validBytes = bytes.size() - rest.size();
  }
  return records;
}

std::optional<JournalFault> FaultOf(const LegacyRecord& record) {
  for (const LegacyFileChanges& file : record) {
    if (!IsFolderName(file.file)) return JournalFault{file.file, "不在数据文件夹内"};
    if (file.tail && !EndsWithinBound(IniPlan::Patch{file.tail->offset, file.tail->bytes})) {
      return JournalFault{file.file, "偏移或长度超出界限"};
    }
  }
  return std::nullopt;
}

// Gives the first fault found, or nullopt. A matching checksum shows only that the bytes are as
// they were sealed, not that their names and offsets are acceptable, so a record needs this check
// before it is replayed.
std::optional<JournalFault> FaultOf(const JournalRecord& record) {
  for (const JournalEntry& entry : record) {
    if (!IsFolderName(entry.file)) return JournalFault{entry.file, "不在数据文件夹内"};
    if (entry.kind == JournalEntry::Kind::kWhole) {
      // The temporary must begin with the name of the very file it replaces plus the infix, so a
      // record cannot have some other file of the folder taken as the new contents.
      const std::string ownPrefix = entry.file + std::string(platform::kTemporaryInfix);
      if (!IsFolderName(entry.temporary) || entry.temporary.rfind(ownPrefix, 0) != 0) {
        return JournalFault{entry.temporary, "不是所写文件自己的临时文件"};
      }
    }
    // Entries of the other kinds have no patches or tail when parsed and pass here, since all_of
    // over nothing is true.
    const bool bounded = std::all_of(entry.patches.begin(), entry.patches.end(), EndsWithinBound) &&
                         (!entry.tail || EndsWithinBound(*entry.tail));
    if (!bounded) return JournalFault{entry.file, "偏移或长度超出界限"};
  }
  return std::nullopt;
}

// The record's header and its file count are filled in by Finish(), so the record is built in
// place.
JournalRecordWriter::JournalRecordWriter() : payload_(kRecordHeaderSize + 4, '\0') {}

// Counts the entry as well, as AddWrites does for itself. Each entry must be counted exactly once,
// or the number Finish stores will not match what the payload holds.
void JournalRecordWriter::AddName(std::string_view file, JournalEntry::Kind kind) {
  ++files_;
  PutText(payload_, file);
  payload_ += static_cast<char>(kind);
}

void JournalRecordWriter::AddInPlace(std::string_view file,
                                     const std::vector<IniPlan::Patch>& patches,
                                     const IniPlan::Patch* tail) {
  AddWrites(file, static_cast<uint8_t>(JournalEntry::Kind::kInPlace), patches, tail);
}

void JournalRecordWriter::AddWrites(std::string_view file, uint8_t kind,
                                    const std::vector<IniPlan::Patch>& patches,
                                    const IniPlan::Patch* tail) {
  ++files_;
  PutText(payload_, file);
  payload_ += static_cast<char>(kind);
  // This order of count, patches, tail byte and tail is the one ParsePayload reads; a change to
  // either must be made in both.
  PutU32(payload_, static_cast<uint32_t>(patches.size()));
  for (const IniPlan::Patch& patch : patches) {
    PutU64(payload_, patch.offset);
    PutText(payload_, patch.bytes);
  }
  payload_ += static_cast<char>(tail ? 1 : 0);
  if (tail) {
    PutU64(payload_, tail->offset);
    PutText(payload_, tail->bytes);
  }
}

void JournalRecordWriter::AddInPlace(std::string_view file,
                                     const std::vector<IniPlan::Patch>& patches,
                                     const IniPlan::Patch* tail, std::string_view before,
                                     const std::vector<IniChange>& changes) {
  AddWrites(file, kInPlaceWithChanges, patches, tail);
  for (const IniPlan::Patch& patch : patches) {
    // The argument before is the file's contents ahead of the write. A patch of 5 bytes at offset
    // 10 saves bytes 10 to 14. The offset must not lie past the end of before, as substr throws
    // then.
    PutText(payload_, before.substr(patch.offset, patch.bytes.size()));
  }
  // A tail replaces everything from its offset on, so all of the old end is saved; a tail that
  // starts at the old end saves an empty text.
  if (tail) PutText(payload_, before.substr(tail->offset));
  PutChanges(changes);
}

void JournalRecordWriter::PutChanges(const std::vector<IniChange>& changes) {
  PutU32(payload_, static_cast<uint32_t>(changes.size()));
  for (const IniChange& change : changes) {
    PutText(payload_, change.section);
    PutText(payload_, change.key);
    payload_ += static_cast<char>(change.value ? 1 : 0);
    if (change.value) PutText(payload_, *change.value);
  }
}

void JournalRecordWriter::AddWhole(std::string_view file, std::string_view temporary) {
  AddName(file, JournalEntry::Kind::kWhole);
  PutText(payload_, temporary);
}

void JournalRecordWriter::AddBase(std::string_view file) {
  AddName(file, JournalEntry::Kind::kBase);
}

void JournalRecordWriter::Add(const JournalEntry& entry) {
  switch (entry.kind) {
    case JournalEntry::Kind::kInPlace:
      if (!entry.carriesChanges) {
        AddInPlace(entry.file, entry.patches, entry.tail ? &*entry.tail : nullptr);
        break;
      }
      // A parsed entry carries its overwritten texts cut out already, so they are copied as they
      // are. There must be one per patch and one for the tail, since the reader derives their
      // number from those.
      AddWrites(entry.file, kInPlaceWithChanges, entry.patches,
                entry.tail ? &*entry.tail : nullptr);
      for (const std::string& before : entry.overwritten) PutText(payload_, before);
      PutChanges(entry.changes);
      break;
    case JournalEntry::Kind::kWhole:
      AddWhole(entry.file, entry.temporary);
      break;
    case JournalEntry::Kind::kBase:
      AddBase(entry.file);
      break;
  }
}

std::string JournalRecordWriter::Finish() {
  std::string header(kRecordMagic);
  PutU32(header, static_cast<uint32_t>(payload_.size() - kRecordHeaderSize));
  std::string count;
  PutU32(count, files_);
  payload_.replace(kRecordHeaderSize, 4, count);
  // The checksum covers the file count, so it has to be taken after the count has been put in
  // place above.
  PutU32(header, Crc32(std::string_view(payload_).substr(kRecordHeaderSize)));
  payload_.replace(0, kRecordHeaderSize, header);
  // Hands the buffer over, so a writer is good for one record only. With no entries the payload is
  // just the count: length 4, 16 bytes in all.
  return std::move(payload_);
}

// Frames a ready payload exactly as Finish does, without looking at whether it parses.
std::string SealJournalPayload(std::string_view payload) {
  std::string record(kRecordMagic);
  PutU32(record, static_cast<uint32_t>(payload.size()));
  PutU32(record, Crc32(payload));
  record += payload;
  return record;
}

std::string EncodeJournalRecord(const JournalRecord& record) {
  JournalRecordWriter writer;
  for (const JournalEntry& entry : record) writer.Add(entry);
  return writer.Finish();
}

std::string EncodeJournalHeader(const JournalHeader& header) {
  // The redo mark alters only the magic. Both forms are four bytes long, so the header's length
  // and the numbers after it stay the same.
  std::string bytes(header.redoing ? kRedoingMagic : kJournalMagic);
  PutU64(bytes, header.generation);
  PutU64(bytes, header.previousEnd);
  return bytes;
}

std::optional<JournalHeader> ParseJournalHeader(std::string_view bytes) {
  // An empty journal is valid and gives a default header; one that has bytes but fewer than a full
  // header is refused.
  if (bytes.empty()) return JournalHeader{};
  if (bytes.size() < kJournalHeaderBytes) return std::nullopt;
  const std::string_view magic = bytes.substr(0, kJournalMagic.size());
  if (magic != kJournalMagic && magic != kRedoingMagic) return std::nullopt;
  Reader reader(bytes.substr(kJournalMagic.size(), kJournalHeaderBytes - kJournalMagic.size()));
  const uint64_t generation = *reader.U64();
  const uint64_t previousEnd = *reader.U64();
  return JournalHeader{generation, previousEnd, magic == kRedoingMagic};
}

std::vector<JournalRecord> ParseJournalRecords(std::string_view bytes, size_t& wholeBytes) {
  std::vector<JournalRecord> records;
  std::string_view rest = bytes;
  wholeBytes = 0;
  while (rest.size() >= kRecordHeaderSize && rest.substr(0, kRecordMagic.size()) == kRecordMagic) {
    Reader header(rest.substr(kRecordMagic.size(), 8));
    const uint32_t length = *header.U32();
    const uint32_t crc = *header.U32();
    if (length > rest.size() - kRecordHeaderSize) break;
    const std::string_view payload = rest.substr(kRecordHeaderSize, length);
    // Checked before parsing, so that a record only partly written is not taken apart. Whatever
    // follows a bad record is not looked at, even if it is whole.
    if (Crc32(payload) != crc) break;
    std::optional<JournalRecord> record = ParsePayload(payload);
    if (!record) break;
    records.push_back(std::move(*record));
    rest.remove_prefix(kRecordHeaderSize + length);
    // Counted from the start of the bytes passed in, which here exclude the journal's header;
    // ParseJournal adds that back.
    wholeBytes = bytes.size() - rest.size();
  }
  return records;
}

JournalContents ParseJournal(std::string_view bytes) {
  JournalContents contents;
  std::optional<JournalHeader> header = ParseJournalHeader(bytes);
  // An empty journal parses as a header but has no header bytes to count, so it leaves here with
  // the default contents, just as an unreadable header does. A caller that must tell the two apart
  // has to call ParseJournalHeader.
  if (!header || bytes.empty()) return contents;
  contents.header = *header;
  size_t whole = 0;
  contents.records = ParseJournalRecords(bytes.substr(kJournalHeaderBytes), whole);
  contents.validBytes = kJournalHeaderBytes + whole;
  return contents;
}

}  // namespace yx
