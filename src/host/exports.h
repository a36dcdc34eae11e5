// The ten entry points of the plug-in, as the host sees them. All texts are NUL-terminated
// GBK; a null pointer counts as the empty text.
#pragma once

#include <cstdint>

#include "host/export_macros.h"

// Writes the title and the description into the two 256-byte buffers, fixes the data folder
// and loads the host's function table: 1 when the table was accepted, 0 otherwise.
YX_EXPORT int32_t YX_HOST_CALL Init(char* nameBuffer, char* descriptionBuffer,
                                    const char* functionTable);
// Prepares the data folder and reads the master's identifier. Returns 1.
YX_EXPORT int32_t YX_HOST_CALL Enable();
YX_EXPORT int32_t YX_HOST_CALL Disable();  // returns 1
YX_EXPORT void YX_HOST_CALL Uninit();
YX_EXPORT void YX_HOST_CALL Setting();
// "1.2.7", valid while the library is loaded.
YX_EXPORT const char* YX_HOST_CALL GetPluginVersion();
// Arguments 2-5: group, sender, message identifier, text. Returns 0.
YX_EXPORT int32_t YX_HOST_CALL onGroupMsg(const char*, const char* group, const char* user,
                                          const char* messageId, const char* text, const char*,
                                          const char*);
// Arguments 2-4: sender, message identifier, text. Returns 0.
YX_EXPORT int32_t YX_HOST_CALL onFriendMsg(const char*, const char* user, const char* messageId,
                                           const char* text, const char*, const char*, const char*);
// Arguments 2-6: event type, group, user, interaction identifier, button data. Returns 0.
YX_EXPORT int32_t YX_HOST_CALL onEventMsg(const char*, const char* type, const char* group,
                                          const char* user, const char* interactionId,
                                          const char* buttonData, const char*);
// Ten texts, none used; guild messages are not answered. Returns 0.
YX_EXPORT int32_t YX_HOST_CALL onGuildMsg(const char*, const char*, const char*, const char*,
                                          const char*, const char*, const char*, const char*,
                                          const char*, const char*);
