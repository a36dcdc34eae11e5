// The redo journal's reader: any bytes are a header and whole records followed by a tail that
// is dropped.
//
// Checked beyond "no crash, no memory error":
// - the header and the whole records cover exactly the first validBytes bytes, never more
//   than there are;
// - the header and each record read are byte for byte what writing them again gives, so a
//   replay can only ever do what a command wrote, never a misread write;
// - reading the whole records alone gives the same records and nothing after them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "store/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const yx::JournalContents contents = yx::ParseJournal(bytes);
  REQUIRE(contents.validBytes <= size);
  std::string again = contents.validBytes == 0 ? "" : yx::EncodeJournalHeader(contents.header);
  for (const yx::JournalRecord& record : contents.records) again += yx::EncodeJournalRecord(record);
  REQUIRE(again == bytes.substr(0, contents.validBytes));
  const yx::JournalContents whole = yx::ParseJournal(bytes.substr(0, contents.validBytes));
  REQUIRE(whole.records.size() == contents.records.size());
  REQUIRE(whole.validBytes == contents.validBytes);
  return 0;
}
