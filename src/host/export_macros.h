// The calling convention of everything that crosses the host boundary: the ten exports and
// the host's own functions. The 32-bit Windows host uses the Windows API convention (the
// callee removes its arguments); elsewhere the platform's normal C convention applies.
// The DLL's export names come from yunxiu.def, so no decoration like Init@12 appears.
#pragma once

#if defined(_WIN32)
#define YX_HOST_CALL __stdcall
#define YX_EXPORT extern "C"
#else
#define YX_HOST_CALL
#define YX_EXPORT extern "C" __attribute__((visibility("default")))
#endif
