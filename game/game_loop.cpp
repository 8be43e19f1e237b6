// The frame loop: each pass erases the moving sprites from the back buffer, runs at most one
// step of the game, moves the drum's balls, stores, draws and stages every sprite group, and
// waits until 11 ms have passed since the frame began.
#include "game/frm_saver.h"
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

}  // namespace

gfx::cSprite& frmSaver::BallSprite(int n) {
    if (n < 0 || static_cast<size_t>(n) >= m_Balls.size() || !m_Balls[static_cast<size_t>(n)]) {
        ThrowSubscript();
    }
    return *m_Balls[static_cast<size_t>(n)];
}

std::array<frmSaver::SpriteRef, 3>& frmSaver::PrizeArray(int matches) {
    if (matches < 1 || matches > 6) {
        ThrowSubscript();
    }
    return m_Prizes[static_cast<size_t>(matches - 1)];
}

const gfx::cSprite& frmSaver::PrizeSprite(int matches, int side) const {
    return *m_Prizes.at(static_cast<size_t>(matches - 1)).at(static_cast<size_t>(side));
}

void frmSaver::PlaySoundFile(const char* name, uint32_t flags) {
    platform::Current().PlaySound(host::DataFolder() + name + ".wav", flags);
}

void frmSaver::GameLoop() {
    platform::Platform& system = platform::Current();
    try {
        // Start: the opening pause, or game over at once with an empty pot.
        rules_.StartRun();
        if (rules_.State() == gsGameOver) {
            m_GameOver->Cell(2);
            m_GameOver->Active(true);
        }
        const ScreenSize screen = ScreenPixels(system);
        m_ScreenWidth = screen.width;
        m_ScreenHeight = screen.height;
        // The whole back buffer reaches the screen once; after that only staged rectangles.
        m_Back.RenderBitmap(*form_dc_, 0, 0, gfx::Rop::SRCCOPY);
        window_->Present(staged_);
        staged_.clear();
        playing_ = true;

        while (!host::ProcessEnding()) {
            const int32_t frame_start = system.GetTickCount();
            // The back buffer may be the screen's memory: the screen must have read the last
            // frame before this one writes.
            window_->BeginDrawing();
            EraseSprites();
            RunStateStep();
            for (int i = 1; i <= layout::kDrumBalls; ++i) {
                if (BallSprite(i).Active()) {
                    DrumBallStep(i);
                }
            }
            StoreSprites();
            DrawSprites();
            StageSprites();
            window_->Present(staged_);
            staged_.clear();
            ++frames_;
            int32_t target = vb::AddLng(frame_start, kFramePeriod);
            host::WaitUntilTick(target);
        }
    } catch (const std::exception&) {
        staged_.clear();
        host::ShowErrorAndEnd(MissingFilesMessage());
    }
}

void frmSaver::EraseSprites() {
    gfx::DC& back = *m_Back.hDC();
    for (int i = 1; i <= layout::kDrumBalls; ++i) {
        gfx::cSprite& ball = BallSprite(i);
        if (ball.Active()) {
            ball.RestoreBackground(back);
        }
    }
    for (int k = 1; k <= 6; ++k) {
        m_Highlights[k]->RestoreBackground(back);
    }
    for (size_t k = 1; k < rules_.Drawn().size(); ++k) {
        BallSprite(rules_.Drawn()[k]).RestoreBackground(back);
    }
    for (gfx::cSprite* sign : {m_Win.get(), m_GameOver.get()}) {
        if (sign->Active()) {
            sign->RestoreBackground(back);
        }
    }
    for (size_t i = 1; i <= 2; ++i) {
        for (auto& prizes : m_Prizes) {
            if (prizes[i]->Active()) {
                prizes[i]->RestoreBackground(back);
            }
        }
    }
    for (gfx::cSprite* banner : {m_AppLogo.get(), m_Odds.get()}) {
        if (banner->Active()) {
            banner->RestoreBackground(back);
        }
    }
}

void frmSaver::RunStateStep() {
    const GameState before = rules_.State();
    if (!rules_.Step()) {
        return;
    }
    // What the step that ran shows on the screen.
    switch (before) {
        case gsIntro:
            m_BannersMoving = true;
            m_Odds->Active(true);
            break;
        case gsNewGame: {
            for (int i = 1; i <= 5; ++i) {
                m_GameDigits[i]->Active(true);
            }
            for (int i = 1; i <= 7; ++i) {
                m_MoneyDigits[i]->Active(true);
            }
            if (rules_.State() == gsGameOver) {
                // The counters on the screen stay as they were.
                m_GameOver->Cell(2);
                m_GameOver->Active(true);
                for (int i = 1; i <= 5; ++i) {
                    m_GameDigits[i]->Active(false);
                }
                for (int i = 1; i <= 7; ++i) {
                    m_MoneyDigits[i]->Active(false);
                }
                for (int i = 1; i <= 12; ++i) {
                    m_LuckyDigits[i]->Active(false);
                }
            }
            break;
        }
        case gsPickBall: {
            const int16_t n = rules_.Drawn().back();
            if (g_PlayPickSound) {
                PlaySoundFile("pickedball", platform::SND_FILENAME | platform::SND_ASYNC |
                                                platform::SND_NODEFAULT | platform::SND_NOSTOP);
            }
            // The ball leaves the drum for its tray slot.
            const size_t slot = rules_.Drawn().size() - 2;
            if (slot >= 6) {
                ThrowSubscript();
            }
            gfx::cSprite& ball = BallSprite(n);
            ball.X(MX() + layout::kTrayX[slot]);
            ball.Y(MY() + layout::kTrayY[slot]);
            ball.Active(false);
            break;
        }
        case gsMarkMatches: {
            const std::vector<int16_t>& drawn = rules_.Drawn();
            const std::vector<int16_t>& chosen = rules_.Chosen();
            for (size_t k = 1; k < drawn.size(); ++k) {
                for (size_t j = 1; j <= 6 && j < chosen.size(); ++j) {
                    if (chosen[j] == drawn[k]) {
                        if (k > 6) {
                            ThrowSubscript();
                        }
                        m_Highlights[k]->X(MX() + layout::kTrayX[k - 1] + layout::kHighlightDX);
                        m_Highlights[k]->Y(MY() + layout::kTrayY[k - 1] + layout::kHighlightDY);
                    }
                }
            }
            break;
        }
        case gsPayPrize: {
            m_Win->Cell(2);
            m_Win->Active(true);
            if (g_PlayWinSound) {
                PlaySoundFile(
                    "won", platform::SND_FILENAME | platform::SND_ASYNC | platform::SND_NODEFAULT);
            }
            auto& prizes = PrizeArray(rules_.Matches());
            PlacePrizeSprite(*prizes[1], 1);
            PlacePrizeSprite(*prizes[2], 2);
            for (int i = 1; i <= 7; ++i) {
                m_MoneyDigits[i]->Active(true);
            }
            break;
        }
        case gsRankLucky:
            for (int16_t k = 1; k <= 12; ++k) {
                ShowLuckyDigit(rules_.LuckyList(), *m_LuckyDigits[k], k);
                m_LuckyDigits[k]->Active(true);
            }
            break;
        case gsReturnBalls:
            for (size_t k = 1; k < rules_.Drawn().size(); ++k) {
                const int16_t n = rules_.Drawn()[k];
                gfx::cSprite& ball = BallSprite(n);
                if (n > layout::kDrumBalls) {
                    HideSprite(ball);
                } else {
                    ball.Active(true);
                    CentreSprite(ball, m_ScreenWidth, m_ScreenHeight);
                }
            }
            m_Win->Cell(1);
            m_Win->Active(true);
            break;
        case gsNextGamePause:
        case gsWaitPick:
        case gsShowResult:
        case gsClearTray:
        case gsGameOver:
            break;
    }
}

void frmSaver::StoreSprites() {
    gfx::DC& back = *m_Back.hDC();
    auto store = [&](gfx::cSprite& sprite) {
        sprite.StoreBackground(back, sprite.X(), sprite.Y());
    };
    const bool clearing = rules_.State() == gsClearTray;
    for (int k = 1; k <= 6; ++k) {
        store(*m_Highlights[k]);
    }
    for (size_t k = 1; k < rules_.Drawn().size(); ++k) {
        const int16_t n = rules_.Drawn()[k];
        if (n > layout::kDrumBalls || !clearing) {
            store(BallSprite(n));
        }
    }
    for (int16_t i = 1; i <= 5; ++i) {
        ShowCounterDigit(*m_GameDigits[i], i, rules_.Games());
        if (m_GameDigits[i]->Active()) {
            store(*m_GameDigits[i]);
        }
    }
    for (int16_t i = 1; i <= 7; ++i) {
        ShowMoneyDigit(*m_MoneyDigits[i], i, rules_.Money());
        if (m_MoneyDigits[i]->Active()) {
            store(*m_MoneyDigits[i]);
        }
    }
    for (int i = 1; i <= 12; ++i) {
        if (m_LuckyDigits[i]->Active()) {
            store(*m_LuckyDigits[i]);
        }
    }
    for (gfx::cSprite* sign : {m_Win.get(), m_GameOver.get()}) {
        if (sign->Active()) {
            store(*sign);
        }
    }
    for (size_t i = 1; i <= 2; ++i) {
        for (auto& prizes : m_Prizes) {
            gfx::cSprite& prize = *prizes[i];
            if (prize.Active()) {
                prize.IncrementPosition();
                AnimateCell(prize, m_PrizeAnim[i].Delay, m_PrizeAnim[i].Count, 20, false);
                store(prize);
            }
        }
    }
    for (gfx::cSprite* banner : {m_AppLogo.get(), m_Odds.get()}) {
        if (banner->Active()) {
            if (m_BannersMoving) {
                banner->IncrementPosition();
            }
            store(*banner);
        }
    }
}

void frmSaver::DrawSprites() {
    gfx::DC& back = *m_Back.hDC();
    auto draw = [&](gfx::cSprite& sprite) {
        sprite.TransparentDraw(back, sprite.X(), sprite.Y(), sprite.Cell(), false);
    };
    const bool clearing = rules_.State() == gsClearTray;
    for (int i = 1; i <= layout::kDrumBalls; ++i) {
        gfx::cSprite& ball = BallSprite(i);
        if (ball.Active()) {
            draw(ball);
        }
    }
    for (int k = 1; k <= 6; ++k) {
        draw(*m_Highlights[k]);
    }
    for (size_t k = 1; k < rules_.Drawn().size(); ++k) {
        const int16_t n = rules_.Drawn()[k];
        if (n > layout::kDrumBalls || !clearing) {
            draw(BallSprite(n));
        }
    }
    for (int i = 1; i <= 5; ++i) {
        if (m_GameDigits[i]->Active()) {
            draw(*m_GameDigits[i]);
        }
    }
    for (int i = 1; i <= 7; ++i) {
        if (m_MoneyDigits[i]->Active()) {
            draw(*m_MoneyDigits[i]);
        }
    }
    for (int i = 1; i <= 12; ++i) {
        if (m_LuckyDigits[i]->Active()) {
            draw(*m_LuckyDigits[i]);
        }
    }
    for (gfx::cSprite* sign : {m_Win.get(), m_GameOver.get()}) {
        if (sign->Active()) {
            draw(*sign);
        }
    }
    for (size_t i = 1; i <= 2; ++i) {
        for (auto& prizes : m_Prizes) {
            if (prizes[i]->Active()) {
                draw(*prizes[i]);
            }
        }
    }
    for (gfx::cSprite* banner : {m_AppLogo.get(), m_Odds.get()}) {
        if (banner->Active()) {
            draw(*banner);
        }
    }
}

void frmSaver::StageSprites() {
    gfx::DC& back = *m_Back.hDC();
    gfx::DC& screen = *form_dc_;
    auto stage = [&](gfx::cSprite& sprite) { sprite.StageToScreen(screen, back); };
    const bool clearing = rules_.State() == gsClearTray;
    for (int i = 1; i <= layout::kDrumBalls; ++i) {
        gfx::cSprite& ball = BallSprite(i);
        if (ball.Active()) {
            stage(ball);
        }
    }
    for (int k = 1; k <= 6; ++k) {
        stage(*m_Highlights[k]);
    }
    for (size_t k = 1; k < rules_.Drawn().size(); ++k) {
        const int16_t n = rules_.Drawn()[k];
        if (n > layout::kDrumBalls || !clearing) {
            stage(BallSprite(n));
        }
    }
    if (clearing) {
        for (int k = 1; k <= 6; ++k) {
            HideSprite(*m_Highlights[k]);
        }
    }
    rules_.EndFrame();
    // One-shot sprites: staged once, then left on the screen until drawn again.
    auto stage_once = [&](gfx::cSprite& sprite) {
        if (sprite.Active()) {
            stage(sprite);
            sprite.Active(false);
        }
    };
    for (int i = 1; i <= 5; ++i) {
        stage_once(*m_GameDigits[i]);
    }
    for (int i = 1; i <= 7; ++i) {
        stage_once(*m_MoneyDigits[i]);
    }
    for (int i = 1; i <= 12; ++i) {
        stage_once(*m_LuckyDigits[i]);
    }
    stage_once(*m_Win);
    stage_once(*m_GameOver);
    for (size_t i = 1; i <= 2; ++i) {
        for (auto& prizes : m_Prizes) {
            gfx::cSprite& prize = *prizes[i];
            if (prize.Active()) {
                stage(prize);
                if (prize.Cell() > 19) {
                    prize.Active(false);
                }
            }
        }
    }
    if (m_AppLogo->Active()) {
        stage(*m_AppLogo);
        if (m_AppLogo->X() + m_AppLogo->Width() < 0) {
            m_AppLogo->Active(false);
        }
    }
    if (m_Odds->Active()) {
        stage(*m_Odds);
        if (m_Odds->X() > m_ScreenWidth) {
            m_Odds->Active(false);
        }
    }
}

}  // namespace game
