# Checks the built plug-in with the cross toolchain's objdump: a PE32 file for i386 whose export
# table holds exactly the ten entry points under their plain names, and which imports system
# DLLs only (the C++ runtime is linked in, so the operator copies one file). With -DPROGRAM=ON
# it checks a program instead (yunxiu-onebot.exe, yunxiu-qqbot.exe), which exports nothing.
#   cmake -DDLL=<yunxiu.dll> -DOBJDUMP=<objdump> [-DPROGRAM=ON] -P check_dll.cmake
cmake_minimum_required(VERSION 3.20)
# In the C locale: objdump translates its headings ("file format") in a Chinese one.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${OBJDUMP} -p ${DLL}
                OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump could not read ${DLL}")
endif()

set(problems "")
if(NOT dump MATCHES "file format pei-i386")
  string(APPEND problems "not a PE file for i386\n")
endif()
if(NOT dump MATCHES "Magic[ \t]+010b")
  string(APPEND problems "not PE32 (optional header magic 010b)\n")
endif()

# The export name table: lines "\t[   n] Name" after "[Ordinal/Name Pointer] Table".
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\] [^\n]+\n)+)" table "${dump}")
string(REGEX MATCHALL "\\[[ 0-9]+\\] [^\n]+" entries "${CMAKE_MATCH_1}")
set(exported "")
foreach(entry ${entries})
  string(REGEX REPLACE "^\\[[ 0-9]+\\] " "" name "${entry}")
  list(APPEND exported "${name}")
endforeach()
list(SORT exported)
if(PROGRAM)
  set(expected "")
else()
  set(expected Disable Enable GetPluginVersion Init Setting Uninit onEventMsg onFriendMsg onGroupMsg onGuildMsg)
endif()
if(NOT exported STREQUAL expected)
  string(APPEND problems "exports are [${exported}], expected [${expected}]\n")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
set(system_dlls advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll
    oleaut32.dll shell32.dll shlwapi.dll user32.dll ws2_32.dll mswsock.dll winhttp.dll)
foreach(import ${imports})
  string(SUBSTRING "${import}" 10 -1 dll)
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls)
    string(APPEND problems "imports ${dll}, which is no system DLL\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "${DLL}:\n${problems}")
endif()
list(LENGTH imports import_count)
message(STATUS "${DLL}: PE32 i386, exports [${exported}], ${import_count} system DLL imports")
