// The game form's set-up, its window, its input and the statistics a run leaves behind.
#include "game/game.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "game/scene_layout.h"
#include "host/display_scale.h"
#include "host/maker_site.h"
#include "host/screen_saver.h"
#include "host/settings_file.h"
#include "lang/conversions.h"
#include "lang/runtime_error.h"

namespace game {

namespace {

[[noreturn]] void Fail(const char* what) {
    throw vb::RuntimeError(vb::ErrorCode::InvalidCall, what);
}

// The folder of the pictures at `scale`; the data folder itself, and scale 1, where the larger
// pictures are missing (an older data folder).
std::string PicturesAt(platform::Platform& system, const std::string& data, int32_t& scale) {
    const std::string folder = data + layout::kScaleFolders[scale];
    if (scale > 1 && system.FindFile(folder, "fwbackground.bmp") != "fwbackground.bmp") {
        scale = 1;
        return data;
    }
    return folder;
}

}  // namespace

ScreenSize ScreenPixels(platform::Platform& system) {
    return {vb::IntDiv(system.ScreenWidthTwips(), system.TwipsPerPixelX()),
            vb::IntDiv(system.ScreenHeightTwips(), system.TwipsPerPixelY())};
}

ScreenSize Game::SceneSize() const {
    // Units that cover every pixel of the screen.
    const ScreenSize pixels = ScreenPixels(platform::Current());
    return {(pixels.width + m_Scale - 1) / m_Scale, (pixels.height + m_Scale - 1) / m_Scale};
}

std::string MissingFilesMessage() {
    return std::string(
               "One or more files are missing from application. Please download and re-install "
               "the software from ") +
           host::kMakerHost;
}

Game::Game(Randomizer random) : m_Random(std::move(random)), m_Rules(m_Random) {
    m_Staged.reserve(512);
}

Game::~Game() = default;

void Game::OnLoad() {
    try {
        SetUpScene();
    } catch (const std::exception&) {
        host::ShowErrorAndEnd(MissingFilesMessage());
        return;
    }
    Show();
    GameLoop();
}

void Game::SetUpScene() {
    platform::Platform& system = platform::Current();

    // The form covers the screen.
    const ScreenSize screen = ScreenPixels(system);
    m_Window = system.CreateGameWindow(*this);
    if (!m_Window) {
        Fail("no window");
    }
    m_FormSurface = std::make_shared<gfx::Bitmap>(m_Window->Pixels(), m_Window->Width(),
                                                  m_Window->Height(), m_Window->Stride());
    m_FormDC = std::make_unique<gfx::DC>();
    m_FormDC->SelectObject(m_FormSurface);
    m_FormDC->SetDamageList(&m_Staged);

    // The settings the set-up needs, as stored.
    const std::string settings = host::SettingsFilePath();
    host::ReadSetting("sound", "soundWin", m_Settings.sound_win, settings);
    host::ReadSetting("sound", "soundPick", m_Settings.sound_pick, settings);
    host::ReadSetting("max", "max", m_Settings.max, settings);
    host::ReadSetting("money", "money", m_Settings.money, settings);
    host::ReadSetting("display", "scale", m_Settings.display_scale, settings);

    // The wallpaper must be there under exactly its name.
    const std::string data = host::DataFolder();
    if (system.FindFile(data, "fwbackground.bmp") != "fwbackground.bmp") {
        Fail("wallpaper missing");
    }

    // The scale of the scene: everything is laid out and moves in units of the screen at
    // scale 1, and each unit covers scale x scale pixels. The other monitors' wallpaper
    // follows the same rule, each by its own size.
    int32_t scale = host::FittedDisplayScale(screen.width, screen.height, m_Settings.display_scale,
                                             layout::kMachineWidth, layout::kMachineHeight);
    if (scale != host::DisplayScale(screen.width, screen.height, m_Settings.display_scale)) {
        std::fprintf(stderr,
                     "grindle: the scale %s of [display] does not fit a screen of %d x %d: "
                     "scale %d is used\n",
                     m_Settings.display_scale.c_str(), screen.width, screen.height, scale);
    }
    const std::string pictures = PicturesAt(system, data, scale);
    m_Window->CoverOtherScreens([&](int32_t width, int32_t height) {
        int32_t cover_scale = host::DisplayScale(width, height, m_Settings.display_scale);
        return PicturesAt(system, data, cover_scale) + "fwbackground.bmp";
    });
    m_Scale = scale;
    m_FormSurface->SetScale(scale);
    const ScreenSize units = SceneSize();
    m_ScreenWidth = units.width;
    m_ScreenHeight = units.height;

    // The back buffer, tiled with the wallpaper.
    m_Tile = std::make_unique<gfx::Tiler>();
    m_Tile->SetTarget(this);
    m_Tile->LoadPicture(pictures + "fwbackground.bmp", scale);
    // The back buffer lives in the window's own memory where sizes agree: staging a
    // rectangle then needs no copy, and the window shows the same pixels.
    if (m_Window->Width() == screen.width && m_Window->Height() == screen.height) {
        m_Back.CreateOver(m_Window->Pixels(), screen.width, screen.height, m_Window->Stride(),
                          scale);
    } else {
        m_Back.CreateAtSize(units.width, units.height, scale);
    }
    if (m_Back.dc() == nullptr) {
        Fail("no back buffer");
    }
    gfx::DC& back = *m_Back.dc();
    m_Tile->Tile(back, units.width, units.height);

    // The pot, the highest ball and the player's numbers.
    const int32_t money = vb::CLng(vb::CDbl(m_Settings.money));
    const int16_t max_number = vb::CInt(vb::CDbl(m_Settings.max));
    if (max_number < 0) {
        throw vb::RuntimeError(vb::ErrorCode::SubscriptOutOfRange, "Subscript out of range");
    }
    m_BannersMoving = false;
    for (size_t i = 0; i < m_Settings.balls.size(); ++i) {
        host::ReadSetting("balls", host::kNumberKeys[i], m_Settings.balls[i], settings);
    }
    std::vector<int16_t> chosen;
    for (const std::string& ball : m_Settings.balls) {
        chosen.push_back(vb::CInt(vb::Int(vb::CDbl(ball))));
    }
    m_Rules.SetUp(money, max_number, chosen);

    // The sprites, and the machine, the player's numbers and the logo in the back buffer.
    m_Scene.Build(GameSceneRows(max_number), pictures, units.width, units.height, m_Settings.balls,
                  m_Random, back);
    m_Scene.TrackWrites(back);

    // The desktop in screen-saver state.
    host::EnableSystemKeys(false);
    host::SetTopMost(true);
    host::HideTaskBar(true);

    // Sounds: only with an output, and only a switch of exactly "1".
    if (host::g_HasSound) {
        if (m_Settings.sound_win == "1") {
            host::g_SoundOn = true;
            m_PlayWinSound = true;
        }
        if (m_Settings.sound_pick == "1") {
            host::g_SoundOn = true;
            m_PlayPickSound = true;
        }
    }
    // The clips are read now, not in the frame that first plays one.
    if (m_PlayWinSound) {
        system.PrepareSound(SoundFile("won"));
    }
    if (m_PlayPickSound) {
        system.PrepareSound(SoundFile("pickedball"));
    }
}

void Game::Show() {
    if (m_Window && !m_Unloaded) {
        m_Window->Show();
    }
}

void Game::Unload() {
    m_Unloaded = true;
    if (m_Window) {
        m_Window->Hide();
    }
}

int64_t Game::WindowHandle() const {
    return m_Window ? m_Window->Handle() : 0;
}

// --- Timer, input and statistics ---

void Game::OnClockTick() {
    m_Rules.Tick();
}

void Game::OnKeyDown() {
    EndRun();
}

void Game::Terminate() {
    if (m_Playing) {
        EndRun();
    } else if (!host::ProcessEnding()) {
        platform::Current().EndProcess();
    }
}

void Game::OnMouseDown() {
    EndRun();
}

void Game::EndRun() {
    // Input that queued behind the one that ended the run changes nothing more.
    if (host::ProcessEnding() || m_Unloaded) {
        return;
    }
    SaveStatistics();
    host::EndSaver();
}

void Game::OnMouseMove(float x, float y) {
    if (host::ProcessEnding() || m_Unloaded) {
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

void Game::CountMouseMove() {
    m_MoveCount = static_cast<int16_t>(m_MoveCount + 1);
    if (m_MoveCount == 5) {
        SaveStatistics();
        host::EndSaver();
        return;
    }
    const double now = platform::Current().SecondsSinceMidnight();
    if (m_MoveStart == 0) {
        m_MoveStart = vb::CLng(now);
    } else if (now - m_MoveStart > 2) {
        m_MoveStart = 0;
        m_MoveCount = 0;
    }
}

void Game::SaveStatistics() {
    m_Settings.money = vb::Str(m_Rules.Money());
    host::WriteSetting("money", "money", m_Settings.money);
    for (int rank = 1; rank <= 6; ++rank) {
        host::WriteSetting("lucky", host::kNumberKeys[rank - 1],
                           m_Rules.Lucky()[static_cast<size_t>(rank - 1)]);
    }
    host::WriteSetting("lucky", "games", vb::CStr(m_Rules.Games()));
}

}  // namespace game
