// frmSaver, the full-screen game form: its set-up builds the scene and then runs the frame
// loop, in which the lottery plays itself until a key, a click or quick mouse movement ends
// the run. The form's window comes from the platform; everything else here is plain C++.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/lottery_rules.h"
#include "game/random_number.h"
#include "graphics/c_bitmap.h"
#include "graphics/c_sprite.h"
#include "graphics/c_sprite_bitmaps.h"
#include "graphics/c_tile.h"
#include "host/forms.h"
#include "platform/platform.h"

namespace game {

// Paces a sprite's cell animation: the cell steps every Delay + 1 calls.
struct AnimStep {
    int16_t Delay = 0;
    int16_t Count = 0;
};

// Sound switches of the run, decided at set-up.
extern bool g_PlayWinSound;
extern bool g_PlayPickSound;
extern int16_t g_MoveCount;

// The screen's size in pixels.
struct ScreenSize {
    int32_t width = 0;
    int32_t height = 0;
};
ScreenSize ScreenPixels(platform::Platform& system);

// The message of every failure of set-up or of the frame loop, followed by the maker's address.
std::string MissingFilesMessage();

class frmSaver : public host::Form, public platform::WindowEvents, public gfx::RenderObject {
  public:
    // A clock-seeded generator for real runs; tests pass a seeded one.
    explicit frmSaver(Randomizer random);
    ~frmSaver() override;

    // host::Form: loading runs Form_Load, which returns only when the run has ended.
    void Load() override { Form_Load(); }
    void Show() override;
    void Unload() override;
    int64_t hWnd() const override;

    // Ends the run from outside (the system asks the process to end): once the game plays,
    // exactly as a key press would, statistics first; before that there is nothing to save.
    void Terminate();

    // The window's events.
    void Form_KeyDown() override;
    void Form_MouseDown() override;
    void Form_MouseMove(float x, float y) override;
    void TimerDisplay_Timer() override;

    // gfx::RenderObject: the form as the tiler's render object.
    int32_t PixelWidth() override { return m_ScreenWidth; }
    int32_t PixelHeight() override { return m_ScreenHeight; }
    gfx::DC* hDC() override { return form_dc_ ? form_dc_.get() : nullptr; }

    // --- Read access for tests ---
    const LotteryRules& rules() const { return rules_; }
    GameState state() const { return rules_.State(); }
    const gfx::cSprite& Ball(int n) const { return *m_Balls.at(static_cast<size_t>(n)); }
    const gfx::cSprite& HighlightSprite(int k) const { return *m_Highlights.at(k); }
    const gfx::cSprite& WinSign() const { return *m_Win; }
    const gfx::cSprite& GameOverSign() const { return *m_GameOver; }
    const gfx::cSprite& PrizeSprite(int matches, int side) const;
    const gfx::cSprite& Machine() const { return *m_Machine; }
    const gfx::cSprite& AppLogo() const { return *m_AppLogo; }
    const gfx::cSprite& Odds() const { return *m_Odds; }
    // The back buffer's surface (the scene with every sprite drawn).
    const gfx::Bitmap& BackBuffer() const { return *m_Back.hDC()->bitmap(); }
    // The form's random numbers, so that a test can choose the next draws.
    Randomizer& random() { return random_; }
    int32_t DrumLeft() const { return m_DrumLeft; }
    int32_t DrumBottom() const { return m_DrumBottom; }
    int64_t frames() const { return frames_; }

    // --- The form's procedures, public for their tests ---
    static void AnimateCell(gfx::cSprite& sprite, int16_t& delay, int16_t& count, int16_t last_cell,
                            bool wrap);
    static bool BallsCollide(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r1,
                             int32_t r2);
    static bool OutsideDrum(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t size,
                            int32_t limit);
    void BounceSprite(gfx::cSprite& sprite, bool move_right, bool move_down);
    static void CentreSprite(gfx::cSprite& sprite, int32_t width, int32_t height);
    static void HideSprite(gfx::cSprite& sprite);
    static void ShowCounterDigit(gfx::cSprite& sprite, int16_t position, int32_t value);
    static void ShowMoneyDigit(gfx::cSprite& sprite, int16_t position, int32_t value);
    void ShowLuckyDigit(const std::vector<LuckyKey>& list, gfx::cSprite& sprite, int16_t position);
    void DrawChosenNumber(std::string& number, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    void PlacePrizeSprite(gfx::cSprite& sprite, int16_t side);
    // One step of ball i in the drum.
    void DrumBallStep(int i);

  private:
    using SheetRef = std::shared_ptr<gfx::cSpriteBitmaps>;
    using SpriteRef = std::unique_ptr<gfx::cSprite>;

    void Form_Load();
    void SetUpScene();
    void GameLoop();
    void RunStateStep();
    void EraseSprites();
    void StoreSprites();
    void DrawSprites();
    void StageSprites();
    void CountMouseMove();
    void SaveStatistics();
    void EndRun();

    void LoadSheet(SheetRef& sheet, const std::string& file, int32_t cells_across,
                   int32_t cells_down, gfx::COLORREF transparent);
    void MakeSprite(const SheetRef& sheet, SpriteRef& sprite);
    gfx::cSprite& BallSprite(int n);
    std::array<SpriteRef, 3>& PrizeArray(int matches);
    int32_t MX() const { return m_Machine->X(); }
    int32_t MY() const { return m_Machine->Y(); }
    void PlaySoundFile(const char* name, uint32_t flags);

    Randomizer random_;
    LotteryRules rules_;

    // The window and the form's DC over its surface; the rectangles staged to it this frame.
    std::unique_ptr<platform::GameWindow> window_;
    std::shared_ptr<gfx::Bitmap> form_surface_;
    std::unique_ptr<gfx::DC> form_dc_;
    std::vector<gfx::Rect> staged_;
    bool unloaded_ = false;

    gfx::cBitmap m_Back;
    std::unique_ptr<gfx::cTile> m_Tile;
    SheetRef m_MachineSheet, m_BallSheet, m_NumbersSheet, m_MoneySheet, m_LuckySheet,
        m_HighlightSheet, m_WinSheet, m_GameOverSheet, m_ChosenSheet, m_AppLogoSheet, m_OddsSheet,
        m_LogoSheet;
    std::array<SheetRef, 6> m_PrizeSheets;  // 1, 5, 50, 2000, 100k, 1 million dollars
    SpriteRef m_Machine, m_Win, m_GameOver, m_ChosenDigit, m_AppLogo, m_Odds, m_Logo;
    std::vector<SpriteRef> m_Balls;  // 0 To m_MaxNumber
    std::array<SpriteRef, 6> m_GameDigits;
    std::array<SpriteRef, 8> m_MoneyDigits;
    std::array<SpriteRef, 13> m_LuckyDigits;
    std::array<SpriteRef, 7> m_Highlights;
    std::array<std::array<SpriteRef, 3>, 6> m_Prizes;  // m_Prize1 ... m_Prize1Mil, 0 To 2

    int32_t m_ScreenWidth = 0;
    int32_t m_ScreenHeight = 0;
    bool m_BannersMoving = false;
    std::vector<AnimStep> m_BallAnim;
    std::array<AnimStep, 3> m_PrizeAnim{};
    int32_t m_DrumLeft = 0, m_DrumTop = 0, m_DrumRight = 0, m_DrumBottom = 0;

    // The last pointer position (twips, held in 32 bits so that large screens fit) and the
    // window of counted moves.
    int32_t m_LastMouseX = 0;
    int32_t m_LastMouseY = 0;
    int32_t m_MoveStart = 0;

    int64_t frames_ = 0;
    bool playing_ = false;  // the frame loop has started
};

}  // namespace game
