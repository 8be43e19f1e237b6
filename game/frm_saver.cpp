// The game form's set-up, its window, its input and the statistics a run leaves behind.
#include "game/frm_saver.h"

#include <cmath>

#include "game/scene_layout.h"
#include "host/maker_site.h"
#include "host/screen_saver.h"
#include "host/settings_file.h"
#include "lang/conversions.h"
#include "lang/runtime_error.h"

namespace game {

bool g_PlayWinSound = false;
bool g_PlayPickSound = false;
int16_t g_MoveCount = 0;

namespace {

constexpr gfx::COLORREF kTransparentGreen = gfx::RGB(0, 255, 0);

[[noreturn]] void Fail(const char* what) {
    throw vb::RuntimeError(vb::ErrorCode::InvalidCall, what);
}

}  // namespace

ScreenSize ScreenPixels(platform::Platform& system) {
    return {vb::IntDiv(system.ScreenWidthTwips(), system.TwipsPerPixelX()),
            vb::IntDiv(system.ScreenHeightTwips(), system.TwipsPerPixelY())};
}

std::string MissingFilesMessage() {
    return std::string(
               "One or more files are missing from application. Please download and re-install "
               "the software from ") +
           host::kMakerHost;
}

frmSaver::frmSaver(Randomizer random) : random_(std::move(random)), rules_(random_) {
    staged_.reserve(512);
}

frmSaver::~frmSaver() = default;

void frmSaver::Form_Load() {
    try {
        SetUpScene();
    } catch (const std::exception&) {
        host::ShowErrorAndEnd(MissingFilesMessage());
        return;
    }
    Show();
    GameLoop();
}

void frmSaver::SetUpScene() {
    platform::Platform& system = platform::Current();

    // 1. The form covers the screen.
    const ScreenSize screen = ScreenPixels(system);
    const int32_t SW = screen.width;
    const int32_t SH = screen.height;
    m_ScreenWidth = SW;
    m_ScreenHeight = SH;
    window_ = system.CreateGameWindow(*this);
    if (!window_) {
        Fail("no window");
    }
    form_surface_ = std::make_shared<gfx::Bitmap>(window_->Pixels(), window_->Width(),
                                                  window_->Height(), window_->Stride());
    form_dc_ = std::make_unique<gfx::DC>();
    form_dc_->SelectObject(form_surface_);
    form_dc_->SetDamageList(&staged_);

    // 2. The settings the set-up needs, as stored.
    const std::string settings = host::SettingsFilePath();
    host::ReadSetting("sound", "soundWin", host::g_SoundWin, settings);
    host::ReadSetting("sound", "soundPick", host::g_SoundPick, settings);
    host::ReadSetting("max", "max", host::g_MaxText, settings);
    host::ReadSetting("money", "money", host::g_MoneyText, settings);

    // 3. The wallpaper must be there under exactly its name.
    const std::string data = host::DataFolder();
    if (system.FindFile(data, "fwbackground.bmp") != "fwbackground.bmp") {
        Fail("wallpaper missing");
    }

    // 4, 5. The back buffer, tiled with the wallpaper.
    m_Tile = std::make_unique<gfx::cTile>();
    m_Tile->Initialise(this);
    m_Tile->Filename(data + "fwbackground.bmp");
    // The back buffer lives in the window's own memory where sizes agree: staging a
    // rectangle then needs no copy, and the window shows the same pixels.
    if (window_->Width() == SW && window_->Height() == SH) {
        m_Back.CreateOver(window_->Pixels(), SW, SH, window_->Stride());
    } else {
        m_Back.CreateAtSize(SW, SH);
    }
    if (m_Back.hDC() == nullptr) {
        Fail("no back buffer");
    }
    gfx::DC& back = *m_Back.hDC();
    m_Tile->TileDC(back, SW, SH);

    // 6, 7. The game's numbers and counters.
    const int32_t money = vb::CLng(vb::CDbl(host::g_MoneyText));
    const int16_t max_number = vb::CInt(vb::CDbl(host::g_MaxText));
    if (max_number < 0) {
        throw vb::RuntimeError(vb::ErrorCode::SubscriptOutOfRange, "Subscript out of range");
    }
    m_BannersMoving = false;
    m_PrizeAnim[1] = m_PrizeAnim[2] = AnimStep{7, 1};
    m_Balls.clear();
    m_Balls.resize(static_cast<size_t>(max_number) + 1);
    m_BallAnim.assign(static_cast<size_t>(max_number) + 1, AnimStep{});

    // 8. The machine, centred; its corner is the origin of everything that follows.
    LoadSheet(m_MachineSheet, data + "machine.bmp", 1, 1, kTransparentGreen);
    MakeSprite(m_MachineSheet, m_Machine);
    const int32_t machine_x = vb::CLng((SW - m_Machine->Width()) / 2.0);
    const int32_t machine_y = vb::CLng((SH - m_Machine->Height()) / 2.0);
    m_Machine->TransparentDraw(back, machine_x, machine_y, 1, false);
    m_Machine->X(machine_x);
    m_Machine->Y(machine_y);
    m_DrumLeft = vb::AddLng(MX(), layout::kDrumLeft);
    m_DrumTop = vb::AddLng(MY(), layout::kDrumTop);
    m_DrumRight = vb::AddLng(MX(), layout::kDrumRight);
    m_DrumBottom = vb::AddLng(MY(), layout::kDrumBottom);

    // 9. The balls: 1 to 25 start in the machine, stacked at the screen's centre. The counter
    // is 16 bits wide: with a highest ball of 32767 its step past the last ball overflows,
    // which fails the set-up like any other number out of range.
    for (int16_t n = 1; n <= max_number; n = vb::AddInt(n, 1)) {
        LoadSheet(m_BallSheet, data + std::to_string(n) + ".bmp", 1, 1, kTransparentGreen);
        SpriteRef& ball = m_Balls[static_cast<size_t>(n)];
        MakeSprite(m_BallSheet, ball);
        ball->Cell(1);
        if (n <= layout::kDrumBalls) {
            ball->XDir(RandomNumber(random_, 0, 11));
            ball->YDir(RandomNumber(random_, 0, 11));
            ball->Active(true);
            CentreSprite(*ball, SW, SH);
        } else {
            ball->XDir(0);
            ball->YDir(0);
            ball->Active(false);
            HideSprite(*ball);
        }
        m_BallAnim[static_cast<size_t>(n)] = AnimStep{1, 1};
    }

    // 10. The games counter: the units at the right, each further digit to its left.
    LoadSheet(m_NumbersSheet, data + "numbers.bmp", 10, 1, kTransparentGreen);
    for (int i = 1; i <= 5; ++i) {
        MakeSprite(m_NumbersSheet, m_GameDigits[i]);
        m_GameDigits[i]->Active(true);
        m_GameDigits[i]->Cell(0);
        m_GameDigits[i]->X(i == 1 ? MX() + layout::kCounterUnitsX
                                  : m_GameDigits[i - 1]->X() - m_GameDigits[i]->Width());
        m_GameDigits[i]->Y(MY() + layout::kCounterY);
    }

    // 11. The pot display.
    LoadSheet(m_MoneySheet, data + "money.bmp", 10, 1, kTransparentGreen);
    for (int i = 1; i <= 7; ++i) {
        MakeSprite(m_MoneySheet, m_MoneyDigits[i]);
        m_MoneyDigits[i]->Active(true);
        m_MoneyDigits[i]->Cell(1);
        m_MoneyDigits[i]->Y(MY() + layout::kMoneyY);
        m_MoneyDigits[i]->X(MX() + layout::kMoneyX[i - 1]);
    }

    // 12. The lucky numbers: odd sprites the tens, even sprites the units.
    LoadSheet(m_LuckySheet, data + "pickedballs.bmp", 10, 1, kTransparentGreen);
    for (int i = 1; i <= 12; ++i) {
        MakeSprite(m_LuckySheet, m_LuckyDigits[i]);
        m_LuckyDigits[i]->Active(true);
        m_LuckyDigits[i]->Cell(1);
        m_LuckyDigits[i]->Y(MY() + layout::kLuckyY);
        m_LuckyDigits[i]->X(MX() + layout::kDigitPairX[(i - 1) / 2] +
                            ((i - 1) % 2) * layout::kSmallDigitStep);
    }

    // 13. The highlights, hidden until a match.
    LoadSheet(m_HighlightSheet, data + "highlight.bmp", 1, 1, kTransparentGreen);
    for (int i = 1; i <= 6; ++i) {
        MakeSprite(m_HighlightSheet, m_Highlights[i]);
        m_Highlights[i]->Active(true);
        m_Highlights[i]->Cell(1);
        HideSprite(*m_Highlights[i]);
    }

    // 14, 15. The two signs, unlit.
    LoadSheet(m_WinSheet, data + "win.bmp", 2, 1, kTransparentGreen);
    MakeSprite(m_WinSheet, m_Win);
    m_Win->X(MX() + layout::kWinX);
    m_Win->Y(MY() + layout::kSignY);
    m_Win->Active(true);
    m_Win->Cell(1);
    LoadSheet(m_GameOverSheet, data + "gameover.bmp", 2, 1, kTransparentGreen);
    MakeSprite(m_GameOverSheet, m_GameOver);
    m_GameOver->X(MX() + layout::kGameOverRight - m_GameOver->Width());
    m_GameOver->Y(MY() + layout::kSignY);
    m_GameOver->Active(true);
    m_GameOver->Cell(1);

    // 16. The prize pictures, two of each, waiting beside the pot display.
    static const char* const kPrizeFiles[6] = {"1dollar.bmp",     "5dollars.bmp",
                                               "50dollars.bmp",   "2000dollars.bmp",
                                               "100kdollars.bmp", "1mildollars.bmp"};
    for (int p = 0; p < 6; ++p) {
        LoadSheet(m_PrizeSheets[static_cast<size_t>(p)], data + kPrizeFiles[p], 20, 1,
                  kTransparentGreen);
    }
    for (int k = 1; k <= 2; ++k) {
        for (int p = 0; p < 6; ++p) {
            SpriteRef& prize = m_Prizes[static_cast<size_t>(p)][static_cast<size_t>(k)];
            MakeSprite(m_PrizeSheets[static_cast<size_t>(p)], prize);
            if (k == 1) {
                prize->X(MX() + layout::kPrizeRightX);
                prize->XDir(1);
            } else {
                prize->XDir(-1);
            }
            prize->Y(MY() + layout::kPrizeY);
            prize->YDir(0);
            prize->Active(false);
            prize->Cell(0);
        }
    }

    // 17-19. The player's numbers, stamped into the back buffer.
    LoadSheet(m_ChosenSheet, data + "pickedballs.bmp", 10, 1, kTransparentGreen);
    MakeSprite(m_ChosenSheet, m_ChosenDigit);
    for (int i = 1; i <= 6; ++i) {
        host::ReadSetting("balls", host::kNumberKeys[i - 1], host::BallText(i), settings);
    }
    std::vector<int16_t> chosen;
    for (int i = 1; i <= 6; ++i) {
        chosen.push_back(vb::CInt(vb::Int(vb::CDbl(host::BallText(i)))));
    }
    rules_.SetUp(money, max_number, chosen);
    for (int i = 1; i <= 6; ++i) {
        const int32_t x = MX() + layout::kDigitPairX[i - 1];
        DrawChosenNumber(host::BallText(i), vb::CInt(x), vb::CInt(MY() + layout::kChosenY),
                         vb::CInt(x + layout::kSmallDigitStep), vb::CInt(MY() + layout::kChosenY));
    }

    // 20. The banners along the top edge, still until the opening pause is over.
    LoadSheet(m_AppLogoSheet, data + "applogo.bmp", 1, 1, kTransparentGreen);
    MakeSprite(m_AppLogoSheet, m_AppLogo);
    m_AppLogo->Active(true);
    m_AppLogo->Cell(1);
    m_AppLogo->XDir(-1);
    m_AppLogo->YDir(0);
    m_AppLogo->X(0);
    m_AppLogo->Y(layout::kBannerY);
    LoadSheet(m_OddsSheet, data + "odds.bmp", 1, 1, kTransparentGreen);
    MakeSprite(m_OddsSheet, m_Odds);
    m_Odds->Active(true);
    m_Odds->Cell(1);
    m_Odds->XDir(1);
    m_Odds->YDir(0);
    m_Odds->X(SW - m_Odds->Width());
    m_Odds->Y(layout::kBannerY);

    // 21. The corner logo, drawn once into the back buffer.
    LoadSheet(m_LogoSheet, data + "logo.bmp", 1, 1, kTransparentGreen);
    MakeSprite(m_LogoSheet, m_Logo);
    m_Logo->TransparentDraw(back, SW - m_Logo->Width(), SH - m_Logo->Height(), 1, false);

    // 22. The desktop in screen-saver state.
    host::EnableSystemKeys(false);
    host::SetTopMost(true);
    host::HideTaskBar(true);

    // 23. Sounds: only with an output, and only a switch of exactly "1".
    if (host::g_HasSound) {
        if (host::g_SoundWin == "1") {
            host::g_SoundOn = true;
            g_PlayWinSound = true;
        }
        if (host::g_SoundPick == "1") {
            host::g_SoundOn = true;
            g_PlayPickSound = true;
        }
    }
}

void frmSaver::Show() {
    if (window_ && !unloaded_) {
        window_->Show();
    }
}

void frmSaver::Unload() {
    unloaded_ = true;
    if (window_) {
        window_->Hide();
    }
}

int64_t frmSaver::hWnd() const {
    return window_ ? window_->Handle() : 0;
}

// --- Timer, input and statistics ---

void frmSaver::TimerDisplay_Timer() {
    rules_.Tick();
}

void frmSaver::Form_KeyDown() {
    EndRun();
}

void frmSaver::Terminate() {
    if (playing_) {
        EndRun();
    } else if (!host::ProcessEnding()) {
        platform::Current().EndProcess();
    }
}

void frmSaver::Form_MouseDown() {
    EndRun();
}

void frmSaver::EndRun() {
    // Input that queued behind the one that ended the run changes nothing more.
    if (host::ProcessEnding() || unloaded_) {
        return;
    }
    SaveStatistics();
    host::EndSaver();
}

void frmSaver::Form_MouseMove(float x, float y) {
    if (host::ProcessEnding() || unloaded_) {
        return;
    }
    const float dx = std::fabs(x - static_cast<float>(m_LastMouseX));
    const float dy = std::fabs(y - static_cast<float>(m_LastMouseY));
    const bool moved = (dx > 3 || dy > 3) && m_LastMouseX > 0 && m_LastMouseY > 0;
    m_LastMouseX = vb::CLng(x);
    m_LastMouseY = vb::CLng(y);
    if (moved) {
        CountMouseMove();
    }
}

void frmSaver::CountMouseMove() {
    g_MoveCount = static_cast<int16_t>(g_MoveCount + 1);
    if (g_MoveCount == 5) {
        SaveStatistics();
        host::EndSaver();
        return;
    }
    const double now = platform::Current().SecondsSinceMidnight();
    if (m_MoveStart == 0) {
        m_MoveStart = vb::CLng(now);
    } else if (now - m_MoveStart > 2) {
        m_MoveStart = 0;
        g_MoveCount = 0;
    }
}

void frmSaver::SaveStatistics() {
    host::g_MoneyText = vb::Str(rules_.Money());
    host::WriteSetting("money", "money", host::g_MoneyText);
    for (int rank = 1; rank <= 6; ++rank) {
        host::WriteSetting("lucky", host::kNumberKeys[rank - 1],
                           rules_.Lucky()[static_cast<size_t>(rank - 1)]);
    }
    host::WriteSetting("lucky", "games", vb::CStr(rules_.Games()));
}

}  // namespace game
