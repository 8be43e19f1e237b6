// Windows' own headers for the platform layer's Win32 files. Include it after every header of
// ours: its macros use names that ours use too (MB_OK, IDOK, MessageBox, PlaySound, ...).
#pragma once

#include <windows.h>
// Separated from windows.h by WIN32_LEAN_AND_MEAN.
#include <mmsystem.h>
#include <shellapi.h>
#include <wininet.h>

// The A/W switches that would rename the platform's own methods.
#undef MessageBox
#undef FindWindow
#undef GetPrivateProfileString
#undef WritePrivateProfileString
#undef PlaySound
#undef ShellExecute
#undef SystemParametersInfo
#undef RegOpenKeyEx
#undef RegQueryValueEx
#undef LoadImage
