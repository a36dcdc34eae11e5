// The access token of OneBot v11: an implementation connecting to the service names it in the
// Authorization header ("Bearer <token>", or "Token <token>" as some implementations write it)
// or in the access_token query parameter. Compared in constant time, so the time of a refusal
// tells nothing about the token. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace yx::onebot {

enum class Access { kAllowed, kMissing, kWrong };  // kMissing → 401, kWrong → 403

// `authorization` is the header's value (empty when absent), `target` the request target with
// its query ("/onebot/v11/ws?access_token=..."). An empty `token` allows everybody.
Access CheckAccess(std::string_view token, std::string_view authorization, std::string_view target);

// Equal texts, in a time that depends on neither text's content.
bool TokensEqual(std::string_view a, std::string_view b);

// The request target's path without the query.
std::string_view TargetPath(std::string_view target);

}  // namespace yx::onebot
