// Which text encoding a settings or data file was saved in, told from its bytes. The plug-in
// reads GBK only; Windows Notepad saves UTF-8 by default (with a byte-order mark in older
// versions), and such a file reads as garbage: its sections and keys are never found.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yx::admin {

enum class FileEncoding {
  kGbk,      // GBK, or plain ASCII (which both encodings share)
  kUtf8,     // well-formed UTF-8 holding at least one character outside ASCII
  kUtf8Bom,  // starts with the UTF-8 byte-order mark EF BB BF
  kUtf16,    // starts with a UTF-16 byte-order mark (FF FE, or FE FF): Notepad's "Unicode"
};

// GBK text with Chinese in it is practically never well-formed UTF-8: its two-byte characters
// rarely pair a lead byte C2-F4 with the continuation bytes 80-BF that UTF-8 needs.
FileEncoding DetectEncoding(std::string_view bytes);

// "UTF-8", "UTF-8（带 BOM）" or "UTF-16（记事本的“Unicode”）", for messages.
std::string EncodingName(FileEncoding encoding);

// The bytes of a UTF-8 file (with or without its mark) or a UTF-16 one as GBK, with every
// other character (line ends included) as it was; nullopt when a character has no GBK form and
// would be lost, or the UTF-16 is broken.
std::optional<std::string> FileAsGbk(std::string_view bytes);

}  // namespace yx::admin
