// The settings dialog's rules, free of any toolkit: which balls are ticked and shown, the highest
// ball in play, the pot and its two buttons, the sound switches, the last run's lucky numbers, the
// two links, and what Close checks and saves. A view mirrors this state into its controls and
// forwards their events here; messages, links and the end of the program go through the platform.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "settings/settings_file.h"

namespace settings_dialog {

// Balls 1 to 59, each with a box; the box of ball n has the index n - 1.
inline constexpr int kBallBoxes = 59;
// The highest-ball list holds 59 down to 50: position 0 is 59, position 9 is 50.
inline constexpr int kListEntries = 10;

class SettingsLogic {
  public:
    explicit SettingsLogic(platform::Platform& system) : system_(system), settings_file_(system) {}

    // Reads the settings file and sets the state from it: the stored balls ticked, the sound
    // switches, the lucky numbers, the highest ball and the pot. An unusable highest ball falls
    // back to 59 and a new pot of 10,000.
    void OnLoad();
    // Ticks the box of the ball numbered by `ball`; a number that names no ball ticks nothing.
    // Throws conv::RuntimeError when `ball` is not a number.
    void CheckBall(const std::string& ball);
    // The highest-ball list moved to `position` (0 to kListEntries - 1): the balls above the new
    // highest ball are hidden and unticked.
    void ChooseMax(int position);
    // "Start at $10,000": the pot starts anew.
    void StartPotAnew();
    // "Add $5,000": adds to the pot, or says that a pot of $100,000 or more takes no more.
    void AddMoney();
    // The two links to the maker's site.
    void OpenWebsite();
    void RecommendToFriend();
    // Close: with exactly six balls ticked, saves everything and returns true, and the view then
    // unloads. Otherwise, or when a write fails, tells the user why and returns false: the dialog
    // stays open with its state.
    bool Close();
    // The dialog is unloaded, by Close or by its window: the program ends.
    void OnUnload();

    // The user's own changes to a ball's box and to the two sound switches.
    void SetBallTicked(int index, bool ticked);
    void SetSoundPick(bool on) { sound_pick_ = on; }
    void SetSoundWin(bool on) { sound_win_ = on; }
    // How long the desktop must be idle before the idle watcher starts the saver, in minutes;
    // nothing for "off". Saved by Close only when changed, so a dialog without the row (the
    // Windows one: the system starts the saver there) leaves the stored value alone.
    void SetWatchMinutes(std::optional<int> minutes) { watch_minutes_ = minutes; }

    // The state a view shows.
    bool BallTicked(int index) const;
    bool BallShown(int index) const;
    int ListPosition() const { return list_position_; }
    // The highest ball that list position `position` stands for.
    int HighestBallAt(int position) const { return top_ball_ - position; }
    // The pot as the settings file holds it; a view shows it in its currency format.
    const std::string& PotText() const;
    // The pot as a number for that format; nothing when its text is not a number (a view then
    // shows the text as it is).
    std::optional<double> PotValue() const;
    bool SoundPick() const { return sound_pick_; }
    bool SoundWin() const { return sound_win_; }
    std::optional<int> WatchMinutes() const { return watch_minutes_; }
    // "07 - 12 - 45 - 03 - 59 - 21" and "from 1234 games": the last run's lucky numbers.
    std::string LuckyCaption() const;
    std::string GamesCaption() const;
    // The settings as the dialog read them and will write them.
    const config::SettingsTexts& settings() const { return settings_; }

  private:
    void ReadStoredSettings();

    platform::Platform& system_;
    config::SettingsFile settings_file_;
    // The anchor of the list: list position = top_ball_ - highest ball.
    int16_t top_ball_ = 59;
    int list_position_ = 0;
    std::array<bool, kBallBoxes> ticked_{};
    bool sound_pick_ = false;
    bool sound_win_ = false;
    std::optional<int> watch_minutes_;
    std::optional<int> stored_watch_minutes_;
    config::SettingsTexts settings_;
};

}  // namespace settings_dialog
