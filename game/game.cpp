// The game form's set-up, its window, its input and the statistics a run leaves behind.
#include "game/game.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "conversions/conversions.h"
#include "conversions/runtime_error.h"
#include "game/display_scale.h"
#include "game/scene_layout.h"
#include "settings/maker_site.h"
#include "settings/settings_file.h"

namespace game {

namespace {

[[noreturn]] void Fail(const char* what) {
    throw conv::RuntimeError(conv::ErrorCode::kInvalidCall, what);
}

// The folder of the pictures at `scale`; the data folder itself, and scale 1, where the larger
// pictures are missing (an older data folder).
std::string PicturesAt(platform::Files& files, const std::string& data, int32_t& scale) {
    const std::string folder = data + layout::kScaleFolders[scale];
    if (scale > 1 && files.FindFile(folder, "fwbackground.bmp") != "fwbackground.bmp") {
        scale = 1;
        return data;
    }
    return folder;
}

}  // namespace

ScreenSize ScreenPixels(platform::Screen& screen) {
    return {screen.ScreenWidth(), screen.ScreenHeight()};
}

ScreenSize Game::SceneSize() const {
    // Units that cover every pixel of the screen.
    const ScreenSize pixels = ScreenPixels(system_);
    return {(pixels.width + scale_ - 1) / scale_, (pixels.height + scale_ - 1) / scale_};
}

std::string MissingFilesMessage() {
    return std::string(
               "One or more files are missing from application. Please download and re-install "
               "the software from ") +
           config::kMakerHost;
}

Game::Game(platform::Platform& system, RunOwner& owner, Randomizer random)
    : system_(system),
      owner_(owner),
      settings_file_(system),
      random_(std::move(random)),
      rules_(random_) {
    staged_.reserve(512);
}

Game::~Game() = default;

void Game::OnLoad() {
    try {
        SetUpScene();
    } catch (const std::exception&) {
        owner_.EndRunWithError(MissingFilesMessage());
        return;
    }
    Show();
    GameLoop();
}

void Game::SetUpScene() {
    const ScreenSize screen = ScreenPixels(system_);
    OpenWindow();
    const std::string settings = settings_file_.SettingsFilePath();
    ReadSetUpSettings(settings);

    // The wallpaper must be there under exactly its name.
    const std::string data = settings_file_.DataFolder();
    if (system_.FindFile(data, "fwbackground.bmp") != "fwbackground.bmp") {
        Fail("wallpaper missing");
    }
    const std::string pictures = ChooseScale(screen, data);
    gfx::DrawingContext& back = MakeBackBuffer(screen, pictures);
    const int16_t max_number = SetUpRules(settings);

    // The sprites, and the machine, the player's numbers and the logo in the back buffer.
    scene_.Build(GameSceneRows(max_number), pictures, screen_width_, screen_height_,
                 settings_.balls, random_, back);
    scene_.TrackWrites(back);

    // The desktop in screen-saver state.
    system_.EnterRunState(WindowHandle());

    SetUpSounds();
}

void Game::OpenWindow() {
    // The form covers the screen.
    window_ = system_.CreateGameWindow(*this);
    if (!window_) {
        Fail("no window");
    }
    form_surface_ = std::make_shared<gfx::Bitmap>(window_->Pixels(), window_->Width(),
                                                  window_->Height(), window_->Stride());
    form_dc_ = std::make_unique<gfx::DrawingContext>();
    form_dc_->Select(form_surface_);
    form_dc_->SetDamageList(&staged_);
}

void Game::ReadSetUpSettings(const std::string& settings) {
    // The settings the set-up needs, as stored; the player's numbers come with the rules.
    settings_file_.ReadSetting("sound", "soundWin", settings_.sound_win, settings);
    settings_file_.ReadSetting("sound", "soundPick", settings_.sound_pick, settings);
    settings_file_.ReadSetting("max", "max", settings_.max, settings);
    settings_file_.ReadSetting("money", "money", settings_.money, settings);
    settings_file_.ReadSetting("display", "scale", settings_.display_scale, settings);
}

std::string Game::ChooseScale(const ScreenSize& screen, const std::string& data) {
    // The scale of the scene: everything is laid out and moves in units of the screen at
    // scale 1, and each unit covers scale x scale pixels. The other monitors' wallpaper
    // follows the same rule, each by its own size.
    int32_t scale = FittedDisplayScale(screen.width, screen.height, settings_.display_scale,
                                       layout::kMachineWidth, layout::kMachineHeight);
    if (scale != DisplayScale(screen.width, screen.height, settings_.display_scale)) {
        std::fprintf(stderr,
                     "grindle: the scale %s of [display] does not fit a screen of %d x %d: "
                     "scale %d is used\n",
                     settings_.display_scale.c_str(), screen.width, screen.height, scale);
    }
    const std::string pictures = PicturesAt(system_, data, scale);
    window_->CoverOtherScreens([&](int32_t width, int32_t height) {
        int32_t cover_scale = DisplayScale(width, height, settings_.display_scale);
        return PicturesAt(system_, data, cover_scale) + "fwbackground.bmp";
    });
    scale_ = scale;
    form_surface_->SetScale(scale);
    const ScreenSize units = SceneSize();
    screen_width_ = units.width;
    screen_height_ = units.height;
    return pictures;
}

gfx::DrawingContext& Game::MakeBackBuffer(const ScreenSize& screen, const std::string& pictures) {
    // The back buffer, tiled with the wallpaper.
    tile_ = std::make_unique<gfx::Tiler>();
    tile_->SetTarget(this);
    tile_->LoadPicture(pictures + "fwbackground.bmp", scale_);
    // The back buffer lives in the window's own memory where sizes agree: staging a
    // rectangle then needs no copy, and the window shows the same pixels.
    if (window_->Width() == screen.width && window_->Height() == screen.height) {
        back_.CreateOver(window_->Pixels(), screen.width, screen.height, window_->Stride(), scale_);
    } else {
        back_.CreateAtSize(screen_width_, screen_height_, scale_);
    }
    if (back_.dc() == nullptr) {
        Fail("no back buffer");
    }
    gfx::DrawingContext& back = *back_.dc();
    tile_->Tile(back, screen_width_, screen_height_);
    return back;
}

int16_t Game::SetUpRules(const std::string& settings) {
    // The pot, the highest ball and the player's numbers.
    const int32_t money = conv::CLng(conv::CDbl(settings_.money));
    const int16_t max_number = conv::CInt(conv::CDbl(settings_.max));
    if (max_number < 0) {
        throw conv::RuntimeError(conv::ErrorCode::kSubscriptOutOfRange, "Subscript out of range");
    }
    banners_moving_ = false;
    for (size_t i = 0; i < settings_.balls.size(); ++i) {
        settings_file_.ReadSetting("balls", config::kNumberKeys[i], settings_.balls[i], settings);
    }
    std::vector<int16_t> chosen;
    for (const std::string& ball : settings_.balls) {
        chosen.push_back(conv::CInt(conv::Int(conv::CDbl(ball))));
    }
    rules_.SetUp(money, max_number, chosen);
    return max_number;
}

void Game::SetUpSounds() {
    // Sounds: only with an output, and only a switch of exactly "1".
    if (std::clamp(system_.SoundDeviceCount(), -32768, 32767) >= 1) {
        if (settings_.sound_win == "1") {
            sound_on_ = true;
            play_win_sound_ = true;
        }
        if (settings_.sound_pick == "1") {
            sound_on_ = true;
            play_pick_sound_ = true;
        }
    }
    // The clips are read now, not in the frame that first plays one.
    if (play_win_sound_) {
        system_.PrepareClip(SoundFile("won"));
    }
    if (play_pick_sound_) {
        system_.PrepareClip(SoundFile("pickedball"));
    }
}

void Game::Show() {
    if (window_ && !unloaded_) {
        window_->Show();
    }
}

void Game::Unload() {
    unloaded_ = true;
    if (window_) {
        window_->Hide();
    }
    if (sound_on_) {
        system_.StopClip();
    }
}

int64_t Game::WindowHandle() const {
    return window_ ? window_->Handle() : 0;
}

// --- Timer, input and statistics ---

void Game::OnClockTick() {
    rules_.Tick();
}

void Game::OnKeyDown() {
    EndRun();
}

void Game::Terminate() {
    if (playing_) {
        EndRun();
    } else if (!system_.ProcessEnding()) {
        system_.EndProcess();
    }
}

void Game::OnMouseDown() {
    EndRun();
}

void Game::EndRun() {
    // Input that queued behind the one that ended the run changes nothing more.
    if (system_.ProcessEnding() || unloaded_) {
        return;
    }
    SaveStatistics();
    owner_.EndRun();
}

void Game::OnMouseMove(float x, float y) {
    if (system_.ProcessEnding() || unloaded_) {
        return;
    }
    const float dx = std::fabs(x - static_cast<float>(last_mouse_x_));
    const float dy = std::fabs(y - static_cast<float>(last_mouse_y_));
    const bool moved = (dx > 3 || dy > 3) && last_mouse_x_ > 0 && last_mouse_y_ > 0;
    last_mouse_x_ = conv::CLng(x);
    last_mouse_y_ = conv::CLng(y);
    if (moved) {
        CountMouseMove();
    }
}

void Game::CountMouseMove() {
    move_count_ = static_cast<int16_t>(move_count_ + 1);
    if (move_count_ == 5) {
        SaveStatistics();
        owner_.EndRun();
        return;
    }
    const double now = system_.SecondsSinceMidnight();
    if (move_start_ == 0) {
        move_start_ = conv::CLng(now);
    } else if (now - move_start_ > 2) {
        move_start_ = 0;
        move_count_ = 0;
    }
}

void Game::SaveStatistics() {
    settings_.money = conv::Str(rules_.Money());
    settings_file_.WriteSetting("money", "money", settings_.money);
    for (int rank = 1; rank <= 6; ++rank) {
        settings_file_.WriteSetting("lucky", config::kNumberKeys[rank - 1],
                                    rules_.Lucky()[static_cast<size_t>(rank - 1)]);
    }
    settings_file_.WriteSetting("lucky", "games", conv::CStr(rules_.Games()));
}

}  // namespace game
