// Windows' own headers for the platform layer's Win32 files. Include it after every header of
// ours: its macros would rename any name of ours that a Win32 function has too.
#pragma once

#include <windows.h>
// Separated from windows.h by WIN32_LEAN_AND_MEAN.
#include <mmsystem.h>
#include <shellapi.h>
#include <wininet.h>
