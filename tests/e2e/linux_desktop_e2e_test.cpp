// Grindle at home on a Linux desktop, end to end: installed under a prefix, played as an
// XScreenSaver hack inside a window made here, ended by SIGTERM; on two monitors; from a
// program folder its user cannot write; against another user's lock; and with nowhere to
// write its settings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QImage>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/e2e/process.h"
#include "tests/support/temp_folder.h"
// Xlib last: its macros clash with Qt's and GoogleTest's names.
#include "tests/e2e/x_display.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing_support::ReadWholeFile;

const char* const kFirstSettings =
    "[balls]\none=7\ntwo=12\nthree=19\nfour=28\nfive=34\nsix=45\n[max]\nmax=59\n"
    "[money]\nmoney=10000\n[sound]\nsoundWin=0\nsoundPick=0\n[applic]\nappcurrent=0\n"
    "appalert=10\nappdisplay=1\n";

// A virtual X server of the test's own, with the screens it asks for. The server picks a
// display number that no other server on the machine uses and tells it through a pipe, so
// that test runs side by side never share a server.
class OwnXServer {
  public:
    explicit OwnXServer(const std::vector<std::string>& screens) {
        int number_pipe[2] = {-1, -1};
        if (::pipe(number_pipe) != 0) {
            return;
        }
        std::vector<std::string> args = {"-displayfd", std::to_string(number_pipe[1]), "-ac",
                                         "-nolisten", "tcp"};
        for (size_t i = 0; i < screens.size(); ++i) {
            args.insert(args.end(), {"-screen", std::to_string(i), screens[i]});
        }
        server_ = std::make_unique<e2e::Process>("/usr/bin/Xvfb", args);
        ::close(number_pipe[1]);
        // The number arrives once the server listens: a line such as "3\n".
        std::string number;
        pollfd ready{number_pipe[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, 10000) == 1 && ::read(number_pipe[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(number_pipe[0]);
        if (number.empty()) {
            return;
        }
        display_ = ":" + number;
        connection_ = e2e::OpenDisplay(display_.c_str(), 5s);
    }
    ~OwnXServer() {
        if (connection_ != nullptr) {
            XCloseDisplay(connection_);
        }
    }
    Display* connection() const { return connection_; }
    const std::string& name() const { return display_; }

  private:
    std::string display_;
    std::unique_ptr<e2e::Process> server_;
    Display* connection_ = nullptr;
};

// Sends SIGTERM and returns how long the process took to end (or a very long time).
std::chrono::milliseconds Terminate(e2e::Process& process) {
    const auto start = std::chrono::steady_clock::now();
    ::kill(process.pid(), SIGTERM);
    if (process.Wait(5s) != 0) {
        return 1h;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

class InstalledGrindle : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        prefix_ = new testing_support::TempFolder;
        const std::string command = std::string(CMAKE_COMMAND) + " --install " + BUILD_DIR +
                                    " --prefix " + prefix_->path() + " > /dev/null";
        installed_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        delete prefix_;
        prefix_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(installed_);
        testing_support::WriteWholeFile(Path("lib/grindle/vexolottery.ini"), kFirstSettings);
    }
    static std::string Path(const std::string& tail) { return prefix_->File(tail); }

    static testing_support::TempFolder* prefix_;
    static bool installed_;
};

testing_support::TempFolder* InstalledGrindle::prefix_ = nullptr;
bool InstalledGrindle::installed_ = false;

TEST_F(InstalledGrindle, LaysOutTheProgramFolderCommandsAndDescriptions) {
    for (const char* file :
         {"lib/grindle/Grindle", "lib/grindle/GrindleEmail", "lib/grindle/vexolottery.ini",
          "lib/grindle/vexosoftware/lottery/machine.bmp",
          "lib/grindle/vexosoftware/lottery/won.wav", "share/xscreensaver/config/grindle.xml"}) {
        EXPECT_TRUE(fs::is_regular_file(Path(file))) << file;
    }
    for (const char* link : {"bin/grindle", "bin/grindle-settings"}) {
        EXPECT_TRUE(fs::is_symlink(Path(link))) << link;
        EXPECT_EQ(fs::canonical(Path(link)), fs::canonical(Path("lib/grindle/Grindle"))) << link;
    }
    const std::string desktop = ReadWholeFile(Path("share/applications/grindle-settings.desktop"));
    EXPECT_NE(desktop.find("Exec=grindle-settings\n"), std::string::npos);
    EXPECT_NE(desktop.find("Categories=Settings;DesktopSettings;\n"), std::string::npos);
    EXPECT_NE(ReadWholeFile(Path("share/xscreensaver/config/grindle.xml")).find("arg=\"-root\""),
              std::string::npos);
    // The idle watcher's autostart entry, under the prefix's own etc/.
    const std::string watch = ReadWholeFile(Path("etc/xdg/autostart/grindle-watch.desktop"));
    EXPECT_NE(watch.find("Exec=grindle --watch\n"), std::string::npos) << watch;
}

TEST_F(InstalledGrindle, PlaysInsideTheHacksWindowAndSavesOnSigterm) {
    OwnXServer x({"1024x768x24"});
    ASSERT_NE(x.connection(), nullptr);
    Display* display = x.connection();
    const ::Window window =
        e2e::MakeWindow(display, 0, 0, 640, 480, BlackPixel(display, DefaultScreen(display)));

    const QImage machine(
        QString::fromStdString(Path("lib/grindle/vexosoftware/lottery/machine.bmp")));
    std::ostringstream id;
    id << "0x" << std::hex << window;
    e2e::Process grindle(Path("bin/grindle"), {"-window-id", id.str()}, {"DISPLAY=" + x.name()});
    // The machine is centred in the window: (640 - 660) / 2 = -10, (480 - 620) / 2 = -70.
    // Two points of the drum's rim, where no ball ever flies (the banners cover the top).
    EXPECT_TRUE(e2e::WaitForPixel(display, window, 308 - 10, 514 - 70,
                                  machine.pixel(308, 514) & 0xFFFFFF, 3s));
    EXPECT_TRUE(e2e::WaitForPixel(display, window, 90 - 10, 296 - 70,
                                  machine.pixel(90, 296) & 0xFFFFFF, 1s));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(grindle.Running()) << "a hack never ends on its own";
    EXPECT_LT(Terminate(grindle), 1000ms);
    const std::string settings = ReadWholeFile(Path("lib/grindle/vexolottery.ini"));
    EXPECT_NE(settings.find("money= 10000\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("games=0\n"), std::string::npos) << settings;
}

// On a 3840 x 2160 screen the scene is drawn at scale 2: the machine's picture twice as large,
// centred, read back at three far-apart points of its rim and base where no ball flies; as a
// hack in a window of that size too; and at scale 1 when the settings file says so.
TEST_F(InstalledGrindle, OnAFourKScreenTheMachineIsTwiceAsLargeAndCentred) {
    OwnXServer x({"3840x2160x24"});
    ASSERT_NE(x.connection(), nullptr);
    Display* display = x.connection();
    struct Case {
        const char* how;
        const char* display_setting;
        int scale;
    };
    for (Case c : {Case{"/s", "", 2}, {"hack", "auto", 2}, {"/s", "1", 1}}) {
        std::string settings = kFirstSettings;
        if (*c.display_setting != '\0') {
            settings += std::string("[display]\nscale=") + c.display_setting + "\n";
        }
        testing_support::WriteWholeFile(Path("lib/grindle/vexolottery.ini"), settings);
        const std::string folder = c.scale == 1 ? "" : std::to_string(c.scale) + "x/";
        const QImage machine(QString::fromStdString(
            Path("lib/grindle/vexosoftware/lottery/" + folder + "machine.bmp")));
        ASSERT_EQ(machine.width(), 660 * c.scale);
        const int left = (3840 - machine.width()) / 2, top = (2160 - machine.height()) / 2;
        ::Window window = DefaultRootWindow(display);
        std::vector<std::string> args = {"/s"};
        if (std::string(c.how) == "hack") {
            window = e2e::MakeWindow(display, 0, 0, 3840, 2160,
                                     BlackPixel(display, DefaultScreen(display)));
            args = {"-window-id", std::to_string(window)};
        }
        e2e::Process grindle(Path("bin/grindle"), args, {"DISPLAY=" + x.name()});
        for (auto [mx, my] : {std::pair{308, 514}, {90, 296}, {300, 608}}) {
            const int px = mx * c.scale, py = my * c.scale;
            EXPECT_TRUE(e2e::WaitForPixel(display, window, left + px, top + py,
                                          machine.pixel(px, py) & 0xFFFFFF, 5s))
                << c.how << " [" << c.display_setting << "] at " << mx << ", " << my;
        }
        EXPECT_LT(Terminate(grindle), 1000ms) << c.how;
        if (window != DefaultRootWindow(display)) {
            XDestroyWindow(display, window);
            XSync(display, False);
        }
    }
}

TEST_F(InstalledGrindle, OnlyTheFirstOfSeveralHacksWritesTheSettings) {
    OwnXServer x({"1024x768x24"});
    ASSERT_NE(x.connection(), nullptr);
    Display* display = x.connection();
    std::vector<::Window> windows;
    for (int i = 0; i < 2; ++i) {
        windows.push_back(e2e::MakeWindow(display, i * 400, 0, 400, 300,
                                          BlackPixel(display, DefaultScreen(display))));
    }
    // XScreenSaver's way: -root with the window in XSCREENSAVER_WINDOW, in decimal.
    e2e::Process first(
        Path("bin/grindle"), {"-root"},
        {"DISPLAY=" + x.name(), "XSCREENSAVER_WINDOW=" + std::to_string(windows[0])});
    std::this_thread::sleep_for(1500ms);
    e2e::Process second(
        Path("bin/grindle"), {"-root"},
        {"DISPLAY=" + x.name(), "XSCREENSAVER_WINDOW=" + std::to_string(windows[1])});
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(second.Running()) << "the second plays as well";
    EXPECT_LT(Terminate(second), 1000ms);
    EXPECT_EQ(ReadWholeFile(Path("lib/grindle/vexolottery.ini")), kFirstSettings);
    EXPECT_LT(Terminate(first), 1000ms);
    EXPECT_NE(ReadWholeFile(Path("lib/grindle/vexolottery.ini")).find("games=0"),
              std::string::npos);
}

TEST_F(InstalledGrindle, EveryMonitorIsCoveredAndInputOnAnyEndsTheRun) {
    OwnXServer x({"1024x768x24", "640x480x24"});
    ASSERT_NE(x.connection(), nullptr);
    e2e::Process grindle(Path("bin/grindle"), {"/s"}, {"DISPLAY=" + x.name()});
    const QImage tile(
        QString::fromStdString(Path("lib/grindle/vexosoftware/lottery/fwbackground.bmp")));
    Display* display = x.connection();
    ::Window second_root = RootWindow(display, 1);
    EXPECT_TRUE(e2e::WaitForPixel(display, second_root, 64, 64, tile.pixel(64, 64) & 0xFFFFFF, 3s))
        << "the second monitor shows the wallpaper";
    std::this_thread::sleep_for(500ms);
    e2e::Process click("/usr/bin/xdotool",
                       {"mousemove", "--screen", "1", "200", "200", "click", "1"},
                       {"DISPLAY=" + x.name()});
    click.Wait(5s);
    EXPECT_EQ(grindle.Wait(5s), 0);
    EXPECT_NE(ReadWholeFile(Path("lib/grindle/vexolottery.ini")).find("money= 10000"),
              std::string::npos);
}

TEST_F(InstalledGrindle, AFourKMonitorBesideTheGameTilesTheWallpaperTwiceAsLarge) {
    OwnXServer x({"1920x1080x24", "3840x2160x24"});
    ASSERT_NE(x.connection(), nullptr);
    const QImage small(
        QString::fromStdString(Path("lib/grindle/vexosoftware/lottery/fwbackground.bmp")));
    const QImage large(
        QString::fromStdString(Path("lib/grindle/vexosoftware/lottery/2x/fwbackground.bmp")));
    ASSERT_EQ(large.width(), small.width() * 2);
    // A point where the two tilings differ.
    int px = 0, py = 0;
    while ((large.pixel(px, py) & 0xFFFFFF) ==
           (small.pixel(px % small.width(), py % small.height()) & 0xFFFFFF)) {
        px = (px + 7) % large.width();
        py = (py + 3) % large.height();
    }
    e2e::Process grindle(Path("bin/grindle"), {"/s"}, {"DISPLAY=" + x.name()});
    Display* display = x.connection();
    EXPECT_TRUE(e2e::WaitForPixel(display, RootWindow(display, 1), px, py,
                                  large.pixel(px, py) & 0xFFFFFF, 3s))
        << "the 4K monitor tiles the wallpaper drawn twice as large, at " << px << ", " << py;
    EXPECT_LT(Terminate(grindle), 1000ms);
}

TEST_F(InstalledGrindle, AProgramFolderTheUserCannotWriteKeepsThePotInTheConfigFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the program as another user";
    }
    OwnXServer x({"1024x768x24"});
    ASSERT_NE(x.connection(), nullptr);
    testing_support::TempFolder home;
    ::chmod(home.path().c_str(), 0755);
    ASSERT_EQ(::chown(home.path().c_str(), 65534, 65534), 0);
    // The installed folder belongs to root and is not writable for the user "nobody".
    ::chmod(prefix_->path().c_str(), 0755);
    const std::string user_file = home.File(".config/grindle/vexolottery.ini");
    auto run = [&] {
        e2e::Process grindle(
            "/usr/bin/setpriv",
            {"--reuid=65534", "--regid=65534", "--clear-groups", "--", Path("bin/grindle"), "/s"},
            {"DISPLAY=" + x.name(), "HOME=" + home.path(), "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR="});
        std::this_thread::sleep_for(2s);
        EXPECT_LT(Terminate(grindle), 1000ms);
    };
    run();
    ASSERT_TRUE(fs::exists(user_file)) << "seeded at first use";
    EXPECT_EQ(ReadWholeFile(Path("lib/grindle/vexolottery.ini")), kFirstSettings);
    std::string first = ReadWholeFile(user_file);
    EXPECT_NE(first.find("money= 10000\n"), std::string::npos) << first;
    // The next run starts from the user's pot, not the installed one.
    const size_t at = first.find("money= 10000");
    first.replace(at, 12, "money=777");
    testing_support::WriteWholeFile(user_file, first);
    run();
    EXPECT_NE(ReadWholeFile(user_file).find("money= 777\n"), std::string::npos)
        << ReadWholeFile(user_file);
    EXPECT_EQ(ReadWholeFile(Path("lib/grindle/vexolottery.ini")), kFirstSettings);
}

// The user "nobody" with a home of the test's own; the runs below need root to make them.
class AsAnotherUser : public InstalledGrindle {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to run the program as another user";
        }
        InstalledGrindle::SetUp();
        ::chmod(home.path().c_str(), 0755);
        ::chmod(prefix_->path().c_str(), 0755);  // the install belongs to root
    }
    // Starts bin/grindle as nobody on `x`, its standard error going to the file errors.
    std::unique_ptr<e2e::Process> Start(const OwnXServer& x, const std::string& config_home) {
        return std::make_unique<e2e::Process>(
            "/usr/bin/setpriv",
            std::vector<std::string>{"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                     Path("bin/grindle"), "/s"},
            std::vector<std::string>{"DISPLAY=" + x.name(), "HOME=" + home.path(),
                                     "XDG_CONFIG_HOME=" + config_home,
                                     "XDG_RUNTIME_DIR=", "XDG_CACHE_HOME="},
            errors.File("errors"));
    }

    testing_support::TempFolder home;
    testing_support::TempFolder errors;
};

TEST_F(AsAnotherUser, ALockHeldInAFolderSomeoneElseMadeCannotKeepTheSaverFromStarting) {
    OwnXServer x({"1024x768x24"});
    ASSERT_NE(x.connection(), nullptr);
    ASSERT_EQ(::chown(home.path().c_str(), 65534, 65534), 0);
    // Another user (root here) made nobody's folder in /tmp first, for all to write, and holds
    // a lock on the marker in it.
    const std::string hostile = "/tmp/grindle-65534";
    fs::remove_all(hostile);
    ASSERT_TRUE(fs::create_directory(hostile));
    ::chmod(hostile.c_str(), 0777);
    const std::string marker = hostile + "/grindle-run.lock";
    const int held = ::open(marker.c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(held, 0);
    ::fchmod(held, 0666);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    auto grindle = Start(x, "");
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(grindle->Running())
        << "the saver gave up: " << ReadWholeFile(errors.File("errors"));
    EXPECT_LT(Terminate(*grindle), 1000ms);
    EXPECT_TRUE(fs::exists(home.File(".cache/grindle/grindle-run.lock")))
        << "the marker went to a folder of the user's own";
    ::close(held);
    fs::remove_all(hostile);
}

TEST_F(AsAnotherUser, SettingsThatCannotBeWrittenAnywhereAreNamedWithTheirPlaces) {
    OwnXServer x({"1024x768x24"});
    ASSERT_NE(x.connection(), nullptr);
    // Neither the installed folder nor the home (root's, not nobody's) can be written.
    auto grindle = Start(x, "");
    std::this_thread::sleep_for(2s);
    const std::string said = ReadWholeFile(errors.File("errors"));
    EXPECT_NE(said.find("cannot be written"), std::string::npos) << said;
    EXPECT_NE(said.find(Path("lib/grindle/")), std::string::npos) << said;
    EXPECT_NE(said.find(home.File(".config/grindle/")), std::string::npos) << said;
    EXPECT_EQ(said.find("missing"), std::string::npos) << said;
    EXPECT_TRUE(grindle->Running()) << "the message waits for the user";
    EXPECT_LT(Terminate(*grindle), 1000ms);
    EXPECT_EQ(ReadWholeFile(Path("lib/grindle/vexolottery.ini")), kFirstSettings);
}

}  // namespace
