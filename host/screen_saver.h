// The screen-saver host: start-up and the four modes, the end of a run, and the thin
// services through which the program touches the desktop.
#pragma once

#include <cstdint>
#include <string>

#include "host/forms.h"

namespace host {

// --- Host state, alive for the whole process ---

extern int32_t g_PlatformId;   // 2: the NT family
extern int16_t g_UsePassword;  // the screen-saver password flag
extern bool g_HasSound;        // an audio output exists
extern bool g_SoundOn;         // a game sound is enabled
extern int64_t g_TrayWindow;   // the task bar, as last found
extern Forms g_Forms;

// The only case in which the password prompt, the top-most window and the system keys act.
bool PasswordMode();

// --- Start-up and modes ---

// Entry of the process: creates the forms (given), reads the platform and the password flag,
// and dispatches the normalised command line. `raw_command_line` is the arguments as given.
void Main(const std::string& raw_command_line, const Forms& forms);
// Chooses the mode from the first two characters of the trimmed, upper-cased command line.
void DispatchCommandLine(const std::string& normalised);
void RunSaver();
void DrawPreview();
void ReadWindowsVersion();
void ReadPasswordFlag();
void ShowMouse(bool show);
bool HasSoundDevice();
// A registry value as text; empty text on any failure.
std::string ReadRegistryString(int32_t root, const std::string& sub_key, const std::string& name);

constexpr int32_t HKEY_CLASSES_ROOT = static_cast<int32_t>(0x80000000u);
constexpr int32_t HKEY_CURRENT_USER = static_cast<int32_t>(0x80000001u);
constexpr int32_t HKEY_DYN_DATA = static_cast<int32_t>(0x80000006u);

// --- End of a run ---

// The one way out of run mode: returns with the run going on (password refused) or ends
// the process (callers then unwind: see ProcessEnding).
void EndSaver();
bool RecommendationDue();
bool IsOnline();
std::string MailerPath();
// Shows the message with a warning icon, then EndSaver.
void ShowErrorAndEnd(const std::string& message);

// True once the process has been told to end: every loop returns and Main comes back.
bool ProcessEnding();

// --- Desktop and system services ---

void SetTopMost(bool top_most);
void HideTaskBar(bool hide);
void EnableSystemKeys(bool enable);
void StopSound(bool keep_playing);
int32_t OpenAddress(const std::string& address);
// Processes pending events at least once, then until the tick count reaches `target`,
// sleeping in between.
void WaitUntilTick(int32_t& target);
std::string DataFolder();

}  // namespace host
