// A sender's UserOpenId across the host boundary. The registry keys players by the UTF-8 form
// of the id, and the GBK conversion turns every invalid byte into "?": "\xFFA" and "?A" would
// be one player. Ids that convert losslessly (every valid GBK id) keep exactly their UTF-8
// form; any other id becomes DEL (0x7F) followed by the upper-case hex digits of all its bytes,
// a form no kept id has, since an id holding DEL is not kept either. The hex is immune to the
// store's letter-case folding and trimming, so distinct ids stay distinct players.
#pragma once

#include <string>
#include <string_view>

namespace yx {

// The sender's id as the plug-in keeps it (UTF-8, or the hex form above).
std::string SenderIdFromHost(std::string_view gbk);

// The bytes to hand back to the host for a sender's id: exactly the bytes the host gave.
std::string SenderIdToHost(std::string_view id);

}  // namespace yx
