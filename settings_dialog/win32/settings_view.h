// The settings dialog's Windows view (Grindle.scr /c): a native window with the controls of the
// Qt view at the same places and in the same tab order, the ball boxes drawn from the generated
// pictures. It mirrors SettingsLogic into its controls and forwards their events to it.
#pragma once

#include <array>

#include "platform/image.h"
#include "settings_dialog/settings_logic.h"

namespace settings_dialog {

class Win32SettingsView {
  public:
    explicit Win32SettingsView(platform::Platform& system);
    ~Win32SettingsView();
    Win32SettingsView(const Win32SettingsView&) = delete;
    Win32SettingsView& operator=(const Win32SettingsView&) = delete;

    // As a form: loading makes the window and reads the settings into it; the dialog shows
    // modeless, and unloading it ends the program.
    void Load();
    void Show();
    void Unload();
    int64_t WindowHandle() const;

    // The window procedure's way in (one procedure for the form and its controls' messages).
    long long Message(void* window, unsigned message, unsigned long long wparam, long long lparam);

  private:
    // Load's parts: each makes its controls at their places.
    void MakeBallBoxes();
    void MakeLuckyNumbers();
    void MakeHighestBallList();
    void MakePotRow();
    void MakeSoundSwitches();
    void MakeLinksAndClose();

    void ShowState();
    void ShowBalls();
    void ShowPot();
    void Command(int id, int notification);
    void DrawItem(const void* item);

    SettingsLogic logic_;
    void* window_ = nullptr;
    std::array<void*, kBallBoxes> ball_boxes_{};
    void* highest_ball_ = nullptr;
    void* pot_ = nullptr;
    void* pick_sound_ = nullptr;
    void* win_sound_ = nullptr;
    void* lucky_numbers_ = nullptr;
    void* game_count_ = nullptr;
    platform::Image card_, boxes_, boxes_struck_, website_, friend_, close_;
    bool unloaded_ = false;
};

}  // namespace settings_dialog
