// A headless Wayland compositor for end-to-end tests: sway, KWin, mutter or weston, started as
// a test user of its own (compositors refuse root) in a private runtime folder and D-Bus
// session, with one output or more; programs run as that user. What each can be made to do:
//
//              screenshot             key, click, pointer   outputs added   idle inhibitor
//   sway       grim                   wtype, swaymsg seat   yes (not gone)  protocol
//   KWin       D-Bus ScreenShot2      fake input            at start        protocol
//   mutter     screen cast, PipeWire  remote desktop        at start        session manager
//   weston     weston-screenshooter   none                  no              none
//
// Everything started is stopped and the user removed again in the destructor, and a leftover
// of a killed run at the next start. The test clients it uses are built by
// tests/e2e/CMakeLists.txt: link the test to the interface library grindle_wayland_session.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/process.h"
#include "tests/support/temp_folder.h"

namespace e2e {

enum class Compositor { kSway, kKwin, kMutter, kWeston };

inline const char* NameOf(Compositor compositor) {
    switch (compositor) {
        case Compositor::kSway:
            return "sway";
        case Compositor::kKwin:
            return "kwin";
        case Compositor::kMutter:
            return "mutter";
        case Compositor::kWeston:
            return "weston";
    }
    return "?";
}

namespace wayland_session_detail {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The test users are named "grindle-wl-<process id>-<number>": sessions of two test programs
// running at once do not meet, and a user whose program has gone is a leftover.
inline const char* const kUserPrefix = "grindle-wl-";
inline const char* const kPath = "/usr/local/bin:/usr/bin:/bin";
// Slow machines (two cores shared by a parallel build) take seconds to start a compositor.
inline constexpr std::chrono::seconds kStartLimit{45};

// A word for sh, quoted so that nothing in it is special.
inline std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

inline std::string Tail(const std::string& text, size_t characters = 1500) {
    return text.size() <= characters ? text : "..." + text.substr(text.size() - characters);
}

// The processes of `uid` that have not ended.
inline std::vector<pid_t> ProcessesOf(uid_t uid) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename();
        struct stat info {};
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            ::stat(entry.path().c_str(), &info) != 0 || info.st_uid != uid) {
            continue;
        }
        const std::string stat = testing_support::ReadWholeFile(entry.path() / "stat");
        if (!stat.empty() && stat.find(") Z ") == std::string::npos) {
            found.push_back(std::stoi(pid));
        }
    }
    return found;
}

// The parent of `pid` and its command name (the kernel's 15 characters).
inline pid_t ParentOf(pid_t pid) {
    const std::string stat =
        testing_support::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        return -1;
    }
    std::istringstream rest(stat.substr(end + 2));
    std::string state;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}
inline std::string CommandOf(pid_t pid) {
    std::string comm = testing_support::ReadWholeFile("/proc/" + std::to_string(pid) + "/comm");
    while (!comm.empty() && comm.back() == '\n') {
        comm.pop_back();
    }
    return comm;
}

// Ends every process of the test user `name` and removes the user, with the folder it lived
// in (a folder of ours below the temporary folder).
inline void RemoveTestUser(const std::string& name) {
    passwd* entry = ::getpwnam(name.c_str());
    if (entry == nullptr) {
        return;
    }
    const uid_t uid = entry->pw_uid;
    const fs::path home = entry->pw_dir;
    WaitUntil(
        [&] {
            for (pid_t pid : ProcessesOf(uid)) {
                ::kill(pid, SIGKILL);
            }
            return ProcessesOf(uid).empty();
        },
        10s);
    Shell("userdel " + Quote(name));
    std::error_code ignored;
    // What its programs left in the temporary folder (a run marker's folder, say).
    for (const auto& left : fs::directory_iterator(fs::temp_directory_path(ignored), ignored)) {
        struct stat info {};
        if (::lstat(left.path().c_str(), &info) == 0 && info.st_uid == uid) {
            fs::remove_all(left.path(), ignored);
        }
    }
    const fs::path folder = home.parent_path();
    if (folder.parent_path() == fs::temp_directory_path(ignored) &&
        folder.filename().string().rfind("grindle-", 0) == 0) {
        fs::remove_all(folder, ignored);
    }
}

// The test users of programs that ended without removing them (killed, or crashed).
inline void RemoveLeftoverTestUsers() {
    std::vector<std::string> leftovers;
    std::istringstream users(testing_support::ReadWholeFile("/etc/passwd"));
    for (std::string line; std::getline(users, line);) {
        const std::string name = line.substr(0, line.find(':'));
        if (name.rfind(kUserPrefix, 0) != 0) {
            continue;
        }
        const pid_t owner = std::atoi(name.c_str() + std::char_traits<char>::length(kUserPrefix));
        if (owner <= 0 || (::kill(owner, 0) != 0 && errno == ESRCH)) {
            leftovers.push_back(name);
        }
    }
    for (const std::string& name : leftovers) {
        RemoveTestUser(name);
    }
}

}  // namespace wayland_session_detail

class WaylandSession {
  public:
    // Starts `compositor` headless with `output_count` outputs of width x height side by side,
    // the first the primary (weston's headless backend has one). Nothing, with the reason in
    // `why_not`, where it cannot start here (the test then skips with that reason).
    static std::unique_ptr<WaylandSession> Start(Compositor compositor, int width, int height,
                                                 std::string& why_not, int output_count = 1) {
        namespace detail = wayland_session_detail;
        why_not.clear();
        if (::geteuid() != 0) {
            why_not = "the Wayland tests run as root: they make a test user for the compositor";
            return nullptr;
        }
        const std::string program = ProgramOf(compositor);
        if (!detail::fs::exists(program)) {
            why_not = program + " is not installed";
            return nullptr;
        }
        if (compositor == Compositor::kWeston && output_count != 1) {
            why_not = "weston's headless backend has one output";
            return nullptr;
        }
        detail::RemoveLeftoverTestUsers();
        std::unique_ptr<WaylandSession> session(
            new WaylandSession(compositor, width, height, output_count));
        if (!session->MakeUser(why_not) || !session->StartBus(why_not) ||
            !session->StartCompositor(why_not) || !session->WaitUntilReady(why_not) ||
            !session->HoldInputDevices(why_not)) {
            return nullptr;
        }
        for (int added = 1; compositor == Compositor::kSway && added < output_count; ++added) {
            if (!session->AddOutput(width, height)) {
                why_not = "sway did not add an output";
                return nullptr;
            }
        }
        return session;
    }

    // Stops every program it started and the compositor, and removes the user and its folder.
    ~WaylandSession() {
        input_client_.reset();
        pointer_.reset();
        media_.clear();
        for (int fd : {input_commands_, input_replies_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        compositor_process_.reset();
        bus_.reset();
        wayland_session_detail::RemoveTestUser(user_);
    }
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    Compositor compositor() const { return compositor_; }
    const std::string& home() const { return home_; }  // the test user's, writable by it
    const std::string& user() const { return user_; }
    std::string RuntimeDir() const { return folder_.File("run"); }
    // Where the compositor's standard error goes (for a failing test's message).
    std::string CompositorLog() const {
        return testing_support::ReadWholeFile(folder_.File("compositor.log"));
    }
    // The session's copy of a test client (GRINDLE_INPUT_RECORDER, ...): the test user may not
    // be allowed into the build folder.
    std::string ClientPath(const std::string& built_client) const {
        return folder_.File("bin/" +
                            wayland_session_detail::fs::path(built_client).filename().string());
    }

    // What the last screenshot or input tool said, for a failing test's message.
    const std::string& LastError() const { return last_error_; }

    // The environment of a client: WAYLAND_DISPLAY, XDG_RUNTIME_DIR, HOME, USER, PATH,
    // DBUS_SESSION_BUS_ADDRESS, XDG_SESSION_TYPE=wayland (and SWAYSOCK on sway); no DISPLAY.
    std::vector<std::string> ClientEnvironment() const {
        std::vector<std::string> env = BaseEnvironment();
        env.push_back("XDG_SESSION_TYPE=wayland");
        if (!socket_.empty()) {
            env.push_back("WAYLAND_DISPLAY=" + socket_);
        }
        if (compositor_ == Compositor::kSway) {
            const std::string ipc = SwaySocket();
            if (!ipc.empty()) {
                env.push_back("SWAYSOCK=" + ipc);
            }
        }
        return env;
    }

    // `command` run as the test user in ClientEnvironment() plus `env`; standard error to
    // `error_file` when given. Killing the process kills the program itself.
    std::unique_ptr<Process> Run(const std::vector<std::string>& command,
                                 const std::vector<std::string>& env = {},
                                 const std::string& error_file = "") {
        std::vector<std::string> all = ClientEnvironment();
        all.insert(all.end(), env.begin(), env.end());
        return AsUser(command, all, error_file);
    }

    // A copy of the built program folder (Grindle, GrindleEmail, vexolottery.ini,
    // vexosoftware/) in the test user's home, its to run and write: the path of its Grindle.
    std::string CopyProgramFolder(const std::string& built_grindle) {
        namespace fs = wayland_session_detail::fs;
        const fs::path source = fs::path(built_grindle).parent_path();
        const fs::path target = fs::path(home_) / "program";
        std::error_code error;
        fs::create_directories(target, error);
        for (const char* name : {"Grindle", "GrindleEmail", "vexolottery.ini"}) {
            if (fs::exists(source / name)) {
                fs::copy_file(source / name, target / name, fs::copy_options::overwrite_existing,
                              error);
            }
        }
        fs::copy(source / "vexosoftware", target / "vexosoftware",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        ChownToUser(target.string());
        return (target / "Grindle").string();
    }

    // The outputs' names as clients see them, the primary first.
    std::vector<std::string> Outputs() {
        std::vector<std::string> names;
        for (const auto& [name, size] : OutputSizes()) {
            names.push_back(name);
        }
        return names;
    }
    // Each output's name and size in pixels, as clients see them, the primary first.
    std::vector<std::pair<std::string, std::string>> OutputSizes() {
        std::vector<std::pair<std::string, std::string>> outputs;
        std::istringstream lines(ProbeOutput());
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string kind, name, size;
            if (words >> kind >> name >> size && kind == "output") {
                outputs.emplace_back(name, size);
            }
        }
        return outputs;
    }

    // One more output of that size, last in the list (sway; false elsewhere: start the
    // session with more outputs there).
    bool AddOutput(int width, int height) {
        if (compositor_ != Compositor::kSway) {
            return false;
        }
        const std::vector<std::string> before = Outputs();
        if (!SwayCommand("create_output")) {
            return false;
        }
        std::string added;
        WaitUntil(
            [&] {
                for (const std::string& name : Outputs()) {
                    if (std::find(before.begin(), before.end(), name) == before.end()) {
                        added = name;
                    }
                }
                return !added.empty();
            },
            std::chrono::seconds(10));
        return !added.empty() && SwayCommand("output " + added + " resolution " +
                                             std::to_string(width) + "x" + std::to_string(height));
    }

    // Takes the output away, as unplugging or turning off a monitor does: its wl_output goes.
    // KWin turns it off; newer sway unplugs a headless output, but sway 1.7 has no such command
    // and fails to disable one ("Failed to commit output"), so there this is false and the
    // output stays; false on mutter and weston.
    bool RemoveOutput(const std::string& name) {
        int status = -1;
        switch (compositor_) {
            case Compositor::kSway:
                if (!SwayCommand("output " + name + " unplug") &&
                    !SwayCommand("output " + name + " disable")) {
                    return false;
                }
                break;
            case Compositor::kKwin:
                last_error_ = RunAsUserWaiting(
                    {ClientPath(GRINDLE_KWIN_OUTPUT_SWITCH), "off", name}, &status);
                if (status != 0) {
                    return false;
                }
                break;
            case Compositor::kMutter:
            case Compositor::kWeston:
                return false;
        }
        return WaitUntil(
            [&] {
                const std::vector<std::string> now = Outputs();
                return std::find(now.begin(), now.end(), name) == now.end();
            },
            std::chrono::seconds(5));
    }

    // What `output` shows now, as a PNG file; false (the reason in LastError()) where it cannot
    // be read.
    bool Screenshot(const std::string& output, const std::string& png_path) {
        namespace fs = wayland_session_detail::fs;
        const std::string shot = folder_.File("shots/shot.png");
        std::error_code error;
        fs::remove(shot, error);
        int status = -1;
        switch (compositor_) {
            case Compositor::kSway:
                last_error_ = RunAsUserWaiting({"grim", "-o", output, shot}, &status);
                break;
            case Compositor::kKwin:
                last_error_ =
                    RunAsUserWaiting({ClientPath(GRINDLE_KWIN_SCREENSHOT), output, shot}, &status);
                break;
            case Compositor::kWeston: {
                // weston-screenshooter (allowed by weston's --debug) writes every output into
                // one file of a name of its own in its working folder; the session has one
                // output.
                const std::string folder = folder_.File("shots/weston");
                fs::remove_all(folder, error);
                fs::create_directories(folder, error);
                ChownToUser(folder);
                last_error_ = RunAsUserWaiting({"/bin/sh", "-c",
                                                "cd " + wayland_session_detail::Quote(folder) +
                                                    " && exec weston-screenshooter"},
                                               &status);
                for (const auto& entry : fs::directory_iterator(folder, error)) {
                    if (entry.path().extension() == ".png") {
                        fs::rename(entry.path(), shot, error);
                    }
                }
                break;
            }
            case Compositor::kMutter:
                if (media_.empty()) {
                    last_error_ = "no PipeWire here (Debian's pipewire and wireplumber)";
                    return false;
                }
                last_error_ = RunAsUserWaiting(
                    {ClientPath(GRINDLE_MUTTER_SCREENSHOT), output, shot}, &status);
                break;
        }
        if (status != 0 || !fs::exists(shot)) {
            return false;
        }
        fs::copy_file(shot, png_path, fs::copy_options::overwrite_existing, error);
        return !error;
    }

    // Input needs a compositor that takes input from a client: headless weston has none.
    // A key or a click comes 300 ms after the call, as a hand's would: a window mapped just
    // before gets its keyboard focus (and on mutter its pointer) a moment after its first
    // frame, and what comes before goes elsewhere.
    bool PressKey() {
        switch (compositor_) {
            case Compositor::kSway: {
                // wtype uploads its own keymap first and waits the 300 ms before the key.
                int status = -1;
                last_error_ = RunAsUserWaiting({"wtype", "-s", "300", "-k", "space"}, &status);
                return status == 0;
            }
            case Compositor::kKwin:
            case Compositor::kMutter:
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return InputCommand("key " + std::to_string(kKeySpace));
            case Compositor::kWeston:
                return false;
        }
        return false;
    }

    bool Click() {
        switch (compositor_) {
            case Compositor::kSway:
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return SwayCommand("seat seat0 cursor press button1") &&
                       SwayCommand("seat seat0 cursor release button1");
            case Compositor::kKwin:
            case Compositor::kMutter:
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return InputCommand("click");
            case Compositor::kWeston:
                return false;
        }
        return false;
    }

    bool MovePointer(int x, int y) {
        const std::string to = std::to_string(x) + " " + std::to_string(y);
        switch (compositor_) {
            case Compositor::kSway:
                return SwayCommand("seat seat0 cursor set " + to);
            case Compositor::kKwin:
            case Compositor::kMutter:
                return InputCommand("move " + to);
            case Compositor::kWeston:
                return false;
        }
        return false;
    }

    // A client of ours that holds off idle until the returned process is killed: a small
    // visible window with a zwp_idle_inhibit_manager_v1 inhibitor, or on mutter a stand-in
    // org.gnome.SessionManager whose IsInhibited(8) answers true. Nothing on weston, which has
    // neither idle nor inhibitors.
    std::unique_ptr<Process> HoldIdleInhibitor() {
        namespace fs = wayland_session_detail::fs;
        const std::string ready = folder_.File("shots/inhibiting");
        std::error_code error;
        fs::remove(ready, error);
        // mutter has no inhibitor protocol: a GNOME session asks its session manager, which
        // this session lacks, so a stand-in answers.
        const std::string program = compositor_ == Compositor::kMutter
                                        ? ClientPath(GRINDLE_FAKE_SESSION_MANAGER)
                                        : ClientPath(GRINDLE_IDLE_INHIBITOR_CLIENT);
        auto client = RunTool({program, ready}, folder_.File("idle_inhibitor.log"));
        const bool holding = WaitUntil([&] { return fs::exists(ready) || !client->Running(); },
                                       std::chrono::seconds(20));
        if (!holding || !fs::exists(ready)) {
            return nullptr;
        }
        return client;
    }

    // The compositor's own process (for tests that stop it for a while).
    pid_t CompositorPid() const { return compositor_process_ ? compositor_process_->pid() : -1; }

    // Stops the compositor now, as if it crashed (SIGKILL).
    void KillCompositor() {
        const pid_t pid = CompositorPid();
        if (pid > 0) {
            ::kill(pid, SIGKILL);
        }
    }

  private:
    static constexpr int kKeySpace = 57;  // evdev codes
    static constexpr int kKeyLeftShift = 42;
    // The socket's name where the compositor takes one (sway picks its own).
    static constexpr const char* kSocket = "wayland-1";

    WaylandSession(Compositor compositor, int width, int height, int output_count)
        : compositor_(compositor), width_(width), height_(height), output_count_(output_count) {
        static int sessions = 0;
        user_ = wayland_session_detail::kUserPrefix + std::to_string(::getpid()) + "-" +
                std::to_string(sessions++);
    }

    static std::string ProgramOf(Compositor compositor) {
        switch (compositor) {
            case Compositor::kSway:
                return "/usr/bin/sway";
            case Compositor::kKwin:
                return "/usr/bin/kwin_wayland";
            case Compositor::kMutter:
                return "/usr/bin/mutter";
            case Compositor::kWeston:
                return "/usr/bin/weston";
        }
        return "";
    }

    bool MakeUser(std::string& why_not) {
        namespace detail = wayland_session_detail;
        namespace fs = detail::fs;
        if (folder_.path().empty()) {
            why_not = "no temporary folder";
            return false;
        }
        home_ = folder_.File("home");
        std::error_code error;
        fs::create_directories(home_, error);
        fs::create_directories(RuntimeDir(), error);
        fs::create_directories(folder_.File("shots"), error);
        int status = -1;
        const std::string log =
            Shell("useradd -M -d " + detail::Quote(home_) + " -s /bin/sh " + user_, &status);
        passwd* entry = ::getpwnam(user_.c_str());
        if (status != 0 || entry == nullptr) {
            why_not = "useradd failed: " + log;
            return false;
        }
        uid_ = entry->pw_uid;
        gid_ = entry->pw_gid;
        fs::create_directories(folder_.File("bin"), error);
        for (const char* client :
             {GRINDLE_WAYLAND_PROBE, GRINDLE_IDLE_INHIBITOR_CLIENT, GRINDLE_VIRTUAL_POINTER,
              GRINDLE_INPUT_RECORDER, GRINDLE_KWIN_FAKE_INPUT, GRINDLE_KWIN_OUTPUT_SWITCH,
              GRINDLE_KWIN_SCREENSHOT, GRINDLE_MUTTER_REMOTE_DESKTOP, GRINDLE_MUTTER_SCREENSHOT,
              GRINDLE_FAKE_SESSION_MANAGER}) {
            fs::copy_file(client, ClientPath(client), error);
        }
        // KWin lets a program take screenshots when a desktop entry of its executable names
        // the interface.
        const std::string applications = home_ + "/.local/share/applications";
        fs::create_directories(applications, error);
        testing_support::WriteWholeFile(
            applications + "/grindle-test-screenshot.desktop",
            "[Desktop Entry]\nType=Application\nName=Screenshots of the Wayland tests\n"
            "NoDisplay=true\nExec=" +
                ClientPath(GRINDLE_KWIN_SCREENSHOT) +
                "\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n");
        KeepSanitizerOptions();
        // The folder is the user's alone: the runtime folder must be 0700 and owned by it.
        ChownToUser(folder_.path());
        fs::permissions(RuntimeDir(), fs::perms::owner_all, error);
        return true;
    }

    // A file below the user's home, the folders to it made, all the user's.
    void WriteUserFile(const std::string& path, const std::string& text) const {
        namespace fs = wayland_session_detail::fs;
        const fs::path file = fs::path(home_) / path;
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        testing_support::WriteWholeFile(file.string(), text);
        ChownToUser(home_);
    }

    void ChownToUser(const std::string& path) const {
        Shell("chown -R " + std::to_string(uid_) + ":" + std::to_string(gid_) + " " +
              wayland_session_detail::Quote(path));
    }

    std::string BusAddress() const { return "unix:path=" + RuntimeDir() + "/bus"; }

    // The session's own D-Bus daemon: KWin and mutter need one, and the clients of any
    // compositor (Qt's dialogs, the idle watcher) find it through DBUS_SESSION_BUS_ADDRESS.
    bool StartBus(std::string& why_not) {
        namespace detail = wayland_session_detail;
        bus_ = AsUser({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nosyslog",
                       "--address=" + BusAddress()},
                      BaseEnvironment(), folder_.File("bus.log"));
        const std::string socket = RuntimeDir() + "/bus";
        if (!WaitUntil([&] { return detail::fs::exists(socket) || !bus_->Running(); },
                       detail::kStartLimit) ||
            !detail::fs::exists(socket)) {
            why_not = "the session's D-Bus daemon did not start: " +
                      testing_support::ReadWholeFile(folder_.File("bus.log"));
            return false;
        }
        return true;
    }

    std::vector<std::string> BaseEnvironment() const {
        std::vector<std::string> env = {"HOME=" + home_,
                                        "USER=" + user_,
                                        "LOGNAME=" + user_,
                                        "PATH=" + std::string(wayland_session_detail::kPath),
                                        "XDG_RUNTIME_DIR=" + RuntimeDir(),
                                        "DBUS_SESSION_BUS_ADDRESS=" + BusAddress()};
        env.insert(env.end(), sanitizer_options_.begin(), sanitizer_options_.end());
        return env;
    }

    // The session's own tools (its clients, swaymsg, grim, ...) in the client environment. In a
    // sanitized build the clients are sanitized too, but they are not under test: no leak
    // report of theirs makes them fail.
    std::vector<std::string> ToolEnvironment() const {
        std::vector<std::string> env = ClientEnvironment();
        std::string asan = "ASAN_OPTIONS=detect_leaks=0";
        for (std::string& entry : env) {
            if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
                asan = entry + ":detect_leaks=0";
                entry.clear();
            }
        }
        std::erase(env, std::string());
        env.push_back(asan);
        return env;
    }
    std::unique_ptr<Process> RunTool(const std::vector<std::string>& command,
                                     const std::string& error_file) const {
        return AsUser(command, ToolEnvironment(), error_file);
    }

    // A sanitized build's programs run with the test's sanitizer options; a suppressions file
    // is copied where the test user can read it.
    void KeepSanitizerOptions() {
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            const char* value = std::getenv(name);
            if (value == nullptr) {
                continue;
            }
            std::string options = value;
            const size_t at = options.find("suppressions=");
            if (at != std::string::npos) {
                const size_t from = at + std::char_traits<char>::length("suppressions=");
                const size_t end = options.find(':', from);
                const std::string copy = folder_.File(std::string(name) + ".supp");
                std::error_code error;
                wayland_session_detail::fs::copy_file(options.substr(from, end - from), copy,
                                                      error);
                options.replace(from, end == std::string::npos ? end : end - from, copy);
            }
            sanitizer_options_.push_back(std::string(name) + "=" + options);
        }
    }

    // mutter casts its monitors to PipeWire, the only way to read them without a shell: a
    // PipeWire daemon and its session manager (which links the cast to its reader) of the
    // session's own, where they are installed.
    void StartMedia() {
        if (!wayland_session_detail::fs::exists("/usr/bin/pipewire") ||
            !wayland_session_detail::fs::exists("/usr/bin/wireplumber")) {
            return;
        }
        media_.push_back(
            AsUser({"/usr/bin/pipewire"}, BaseEnvironment(), folder_.File("pipewire.log")));
        const std::string socket = RuntimeDir() + "/pipewire-0";
        if (!WaitUntil([&] { return wayland_session_detail::fs::exists(socket); },
                       std::chrono::seconds(20))) {
            media_.clear();
            return;
        }
        media_.push_back(
            AsUser({"/usr/bin/wireplumber"}, BaseEnvironment(), folder_.File("wireplumber.log")));
    }

    bool StartCompositor(std::string& why_not) {
        const std::string size = std::to_string(width_) + "x" + std::to_string(height_);
        std::vector<std::string> env = BaseEnvironment();
        std::vector<std::string> command;
        switch (compositor_) {
            case Compositor::kSway: {
                // No bar, no wallpaper program, no X server: only what the tests drive.
                const std::string config = folder_.File("sway.config");
                testing_support::WriteWholeFile(config,
                                                "xwayland disable\n"
                                                "output HEADLESS-1 resolution " +
                                                    size + " position 0 0\n");
                ChownToUser(config);
                env.insert(env.end(), {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                                       "WLR_RENDERER=pixman"});
                command = {"/usr/bin/sway", "-c", config};
                break;
            }
            case Compositor::kWeston: {
                // No animations: what a screenshot shows does not depend on when it is taken.
                const std::string config = folder_.File("weston.ini");
                testing_support::WriteWholeFile(
                    config,
                    "[shell]\nstartup-animation=none\nanimation=none\n"
                    "close-animation=none\nfocus-animation=none\npanel-position=none\n");
                ChownToUser(config);
                // --debug lets weston-screenshooter read the output.
                command = {"/usr/bin/weston",
                           "--backend=headless-backend.so",
                           "--use-pixman",
                           "--width=" + std::to_string(width_),
                           "--height=" + std::to_string(height_),
                           "--socket=" + std::string(kSocket),
                           "--config=" + config,
                           "--debug"};
                break;
            }
            case Compositor::kKwin: {
                // The installed binary has a file capability, which a container refuses to
                // start; a plain copy (its name still ending in kwin_wayland) runs.
                const std::string copy = folder_.File("bin/kwin_wayland");
                std::error_code error;
                wayland_session_detail::fs::copy_file(
                    "/usr/bin/kwin_wayland", copy,
                    wayland_session_detail::fs::copy_options::overwrite_existing, error);
                ChownToUser(folder_.File("bin"));
                env.push_back("KWIN_WAYLAND_NO_PERMISSION_CHECKS=1");
                // No animations: what a screenshot shows does not depend on when it is taken.
                WriteUserFile(".config/kdeglobals", "[KDE]\nAnimationDurationFactor=0\n");
                command = {copy,
                           "--virtual",
                           "--width",
                           std::to_string(width_),
                           "--height",
                           std::to_string(height_),
                           "--socket",
                           kSocket,
                           "--output-count",
                           std::to_string(output_count_),
                           "--no-lockscreen",
                           "--no-global-shortcuts"};
                break;
            }
            case Compositor::kMutter:
                // No animations (a window grows into place as it is mapped): the settings from a
                // key file of the user's instead of dconf.
                WriteUserFile(".config/glib-2.0/settings/keyfile",
                              "[org/gnome/desktop/interface]\nenable-animations=false\n");
                env.push_back("GSETTINGS_BACKEND=keyfile");
                StartMedia();
                command = {"/usr/bin/mutter", "--wayland",         "--headless",
                           "--no-x11",        "--wayland-display", kSocket};
                for (int output = 0; output < output_count_; ++output) {
                    command.insert(command.end(), {"--virtual-monitor", size});
                }
                break;
        }
        compositor_process_ = AsUser(command, env, folder_.File("compositor.log"));
        if (compositor_process_->pid() <= 0) {
            why_not = "cannot start " + command.front();
            return false;
        }
        return true;
    }

    // Ready when the compositor's socket takes a client that sees an output.
    bool WaitUntilReady(std::string& why_not) {
        namespace detail = wayland_session_detail;
        const bool ready = WaitUntil(
            [&] {
                if (!compositor_process_->Running()) {
                    return true;
                }
                if (socket_.empty()) {
                    socket_ = FindSocket();
                    return false;
                }
                // sway starts with one output and adds the others when ready.
                const size_t expected =
                    compositor_ == Compositor::kSway ? 1 : static_cast<size_t>(output_count_);
                return Outputs().size() == expected &&
                       (compositor_ != Compositor::kSway || !SwaySocket().empty());
            },
            detail::kStartLimit);
        if (!compositor_process_->Running()) {
            why_not = std::string(NameOf(compositor_)) + " ended at its start:\n" +
                      detail::Tail(CompositorLog());
            return false;
        }
        if (!ready) {
            why_not = std::string(NameOf(compositor_)) + " took no client within " +
                      std::to_string(detail::kStartLimit.count()) + " s:\n" +
                      detail::Tail(CompositorLog());
            return false;
        }
        return true;
    }

    // The compositor's socket in the runtime folder (sway names its own).
    std::string FindSocket() const {
        std::error_code error;
        for (const auto& entry :
             wayland_session_detail::fs::directory_iterator(RuntimeDir(), error)) {
            const std::string name = entry.path().filename();
            if (name.rfind("wayland-", 0) == 0 && entry.is_socket(error)) {
                return name;
            }
        }
        return "";
    }

    std::string SwaySocket() const {
        std::error_code error;
        for (const auto& entry :
             wayland_session_detail::fs::directory_iterator(RuntimeDir(), error)) {
            const std::string name = entry.path().filename();
            if (name.rfind("sway-ipc.", 0) == 0 && entry.is_socket(error)) {
                return entry.path().string();
            }
        }
        return "";
    }

    std::string ProbeOutput() {
        int status = -1;
        const std::string output = RunAsUserWaiting({ClientPath(GRINDLE_WAYLAND_PROBE)}, &status);
        return status == 0 ? output : "";
    }

    bool SwayCommand(const std::string& command) {
        int status = -1;
        const std::string reply = RunAsUserWaiting({"swaymsg", command}, &status);
        return status == 0 && reply.find("\"success\": false") == std::string::npos;
    }

    // A program as the test user, in the client environment; its output, its exit status in
    // `status`; ended after 20 s.
    std::string RunAsUserWaiting(const std::vector<std::string>& command, int* status) {
        std::string line = "timeout -s KILL 20 " + UserPrefix(ToolEnvironment());
        for (const std::string& word : command) {
            line += " " + wayland_session_detail::Quote(word);
        }
        return Shell(line, status);
    }

    // setpriv, unlike runuser, starts the program in its own process (no parent waits for it),
    // so that killing the returned process kills the program.
    std::string UserPrefix(const std::vector<std::string>& env) const {
        std::string line = "/usr/bin/setpriv --reuid=" + std::to_string(uid_) +
                           " --regid=" + std::to_string(gid_) + " --init-groups /usr/bin/env -i";
        for (const std::string& entry : env) {
            line += " " + wayland_session_detail::Quote(entry);
        }
        return line;
    }
    std::unique_ptr<Process> AsUser(const std::vector<std::string>& command,
                                    const std::vector<std::string>& env,
                                    const std::string& error_file) const {
        std::vector<std::string> args = {"--reuid=" + std::to_string(uid_),
                                         "--regid=" + std::to_string(gid_), "--init-groups",
                                         "/usr/bin/env", "-i"};
        args.insert(args.end(), env.begin(), env.end());
        args.insert(args.end(), command.begin(), command.end());
        return std::make_unique<Process>("/usr/bin/setpriv", args, std::vector<std::string>{},
                                         error_file);
    }

    // A headless compositor has no input device, and its seat offers clients no keyboard or
    // pointer until one appears; a client that binds them after the first event misses it.
    // Devices held from the start: mutter's remote-desktop session brings both (they appear
    // with their first events), KWin's fake input a pointer while its client stays connected
    // (KWin has a keyboard already), sway a virtual pointer (wtype brings a keyboard of its
    // own).
    bool HoldInputDevices(std::string& why_not) {
        switch (compositor_) {
            case Compositor::kMutter:
                if (!StartInputClient(ClientPath(GRINDLE_MUTTER_REMOTE_DESKTOP)) ||
                    !InputCommand("key " + std::to_string(kKeyLeftShift)) ||
                    !InputCommand("move 0 0")) {
                    why_not = "no remote-desktop session on mutter: " + last_error_ + "\n" +
                              testing_support::ReadWholeFile(folder_.File("input_client.log"));
                    return false;
                }
                return true;
            case Compositor::kKwin:
                if (!StartInputClient(ClientPath(GRINDLE_KWIN_FAKE_INPUT))) {
                    why_not = "no fake input on KWin: " + last_error_ + "\n" +
                              testing_support::ReadWholeFile(folder_.File("input_client.log"));
                    return false;
                }
                return true;
            case Compositor::kSway:
                break;
            case Compositor::kWeston:
                return true;
        }
        const std::string ready = folder_.File("shots/pointer");
        pointer_ = RunTool({ClientPath(GRINDLE_VIRTUAL_POINTER), ready},
                           folder_.File("virtual_pointer.log"));
        if (!WaitUntil(
                [&] { return wayland_session_detail::fs::exists(ready) || !pointer_->Running(); },
                std::chrono::seconds(20)) ||
            !wayland_session_detail::fs::exists(ready)) {
            why_not = "no virtual pointer: " +
                      testing_support::ReadWholeFile(folder_.File("virtual_pointer.log"));
            return false;
        }
        return true;
    }

    // The input client of KWin or mutter, which stays connected for the whole session and
    // takes one command a line through a pipe, answering each on another.
    bool StartInputClient(const std::string& program) {
        const std::string commands = folder_.File("input.commands");
        const std::string replies = folder_.File("input.replies");
        if (::mkfifo(commands.c_str(), 0600) != 0 || ::mkfifo(replies.c_str(), 0600) != 0) {
            last_error_ = "no pipes";
            return false;
        }
        ChownToUser(commands);
        ChownToUser(replies);
        // Opened for reading and writing, the pipes never block here and never end while the
        // session lives.
        input_commands_ = ::open(commands.c_str(), O_RDWR | O_CLOEXEC);
        input_replies_ = ::open(replies.c_str(), O_RDWR | O_CLOEXEC);
        input_client_ = RunTool({program, commands, replies}, folder_.File("input_client.log"));
        last_error_ = ReadInputReply();
        if (last_error_ != "ready") {
            input_client_.reset();
            return false;
        }
        return true;
    }
    // One command to the input client; true when it answered "ok".
    bool InputCommand(const std::string& command) {
        if (input_client_ == nullptr) {
            return false;
        }
        const std::string line = command + "\n";
        if (::write(input_commands_, line.data(), line.size()) !=
            static_cast<ssize_t>(line.size())) {
            return false;
        }
        last_error_ = ReadInputReply();
        return last_error_ == "ok";
    }
    std::string ReadInputReply() {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            pollfd ready = {input_replies_, POLLIN, 0};
            if (::poll(&ready, 1, 100) == 1) {
                char c = 0;
                if (::read(input_replies_, &c, 1) != 1) {
                    break;
                }
                if (c == '\n') {
                    return line;
                }
                line += c;
            } else if (!input_client_->Running()) {
                break;
            }
        }
        return "error: no answer; " + line;
    }

    testing_support::TempFolder folder_;
    Compositor compositor_;
    int width_;
    int height_;
    int output_count_;
    std::string user_;
    std::string home_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::string socket_;
    std::unique_ptr<Process> bus_;
    std::unique_ptr<Process> compositor_process_;
    std::string last_error_;
    std::unique_ptr<Process> input_client_;
    std::vector<std::unique_ptr<Process>> media_;
    std::vector<std::string> sanitizer_options_;
    std::unique_ptr<Process> pointer_;
    int input_commands_ = -1;
    int input_replies_ = -1;
};

}  // namespace e2e
