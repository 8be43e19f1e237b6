// The frame loop: each frame erases the moving sprites from the back buffer, runs at most one
// step of the game and shows what it changed, moves the drum's balls, stores, draws and stages
// the scene, and waits until 11 ms have passed since the frame began.
#include "game/display_routines.h"
#include "game/game.h"
#include "game/motion.h"
#include "game/scene_layout.h"
#include "host/screen_saver.h"
#include "lang/conversions.h"
#include "lang/runtime_error.h"

namespace game {

namespace {

constexpr int32_t kFramePeriod = 1000 / 90;  // 11 ms: at most 90 frames a second

[[noreturn]] void ThrowSubscript() {
    throw vb::RuntimeError(vb::ErrorCode::SubscriptOutOfRange, "Subscript out of range");
}

// Shows a sign (the win or the game-over sign) with its cell: 1 unlit, 2 lit.
void ShowSign(gfx::Sprite& sign, int32_t cell) {
    sign.Cell(cell);
    sign.Active(true);
}

}  // namespace

std::string Game::SoundFile(const char* name) {
    return host::DataFolder() + name + ".wav";
}

void Game::PlaySoundFile(const char* name, uint32_t flags) {
    platform::Current().PlaySound(SoundFile(name), flags);
}

FrameView Game::Frame() const {
    return FrameView{m_Rules.Drawn(), m_Rules.Games(),
                     m_Rules.Money(), m_Rules.State() == GameState::kClearTray,
                     m_BannersMoving, m_ScreenWidth};
}

void Game::GameLoop() {
    platform::Platform& system = platform::Current();
    try {
        // Start: the opening pause, or game over at once with an empty pot.
        m_Rules.StartRun();
        if (m_Rules.State() == GameState::kGameOver) {
            ShowSign(m_Scene.Sprite(Part::kSign, 2), 2);
        }
        const ScreenSize screen = SceneSize();
        m_ScreenWidth = screen.width;
        m_ScreenHeight = screen.height;
        // The whole back buffer reaches the screen once; after that only staged rectangles.
        m_Back.Draw(*m_FormDC, 0, 0, gfx::Rop::SRCCOPY);
        m_Window->Present(m_Staged);
        m_Staged.clear();
        m_Playing = true;

        gfx::DC& back = *m_Back.dc();
        while (!host::ProcessEnding()) {
            const int32_t frame_start = system.GetTickCount();
            // The back buffer may be the screen's memory: the screen must have read the last
            // frame before this one writes.
            m_Window->BeginDrawing();
            m_Scene.Erase(back, Frame());
            RunStateStep();
            for (int i = 1; i <= layout::kDrumBalls; ++i) {
                if (m_Scene.Ball(i).Active()) {
                    StepDrumBall(m_Scene, i, m_Scene.drum(), m_Rules.MaxNumber(), m_Random, back);
                }
            }
            // The drum balls have stored their backgrounds; now every other sprite, and only
            // then any is drawn.
            const FrameView frame = Frame();
            m_Scene.Store(back, frame);
            m_Scene.Draw(back, frame);
            m_Scene.Stage(*m_FormDC, back, frame);
            // The frame that empties the tray hides the highlights.
            if (frame.clearing) {
                for (int k = 1; k <= 6; ++k) {
                    HideSprite(m_Scene.Sprite(Part::kHighlight, k));
                }
            }
            m_Rules.EndFrame();
            m_Window->Present(m_Staged);
            m_Staged.clear();
            ++m_Frames;
            int32_t target = vb::AddLng(frame_start, kFramePeriod);
            host::WaitUntilTick(target);
        }
    } catch (const std::exception&) {
        m_Staged.clear();
        host::ShowErrorAndEnd(MissingFilesMessage());
    }
}

void Game::RunStateStep() {
    const GameState before = m_Rules.State();
    if (!m_Rules.Step()) {
        return;
    }
    const int32_t machine_x = m_Scene.Sprite(Part::kMachine, 1).X();
    const int32_t machine_y = m_Scene.Sprite(Part::kMachine, 1).Y();
    // What the step that ran shows on the screen.
    switch (before) {
        case GameState::kIntro:
            m_BannersMoving = true;
            m_Scene.Sprite(Part::kBanner, 2).Active(true);
            break;
        case GameState::kNewGame:
            m_Scene.SetActive(Part::kCounterDigit, true);
            m_Scene.SetActive(Part::kMoneyDigit, true);
            if (m_Rules.State() == GameState::kGameOver) {
                // The counters on the screen stay as they were.
                ShowSign(m_Scene.Sprite(Part::kSign, 2), 2);
                m_Scene.SetActive(Part::kCounterDigit, false);
                m_Scene.SetActive(Part::kMoneyDigit, false);
                m_Scene.SetActive(Part::kLuckyDigit, false);
            }
            break;
        case GameState::kPickBall: {
            const int16_t n = m_Rules.Drawn().back();
            if (m_PlayPickSound) {
                PlaySoundFile("pickedball", platform::SND_FILENAME | platform::SND_ASYNC |
                                                platform::SND_NODEFAULT | platform::SND_NOSTOP);
            }
            // The ball leaves the drum for its tray slot.
            const size_t slot = m_Rules.Drawn().size() - 2;
            if (slot >= 6) {
                ThrowSubscript();
            }
            gfx::Sprite& ball = m_Scene.Ball(n);
            ball.X(machine_x + layout::kTrayX[slot]);
            ball.Y(machine_y + layout::kTrayY[slot]);
            ball.Active(false);
            break;
        }
        case GameState::kMarkMatches: {
            const std::vector<int16_t>& drawn = m_Rules.Drawn();
            const std::vector<int16_t>& chosen = m_Rules.Chosen();
            for (size_t k = 1; k < drawn.size(); ++k) {
                for (size_t j = 1; j <= 6 && j < chosen.size(); ++j) {
                    if (chosen[j] == drawn[k]) {
                        if (k > 6) {
                            ThrowSubscript();
                        }
                        gfx::Sprite& highlight =
                            m_Scene.Sprite(Part::kHighlight, static_cast<int>(k));
                        highlight.X(machine_x + layout::kTrayX[k - 1] + layout::kHighlightDX);
                        highlight.Y(machine_y + layout::kTrayY[k - 1] + layout::kHighlightDY);
                    }
                }
            }
            break;
        }
        case GameState::kPayPrize: {
            ShowSign(m_Scene.Sprite(Part::kSign, 1), 2);
            if (m_PlayWinSound) {
                PlaySoundFile(
                    "won", platform::SND_FILENAME | platform::SND_ASYNC | platform::SND_NODEFAULT);
            }
            PlacePrizeSprite(m_Scene.Prize(m_Rules.Matches(), 1), 1, machine_x);
            PlacePrizeSprite(m_Scene.Prize(m_Rules.Matches(), 2), 2, machine_x);
            m_Scene.SetActive(Part::kMoneyDigit, true);
            break;
        }
        case GameState::kRankLucky:
            for (int16_t k = 1; k <= 12; ++k) {
                gfx::Sprite& digit = m_Scene.Sprite(Part::kLuckyDigit, k);
                ShowLuckyDigit(m_Rules.LuckyList(), m_Rules.MaxNumber(), digit, k);
                digit.Active(true);
            }
            break;
        case GameState::kReturnBalls: {
            const std::vector<int16_t>& drawn = m_Rules.Drawn();
            for (size_t k = 1; k < drawn.size(); ++k) {
                gfx::Sprite& ball = m_Scene.Ball(drawn[k]);
                if (drawn[k] > layout::kDrumBalls) {
                    HideSprite(ball);
                } else {
                    ball.Active(true);
                    CentreSprite(ball, m_ScreenWidth, m_ScreenHeight);
                }
            }
            ShowSign(m_Scene.Sprite(Part::kSign, 1), 1);
            break;
        }
        case GameState::kNextGamePause:
        case GameState::kWaitPick:
        case GameState::kShowResult:
        case GameState::kClearTray:
        case GameState::kGameOver:
            break;
    }
}

}  // namespace game
