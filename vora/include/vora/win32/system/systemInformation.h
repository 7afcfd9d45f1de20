#pragma once

#include <windows.h>

#include "vora/text/String.h"

// The decisions behind the system service's answers about the machine, the user and the process,
// apart from the calls that fetch their records, so that what this machine cannot show can be
// tested. None holds state; any thread may call them.
namespace vora::win32 {

/// GetUserNameExW of secur32.dll; its first argument is an EXTENDED_NAME_FORMAT.
using GetUserNameExFunction = BOOLEAN(WINAPI*)(int nameFormat, LPWSTR buffer, PULONG size);

/// The user's name through GetUserNameExW of secur32.dll where given ("DOMAIN\user"), else
/// through GetUserNameA. A failed call becomes throwWin32Error with its error code.
String readUserName(GetUserNameExFunction getUserNameEx);

/// Whether the SM_DIGITIZER flags tell of touch input that is ready.
bool touchInputFrom(int digitizerFlags);

/// Whether the process is aware of the screen resolution (1) or not (0), by GetProcessDpiAwareness
/// of the first library, else IsProcessDPIAware of the second; -1 when neither tells.
int readDpiAwareness(const wchar_t* shcoreName, const wchar_t* user32Name);

// The states of Controlled Folder Access for this program.
constexpr int controlledFolderAccessOff = 0;
constexpr int controlledFolderAccessAllowed = 1;
constexpr int controlledFolderAccessBlocked = 2;
constexpr int controlledFolderAccessUnknown = 3;

/// The sentence for a state; any number that is no state gives the undetermined one.
String controlledFolderAccessText(int code);

}  // namespace vora::win32
