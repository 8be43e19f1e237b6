// The Debian package against the real programs: lintian finds no error in it; installed with
// dpkg, the real XScreenSaver daemon of an ordinary user runs it after one
// "grindle-settings --add-to-xscreensaver", xsecurelock runs it as its saver, and purging it
// leaves nothing of ours but that user's settings.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QImage>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/process.h"
#include "tests/support/temp_folder.h"
// Xlib last: its macros clash with Qt's and GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char* const kUser = "grindle-e2e";

using e2e::Shell;

bool Installed(const std::string& package) {
    return Shell("dpkg-query -W -f='${db:Status-Status}' " + package) == "installed";
}

// The processes named `name` (in small letters) that belong to the user `uid`.
std::vector<pid_t> ProcessesOf(uid_t uid, const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string comm = testing_support::ReadWholeFile(entry.path() / "comm");
        struct stat info {};
        for (char& c : comm) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // A process that has ended but waits for its parent to collect it does not count.
        const std::string stat = testing_support::ReadWholeFile(entry.path() / "stat");
        const bool ended = stat.find(") Z ") != std::string::npos;
        if (comm == name + "\n" && !ended && ::stat(entry.path().c_str(), &info) == 0 &&
            info.st_uid == uid) {
            found.push_back(std::stoi(pid));
        }
    }
    return found;
}

// The package, made once from this build by CPack into a folder of the test's own.
class DebianPackage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
#ifndef GRINDLE_SANITIZED_BUILD  // the package is made from the normal build only
        folder_ = new testing_support::TempFolder();
        int status = 0;
        log_ = Shell(std::string(CPACK_COMMAND) + " -G DEB -B " + folder_->path() +
                         " --config " BUILD_DIR "/CPackConfig.cmake",
                     &status);
        for (const auto& entry : fs::directory_iterator(folder_->path())) {
            if (entry.path().extension() == ".deb") {
                package_ = entry.path().string();
            }
        }
#endif
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
#ifdef GRINDLE_SANITIZED_BUILD
        GTEST_SKIP() << "the package is made from the normal build, not a sanitized one";
#endif
        ASSERT_FALSE(package_.empty()) << log_;
    }

    static testing_support::TempFolder* folder_;
    static std::string package_;
    static std::string log_;
};
testing_support::TempFolder* DebianPackage::folder_ = nullptr;
std::string DebianPackage::package_;
std::string DebianPackage::log_;

TEST_F(DebianPackage, LintianFindsNoErrorAndTheLayoutIsDebians) {
    if (!fs::exists("/usr/bin/lintian")) {
        GTEST_SKIP() << "lintian is not installed";
    }
    const std::string report = Shell("lintian --fail-on none " + package_);
    EXPECT_EQ(report.find("\nE: "), std::string::npos) << report;
    EXPECT_NE(report.rfind("E: ", 0), 0u) << report;
    // Every tag, pedantic ones too: the programs are built hardened, stripped of what a
    // package does not need, and the menu entry can be found by its keywords.
    const std::string pedantic = Shell("lintian -EvIL +pedantic --fail-on none " + package_);
    for (const char* tag :
         {"hardening-", "binary-has-unneeded-section", "desktop-entry-lacks-keywords-entry"}) {
        EXPECT_EQ(pedantic.find(tag), std::string::npos) << tag << "\n" << pedantic;
    }

    const std::string contents = Shell("dpkg-deb -c " + package_);
    for (const char* path :
         {"./usr/lib/grindle/Grindle", "./usr/lib/grindle/GrindleEmail",
          "./usr/lib/grindle/vexolottery.ini", "./usr/lib/grindle/vexosoftware/lottery/won.wav",
          "./usr/libexec/xscreensaver/grindle -> ../../lib/grindle/Grindle",
          "./usr/share/xscreensaver/config/grindle.xml",
          "./usr/bin/grindle-settings -> ../lib/grindle/Grindle",
          "./usr/share/applications/grindle-settings.desktop",
          "./usr/share/icons/hicolor/scalable/apps/grindle.svg",
          "./usr/share/man/man6/grindle.6.gz", "./usr/share/doc/grindle/copyright",
          "./etc/xdg/autostart/grindle-watch.desktop"}) {
        EXPECT_NE(contents.find(path), std::string::npos) << path;
    }
    // Found from the programs, not written by hand; and Qt's Wayland plugin, which is loaded
    // at run time.
    const std::string depends = Shell("dpkg-deb -f " + package_ + " Depends");
    EXPECT_NE(depends.find("libqt6multimedia6"), std::string::npos) << depends;
    EXPECT_NE(depends.find("libx11-6"), std::string::npos) << depends;
    EXPECT_NE(depends.find("libwayland-client0"), std::string::npos) << depends;
    EXPECT_NE(depends.find("qt6-wayland"), std::string::npos) << depends;
    // The autostart entry is the administrator's to change: an upgrade keeps their edits.
    EXPECT_EQ(Shell("dpkg-deb -I " + package_ + " conffiles"),
              "/etc/xdg/autostart/grindle-watch.desktop\n");
}

// Installs the package into this machine and an ordinary user to run it; both are removed
// again whatever happens in the test.
class InstalledForAUser {
  public:
    explicit InstalledForAUser(const std::string& package) {
        Shell("userdel -r " + std::string(kUser));  // a leftover of an interrupted run
        install_log_ = Shell("dpkg -i " + package, &install_status_);
        Shell("useradd -m -d " + folder_.File("home") + " -s /bin/sh " + kUser, &user_status_);
        home_ = folder_.File("home");
        uid_ = static_cast<uid_t>(std::atoi(Shell(std::string("id -u ") + kUser).c_str()));
        // The user may use the test's X display through a copy of its cookie.
        if (const char* cookie = std::getenv("XAUTHORITY"); cookie != nullptr) {
            fs::copy_file(cookie, home_ + "/.Xauthority", fs::copy_options::overwrite_existing);
        }
        Shell("chown -R " + std::string(kUser) + " " + folder_.path());
    }
    ~InstalledForAUser() {
        Shell("pkill -KILL -u " + std::string(kUser));
        Shell("dpkg --purge grindle");
        Shell("userdel -r " + std::string(kUser));
    }
    bool Ready(std::string& why) const {
        why = install_status_ != 0 ? "dpkg -i failed: " + install_log_
                                   : (user_status_ != 0 ? "useradd failed" : "");
        return why.empty();
    }
    const std::string& home() const { return home_; }
    uid_t uid() const { return uid_; }

    // A program run as the user, in the user's environment and on the test's display.
    std::unique_ptr<e2e::Process> Start(const std::vector<std::string>& command,
                                        const std::vector<std::string>& env = {}) {
        std::vector<std::string> args = {"-u",
                                         kUser,
                                         "--",
                                         "/usr/bin/env",
                                         "-i",
                                         "HOME=" + home_,
                                         "USER=" + std::string(kUser),
                                         "PATH=/usr/local/bin:/usr/bin:/bin",
                                         "DISPLAY=" + std::string(std::getenv("DISPLAY")),
                                         "XAUTHORITY=" + home_ + "/.Xauthority"};
        args.insert(args.end(), env.begin(), env.end());
        args.insert(args.end(), command.begin(), command.end());
        return std::make_unique<e2e::Process>("/usr/sbin/runuser", args);
    }
    int RunAsUser(const std::vector<std::string>& command) { return Start(command)->Wait(20s); }

  private:
    testing_support::TempFolder folder_;
    std::string install_log_, home_;
    int install_status_ = -1, user_status_ = -1;
    uid_t uid_ = 0;
};

class DebianPackageOnTheDesktop : public DebianPackage {
  protected:
    void SetUp() override {
        DebianPackage::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        if (::geteuid() != 0) {
            GTEST_SKIP() << "installing a package and making a user needs root";
        }
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display";
        }
        if (Installed("grindle")) {
            GTEST_SKIP() << "grindle is installed on this machine already: it is left alone";
        }
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }

    QImage Screen() {
        const int width = DisplayWidth(display_, DefaultScreen(display_));
        const int height = DisplayHeight(display_, DefaultScreen(display_));
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, width, height,
                                  AllPlanes, ZPixmap);
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height && image != nullptr; ++y) {
            for (int x = 0; x < width; ++x) {
                picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u);
            }
        }
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return picture;
    }

    // Waits until the machine's drum hub and base show at the middle of the screen.
    bool SceneShows(std::chrono::milliseconds limit, QImage* shot) {
        const QImage machine("/usr/lib/grindle/vexosoftware/lottery/machine.bmp");
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!machine.isNull() && std::chrono::steady_clock::now() < end) {
            *shot = Screen();
            const int left = (shot->width() - machine.width()) / 2;
            const int top = (shot->height() - machine.height()) / 2;
            auto same = [&](int mx, int my) {
                return (shot->pixel(left + mx, top + my) & 0xFFFFFF) ==
                       (machine.pixel(mx, my) & 0xFFFFFF);
            };
            if (same(300, 608) && same(308, 296)) {
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // Waits until the user runs (or no longer runs) the program.
    bool WaitForGrindle(uid_t uid, bool running, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (ProcessesOf(uid, "grindle").empty() != running) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    Display* display_ = nullptr;
};

TEST_F(DebianPackageOnTheDesktop, RunsUnderXScreenSaverAndXSecureLockAndPurgesCleanly) {
    if (!fs::exists("/usr/bin/xscreensaver")) {
        GTEST_SKIP() << "xscreensaver is not installed";
    }
    const std::string files = Shell("dpkg-deb --fsys-tarfile " + package_ + " | tar -t");
    std::string why;
    {
        InstalledForAUser installed(package_);
        ASSERT_TRUE(installed.Ready(why)) << why;
        const std::string user_file = installed.home() + "/.xscreensaver";

        // One step joins XScreenSaver; a second changes nothing.
        ASSERT_EQ(installed.RunAsUser({"grindle-settings", "--add-to-xscreensaver"}), 0);
        const std::string joined = testing_support::ReadWholeFile(user_file);
        EXPECT_NE(joined.find("\"Grindle\"  grindle -root"), std::string::npos) << joined;
        ASSERT_EQ(installed.RunAsUser({"grindle-settings", "--add-to-xscreensaver"}), 0);
        EXPECT_EQ(testing_support::ReadWholeFile(user_file), joined);
        // Grindle, first in the list, as the only hack; no fading, no lock.
        testing_support::WriteWholeFile(
            user_file, joined +
                           "mode:\tone\nselected:\t0\nfade:\tFalse\nunfade:\tFalse\n"
                           "lock:\tFalse\ntimeout:\t0:30:00\nsplash:\tFalse\n");

        auto daemon = installed.Start({"xscreensaver", "-no-splash"});
        bool answered = false;
        for (int i = 0; i < 50 && !answered; ++i) {
            std::this_thread::sleep_for(200ms);
            answered = installed.RunAsUser({"xscreensaver-command", "-time"}) == 0;
        }
        ASSERT_TRUE(answered) << "the XScreenSaver daemon did not start";
        // The idle watcher, which the package starts with every session, leaves the session's
        // saver to XScreenSaver: it ends at once.
        EXPECT_EQ(installed.RunAsUser({"grindle", "--watch", "2"}), 0);

        ASSERT_EQ(installed.RunAsUser({"xscreensaver-command", "-activate"}), 0);
        ASSERT_TRUE(WaitForGrindle(installed.uid(), true, 10s)) << "XScreenSaver ran no Grindle";
        QImage shot;
        EXPECT_TRUE(SceneShows(5s, &shot)) << "the scene did not appear";
        shot.save(QString::fromStdString(BUILD_DIR "/xscreensaver_scene.png"));
        std::this_thread::sleep_for(1s);

        ASSERT_EQ(installed.RunAsUser({"xscreensaver-command", "-deactivate"}), 0);
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_TRUE(WaitForGrindle(installed.uid(), false, 3s));
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s) << "Grindle ended late";
        const std::string settings = installed.home() + "/.config/grindle/vexolottery.ini";
        EXPECT_NE(testing_support::ReadWholeFile(settings).find("games="), std::string::npos)
            << "no statistics in " << settings;
        installed.RunAsUser({"xscreensaver-command", "-exit"});
        daemon->Wait(5s);

        // xsecurelock runs any hack as its saver.
        if (fs::exists("/usr/bin/xsecurelock")) {
            auto locker = installed.Start(
                {"xsecurelock"}, {"XSECURELOCK_SAVER=/usr/libexec/xscreensaver/grindle",
                                  "XSECURELOCK_NO_COMPOSITE=1", "XSECURELOCK_BLANK_TIMEOUT=-1"});
            EXPECT_TRUE(WaitForGrindle(installed.uid(), true, 10s)) << "xsecurelock ran no Grindle";
            EXPECT_TRUE(SceneShows(5s, &shot)) << "the scene did not appear under xsecurelock";
            shot.save(QString::fromStdString(BUILD_DIR "/xsecurelock_scene.png"));
            ::kill(locker->pid(), SIGTERM);
            locker->Wait(5s);
        }

        // Purged: the user's settings stay, and none of the package's files is left (its
        // folders may be shared with other packages).
        Shell("dpkg --purge grindle");
        EXPECT_TRUE(fs::exists(settings));
    }
    EXPECT_FALSE(Installed("grindle"));
    std::istringstream listed(files);
    for (std::string path; std::getline(listed, path);) {
        if (!path.empty() && path.back() != '/') {
            EXPECT_FALSE(fs::exists(fs::symlink_status(path.substr(1)))) << path;
        }
    }
    EXPECT_FALSE(fs::exists("/usr/lib/grindle"));
}

}  // namespace
