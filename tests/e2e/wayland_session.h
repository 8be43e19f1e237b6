// A headless Wayland compositor for end-to-end tests: sway, KWin, mutter or weston, started as
// a test user of its own (compositors refuse root) in a private runtime folder and D-Bus
// session, with one output; programs run as that user; keys, clicks, pointer moves and
// screenshots where the compositor can be driven. Everything started is stopped and the user
// removed again in the destructor, and a leftover of an interrupted run at the next start.
//
// The test clients it uses are built by tests/e2e/CMakeLists.txt: link the test to the
// interface library grindle_wayland_session for their paths.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

inline const char* const kUser = "grindle-wl-test";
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

// Runs a shell command as the caller; its standard output and error, its exit status in
// `status`.
inline std::string Shell(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    const int result = ::pclose(pipe);
    if (status != nullptr) {
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    return output;
}

// Polls `done` until it holds or `limit` has passed.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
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

// Ends every process of the test user and removes the user, with the folder it lived in
// (a folder of ours below the temporary folder).
inline void RemoveTestUser() {
    passwd* entry = ::getpwnam(kUser);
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
    Shell("userdel " + std::string(kUser));
    const fs::path folder = home.parent_path();
    std::error_code ignored;
    if (folder.parent_path() == fs::temp_directory_path(ignored) &&
        folder.filename().string().rfind("grindle-", 0) == 0) {
        fs::remove_all(folder, ignored);
    }
}

}  // namespace wayland_session_detail

class WaylandSession {
  public:
    static std::unique_ptr<WaylandSession> Start(Compositor compositor, int width, int height,
                                                 std::string& why_not) {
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
        detail::RemoveTestUser();  // a leftover of an interrupted run
        std::unique_ptr<WaylandSession> session(new WaylandSession(compositor, width, height));
        if (!session->MakeUser(why_not) || !session->StartBus(why_not) ||
            !session->StartCompositor(why_not) || !session->WaitUntilReady(why_not)) {
            return nullptr;
        }
        return session;
    }

    ~WaylandSession() {
        helpers_.clear();
        compositor_process_.reset();
        bus_.reset();
        wayland_session_detail::RemoveTestUser();
    }
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    Compositor compositor() const { return compositor_; }
    const std::string& home() const { return home_; }
    std::string RuntimeDir() const { return folder_.File("run"); }
    // Where the compositor's standard error goes (for a failing test's message).
    std::string CompositorLog() const {
        return testing_support::ReadWholeFile(folder_.File("compositor.log"));
    }

    std::vector<std::string> ClientEnvironment() const {
        std::vector<std::string> env = {"HOME=" + home_,
                                        "USER=" + std::string(wayland_session_detail::kUser),
                                        "LOGNAME=" + std::string(wayland_session_detail::kUser),
                                        "PATH=" + std::string(wayland_session_detail::kPath),
                                        "XDG_RUNTIME_DIR=" + RuntimeDir(),
                                        "XDG_SESSION_TYPE=wayland",
                                        "DBUS_SESSION_BUS_ADDRESS=" + BusAddress()};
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

    std::unique_ptr<Process> Run(const std::vector<std::string>& command,
                                 const std::vector<std::string>& env = {},
                                 const std::string& error_file = "") {
        std::vector<std::string> all = ClientEnvironment();
        all.insert(all.end(), env.begin(), env.end());
        return AsUser(command, all, error_file);
    }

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

    bool AddOutput(int width, int height) {
        if (compositor_ != Compositor::kSway) {
            return false;
        }
        const std::vector<std::string> before = Outputs();
        if (!SwayCommand("create_output")) {
            return false;
        }
        std::string added;
        wayland_session_detail::WaitUntil(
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

    // Newer sway unplugs a headless output; sway 1.7 has no such command and fails to disable
    // one ("Failed to commit output"), so there this is false and the output stays.
    bool RemoveOutput(const std::string& name) {
        if (compositor_ != Compositor::kSway) {
            return false;
        }
        if (!SwayCommand("output " + name + " unplug") &&
            !SwayCommand("output " + name + " disable")) {
            return false;
        }
        return wayland_session_detail::WaitUntil(
            [&] {
                const std::vector<std::string> now = Outputs();
                return std::find(now.begin(), now.end(), name) == now.end();
            },
            std::chrono::seconds(5));
    }

    bool Screenshot(const std::string& output, const std::string& png_path) {
        namespace fs = wayland_session_detail::fs;
        const std::string shot = folder_.File("shots/shot.png");
        std::error_code error;
        fs::remove(shot, error);
        int status = -1;
        switch (compositor_) {
            case Compositor::kSway:
                RunAsUserWaiting({"grim", "-o", output, shot}, &status);
                break;
            default:
                return false;
        }
        if (status != 0 || !fs::exists(shot)) {
            return false;
        }
        fs::copy_file(shot, png_path, fs::copy_options::overwrite_existing, error);
        return !error;
    }

    bool PressKey() {
        switch (compositor_) {
            case Compositor::kSway: {
                int status = -1;
                RunAsUserWaiting({"wtype", "-s", "300", "-k", "space"}, &status);
                return status == 0;
            }
            default:
                return false;
        }
    }

    bool Click() {
        switch (compositor_) {
            case Compositor::kSway:
                return SwayCommand("seat seat0 cursor press button1") &&
                       SwayCommand("seat seat0 cursor release button1");
            default:
                return false;
        }
    }

    bool MovePointer(int x, int y) {
        switch (compositor_) {
            case Compositor::kSway:
                return SwayCommand("seat seat0 cursor set " + std::to_string(x) + " " +
                                   std::to_string(y));
            default:
                return false;
        }
    }

    std::unique_ptr<Process> HoldIdleInhibitor() {
        namespace fs = wayland_session_detail::fs;
        const std::string ready = folder_.File("shots/inhibiting");
        std::error_code error;
        fs::remove(ready, error);
        auto client =
            Run({GRINDLE_IDLE_INHIBITOR_CLIENT, ready}, {}, folder_.File("idle_inhibitor.log"));
        const bool holding = wayland_session_detail::WaitUntil(
            [&] { return fs::exists(ready) || !client->Running(); }, std::chrono::seconds(20));
        if (!holding || !fs::exists(ready)) {
            return nullptr;
        }
        return client;
    }

    void KillCompositor() {
        const pid_t pid = CompositorPid();
        if (pid > 0) {
            ::kill(pid, SIGKILL);
        }
    }

  private:
    WaylandSession(Compositor compositor, int width, int height)
        : compositor_(compositor), width_(width), height_(height) {}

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
        const std::string log = detail::Shell(
            "useradd -M -d " + detail::Quote(home_) + " -s /bin/sh " + detail::kUser, &status);
        passwd* entry = ::getpwnam(detail::kUser);
        if (status != 0 || entry == nullptr) {
            why_not = "useradd failed: " + log;
            return false;
        }
        uid_ = entry->pw_uid;
        gid_ = entry->pw_gid;
        // The folder is the user's alone: the runtime folder must be 0700 and owned by it.
        ChownToUser(folder_.path());
        fs::permissions(RuntimeDir(), fs::perms::owner_all, error);
        return true;
    }

    void ChownToUser(const std::string& path) const {
        wayland_session_detail::Shell("chown -R " + std::to_string(uid_) + ":" +
                                      std::to_string(gid_) + " " +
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
        if (!detail::WaitUntil([&] { return detail::fs::exists(socket) || !bus_->Running(); },
                               detail::kStartLimit) ||
            !detail::fs::exists(socket)) {
            why_not = "the session's D-Bus daemon did not start: " +
                      testing_support::ReadWholeFile(folder_.File("bus.log"));
            return false;
        }
        return true;
    }

    std::vector<std::string> BaseEnvironment() const {
        return {"HOME=" + home_,
                "USER=" + std::string(wayland_session_detail::kUser),
                "LOGNAME=" + std::string(wayland_session_detail::kUser),
                "PATH=" + std::string(wayland_session_detail::kPath),
                "XDG_RUNTIME_DIR=" + RuntimeDir(),
                "DBUS_SESSION_BUS_ADDRESS=" + BusAddress()};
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
            default:
                why_not = std::string(NameOf(compositor_)) + " is not supported by the harness yet";
                return false;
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
        const bool ready = detail::WaitUntil(
            [&] {
                if (!compositor_process_->Running()) {
                    return true;
                }
                if (socket_.empty()) {
                    socket_ = FindSocket();
                    return false;
                }
                return !Outputs().empty() &&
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
        const std::string output = RunAsUserWaiting({GRINDLE_WAYLAND_PROBE}, &status);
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
        std::string line = "timeout -s KILL 20 " + UserPrefix(ClientEnvironment());
        for (const std::string& word : command) {
            line += " " + wayland_session_detail::Quote(word);
        }
        return wayland_session_detail::Shell(line, status);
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

    // The compositor itself (not the session runner around it, where there is one).
    pid_t CompositorPid() const { return compositor_process_ ? compositor_process_->pid() : -1; }

    testing_support::TempFolder folder_;
    Compositor compositor_;
    int width_;
    int height_;
    std::string home_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::string socket_;
    std::unique_ptr<Process> bus_;
    std::unique_ptr<Process> compositor_process_;
    std::vector<std::unique_ptr<Process>> helpers_;  // clients the session keeps running
};

}  // namespace e2e
