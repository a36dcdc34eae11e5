// Which names and values the store accepts, in the UTF-8 form handlers use. Anything that
// would change a file's structure is refused before it can reach the disk: a line break splits
// a line, "=" in a key moves the split between key and value, a key beginning with "[" or ";"
// turns into a header or a comment, and "]" ends a section name early. NUL is refused as well:
// the Windows private-profile functions end every text at the first NUL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yx {

// A section or key name as the store looks it up: characters with codes up to 32 dropped in
// front (as ReadIni does) and blanks dropped behind (the file's names are trimmed too).
std::string_view TrimName(std::string_view name);

bool IsWritableSection(std::string_view trimmedSection);
bool IsWritableKey(std::string_view trimmedKey);
bool IsWritableValue(std::string_view value);

// A file name relative to the data folder in the store's form: leading characters with codes
// up to 32 dropped, "\" taken as "/". nullopt for a name that is empty, absolute, names a
// drive, or has an empty, "." or ".." part: no name can reach outside the data folder.
std::optional<std::string> NormalizeFileName(std::string_view file);

}  // namespace yx
