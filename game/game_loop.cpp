// The frame loop: each frame runs at most one step of the game and shows what it changed,
// moves the drum's balls and the scene's other moving sprites, then erases, stores, draws and
// stages the scene, and waits until 11 ms have passed since the frame began.
#include "conversions/conversions.h"
#include "conversions/runtime_error.h"
#include "game/display_routines.h"
#include "game/frame_wait.h"
#include "game/game.h"
#include "game/motion.h"
#include "game/scene_layout.h"

namespace game {

namespace {

constexpr int32_t kFramePeriod = 1000 / 90;  // 11 ms: at most 90 frames a second
// While no frame is wanted the loop sleeps this long at most: a little under two wake-ups a
// second, so that a stray event on top still keeps the run within two.
constexpr int32_t kUnseenWait = 550;

[[noreturn]] void ThrowSubscript() {
    throw conv::RuntimeError(conv::ErrorCode::kSubscriptOutOfRange, "Subscript out of range");
}

// Shows a sign (the win or the game-over sign) with its cell: 1 unlit, 2 lit.
void ShowSign(gfx::Sprite& sign, int32_t cell) {
    sign.Cell(cell);
    sign.Active(true);
}

}  // namespace

std::string Game::SoundFile(const char* name) const {
    return settings_file_.DataFolder() + name + ".wav";
}

void Game::PlaySoundFile(const char* name, bool interrupt) {
    system_.PlayClip(SoundFile(name), interrupt);
}

FrameView Game::Frame() const {
    return FrameView{rules_.Drawn(),  rules_.Games(),
                     rules_.Money(),  rules_.State() == GameState::kClearTray,
                     banners_moving_, screen_width_};
}

void Game::GameLoop() {
    try {
        // Start: the opening pause, or game over at once with an empty pot.
        rules_.StartRun();
        if (rules_.State() == GameState::kGameOver) {
            ShowSign(scene_.Sprite(Part::kSign, 2), 2);
        }
        const ScreenSize screen = SceneSize();
        screen_width_ = screen.width;
        screen_height_ = screen.height;
        // The whole back buffer reaches the screen once; after that only staged rectangles.
        back_.Draw(*form_dc_, 0, 0, gfx::Rop::kCopy);
        window_->Present(staged_);
        staged_.clear();
        playing_ = true;

        gfx::DrawingContext& back = *back_.dc();
        while (!system_.ProcessEnding()) {
            if (!window_->FrameWanted()) {
                // A frame now would be seen by nobody: the game waits where it is, and the
                // loop sleeps until the window wants one (its event wakes the wait).
                system_.WaitForAndProcessEvents(kUnseenWait);
                if (window_->FrameWanted()) {
                    // Whatever the screen kept of the window meanwhile, the next frame shows
                    // the whole back buffer once.
                    window_->BeginDrawing();
                    back_.Draw(*form_dc_, 0, 0, gfx::Rop::kCopy);
                }
                continue;
            }
            const int32_t frame_start = system_.Milliseconds();
            // The back buffer may be the screen's memory: the screen must have read the last
            // frame before this one writes.
            window_->BeginDrawing();
            // Everything moves first; the pixels follow, so that a sprite that stands still
            // can be left as it is.
            scene_.BeginFrame(Frame());
            RunStateStep();
            for (int i = 1; i <= layout::kDrumBalls; ++i) {
                if (scene_.Ball(i).Active()) {
                    StepDrumBall(scene_, i, scene_.drum(), rules_.MaxNumber(), random_);
                }
            }
            const FrameView frame = Frame();
            scene_.Move(frame);
            scene_.Erase(back, frame);
            scene_.Store(back);
            scene_.Draw(back);
            scene_.Stage(*form_dc_, back, frame);
            // The frame that empties the tray hides the highlights.
            if (frame.clearing) {
                for (int k = 1; k <= 6; ++k) {
                    HideSprite(scene_.Sprite(Part::kHighlight, k));
                }
            }
            rules_.EndFrame();
            window_->Present(staged_);
            staged_.clear();
            ++frames_;
            WaitUntilTick(system_, system_, conv::AddLng(frame_start, kFramePeriod));
        }
    } catch (const std::exception&) {
        staged_.clear();
        owner_.EndRunWithError(MissingFilesMessage());
    }
}

void Game::RunStateStep() {
    const GameState before = rules_.State();
    if (!rules_.Step()) {
        return;
    }
    const int32_t machine_x = scene_.Sprite(Part::kMachine, 1).X();
    const int32_t machine_y = scene_.Sprite(Part::kMachine, 1).Y();
    // What the step that ran shows on the screen.
    switch (before) {
        case GameState::kIntro:
            banners_moving_ = true;
            scene_.Sprite(Part::kBanner, 2).Active(true);
            break;
        case GameState::kNewGame:
            ShowNewGame();
            break;
        case GameState::kPickBall:
            ShowPickedBall(machine_x, machine_y);
            break;
        case GameState::kMarkMatches:
            ShowMatches(machine_x, machine_y);
            break;
        case GameState::kPayPrize:
            ShowPrize(machine_x);
            break;
        case GameState::kRankLucky:
            for (int16_t k = 1; k <= 12; ++k) {
                gfx::Sprite& digit = scene_.Sprite(Part::kLuckyDigit, k);
                ShowLuckyDigit(rules_.LuckyList(), rules_.MaxNumber(), digit, k);
                digit.Active(true);
            }
            break;
        case GameState::kReturnBalls:
            ReturnBallsToDrum();
            break;
        case GameState::kNextGamePause:
        case GameState::kWaitPick:
        case GameState::kShowResult:
        case GameState::kClearTray:
        case GameState::kGameOver:
            break;
    }
}

void Game::ShowNewGame() {
    scene_.SetActive(Part::kCounterDigit, true);
    scene_.SetActive(Part::kMoneyDigit, true);
    if (rules_.State() == GameState::kGameOver) {
        // The counters on the screen stay as they were.
        ShowSign(scene_.Sprite(Part::kSign, 2), 2);
        scene_.SetActive(Part::kCounterDigit, false);
        scene_.SetActive(Part::kMoneyDigit, false);
        scene_.SetActive(Part::kLuckyDigit, false);
    }
}

void Game::ShowPickedBall(int32_t machine_x, int32_t machine_y) {
    const int16_t n = rules_.Drawn().back();
    if (play_pick_sound_) {
        PlaySoundFile("pickedball", false);  // never cuts into the sound that plays
    }
    // The ball leaves the drum for its tray slot.
    const size_t slot = rules_.Drawn().size() - 2;
    if (slot >= 6) {
        ThrowSubscript();
    }
    gfx::Sprite& ball = scene_.Ball(n);
    ball.X(machine_x + layout::kTrayX[slot]);
    ball.Y(machine_y + layout::kTrayY[slot]);
    ball.Active(false);
}

void Game::ShowMatches(int32_t machine_x, int32_t machine_y) {
    const std::vector<int16_t>& drawn = rules_.Drawn();
    const std::vector<int16_t>& chosen = rules_.Chosen();
    for (size_t k = 1; k < drawn.size(); ++k) {
        for (size_t j = 1; j <= 6 && j < chosen.size(); ++j) {
            if (chosen[j] == drawn[k]) {
                if (k > 6) {
                    ThrowSubscript();
                }
                gfx::Sprite& highlight = scene_.Sprite(Part::kHighlight, static_cast<int>(k));
                highlight.X(machine_x + layout::kTrayX[k - 1] + layout::kHighlightDX);
                highlight.Y(machine_y + layout::kTrayY[k - 1] + layout::kHighlightDY);
            }
        }
    }
}

void Game::ShowPrize(int32_t machine_x) {
    ShowSign(scene_.Sprite(Part::kSign, 1), 2);
    if (play_win_sound_) {
        PlaySoundFile("won", true);
    }
    PlacePrizeSprite(scene_.Prize(rules_.Matches(), 1), 1, machine_x);
    PlacePrizeSprite(scene_.Prize(rules_.Matches(), 2), 2, machine_x);
    scene_.SetActive(Part::kMoneyDigit, true);
}

void Game::ReturnBallsToDrum() {
    const std::vector<int16_t>& drawn = rules_.Drawn();
    for (size_t k = 1; k < drawn.size(); ++k) {
        gfx::Sprite& ball = scene_.Ball(drawn[k]);
        if (drawn[k] > layout::kDrumBalls) {
            HideSprite(ball);
        } else {
            ball.Active(true);
            CentreSprite(ball, screen_width_, screen_height_);
        }
    }
    ShowSign(scene_.Sprite(Part::kSign, 1), 1);
}

}  // namespace game
