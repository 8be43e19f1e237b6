// Game, the full-screen game form: its set-up builds the scene and then runs the frame
// loop, in which the lottery plays itself until a key, a click or quick mouse movement ends
// the run. The form's window comes from the platform; everything else here is plain C++.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/lottery_rules.h"
#include "game/random_number.h"
#include "game/run_owner.h"
#include "game/scene.h"
#include "graphics/canvas.h"
#include "graphics/tiler.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

namespace game {

// The screen's size in pixels.
struct ScreenSize {
    int32_t width = 0;
    int32_t height = 0;
};
ScreenSize ScreenPixels(platform::Screen& screen);

// The message of every failure of set-up or of the frame loop, followed by the maker's address.
std::string MissingFilesMessage();

class Game : public platform::WindowEvents, public gfx::TileTarget {
  public:
    // The run's system and its owner, whom the game tells when the run ends; a clock-seeded
    // generator for real runs (tests pass a seeded one).
    Game(platform::Platform& system, RunOwner& owner, Randomizer random);
    ~Game() override;

    // Loading runs OnLoad, which returns only when the run has ended.
    void Load() { OnLoad(); }
    void Show();
    // Hides the window and stops the sound of the run.
    void Unload();
    int64_t WindowHandle() const;

    // Ends the run from outside (the system asks the process to end): once the game plays,
    // exactly as a key press would, statistics first; before that there is nothing to save.
    void Terminate();

    // The window's events.
    void OnKeyDown() override;
    void OnMouseDown() override;
    void OnMouseMove(float x, float y) override;
    void OnClockTick() override;

    // The screen's size in units of the scene's scale (1 before the set-up has chosen it).
    ScreenSize SceneSize() const;
    // The scene's scale: pixels per unit on each axis.
    int32_t scale() const { return scale_; }

    // gfx::TileTarget: the form as the tiler's render object.
    int32_t UnitWidth() override { return screen_width_; }
    int32_t UnitHeight() override { return screen_height_; }
    gfx::DrawingContext* dc() override { return form_dc_ ? form_dc_.get() : nullptr; }

    // --- Read access for tests ---
    const LotteryRules& rules() const { return rules_; }
    GameState state() const { return rules_.State(); }
    const Scene& scene() const { return scene_; }
    // The back buffer's surface (the scene with every sprite drawn).
    const gfx::Bitmap& BackBuffer() const { return *back_.dc()->bitmap(); }
    // The form's random numbers, so that a test can choose the next draws.
    Randomizer& random() { return random_; }
    int64_t frames() const { return frames_; }

  private:
    void OnLoad();
    // The set-up of a run, in its order: the window, the settings it reads, the scale and
    // the pictures, the back buffer, the rules, the scene, the desktop's state, the sounds.
    void SetUpScene();
    void OpenWindow();
    void ReadSetUpSettings(const std::string& settings);
    // The scale for the screen, and the folder of the pictures at it.
    std::string ChooseScale(const ScreenSize& screen, const std::string& data);
    gfx::DrawingContext& MakeBackBuffer(const ScreenSize& screen, const std::string& pictures);
    // The highest ball in play.
    int16_t SetUpRules(const std::string& settings);
    void SetUpSounds();
    void GameLoop();
    // One step of the rules, and what the step that ran shows: each state's part below.
    void RunStateStep();
    void ShowNewGame();
    void ShowPickedBall(int32_t machine_x, int32_t machine_y);
    void ShowMatches(int32_t machine_x, int32_t machine_y);
    void ShowPrize(int32_t machine_x);
    void ReturnBallsToDrum();
    FrameView Frame() const;
    void CountMouseMove();
    void SaveStatistics();
    void EndRun();
    std::string SoundFile(const char* name) const;
    void PlaySoundFile(const char* name, bool interrupt);

    platform::Platform& system_;
    RunOwner& owner_;
    config::SettingsFile settings_file_;
    Randomizer random_;
    LotteryRules rules_;

    // The window and the form's DrawingContext over its surface; the rectangles staged to it this
    // frame.
    std::unique_ptr<platform::GameWindow> window_;
    std::shared_ptr<gfx::Bitmap> form_surface_;
    std::unique_ptr<gfx::DrawingContext> form_dc_;
    std::vector<gfx::Rect> staged_;
    bool unloaded_ = false;

    // Every surface of the run is made at the scene's scale while the form lives.
    int32_t scale_ = 1;
    gfx::Canvas back_;
    std::unique_ptr<gfx::Tiler> tile_;
    Scene scene_;

    // The settings as read at set-up; the pot's text is written back with the statistics.
    config::SettingsTexts settings_;
    // Sound switches of the run, decided at set-up.
    bool sound_on_ = false;
    bool play_win_sound_ = false;
    bool play_pick_sound_ = false;

    int32_t screen_width_ = 0;
    int32_t screen_height_ = 0;
    bool banners_moving_ = false;

    // The last pointer position (twips, held in 32 bits so that large screens fit) and the
    // window of counted moves.
    int32_t last_mouse_x_ = 0;
    int32_t last_mouse_y_ = 0;
    int32_t move_start_ = 0;
    int16_t move_count_ = 0;

    int64_t frames_ = 0;
    bool playing_ = false;  // the frame loop has started
};

}  // namespace game
