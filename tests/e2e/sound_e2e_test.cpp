// The game's sounds through a real sound server: a private PulseAudio with a null sink whose
// monitor is recorded, so that what a listener would hear can be measured.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "platform/qt/qt_platform.h"
#include "tests/e2e/process.h"
#include "tests/support/recorded_sounds.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using testing_support::Describe;
using testing_support::Heard;
using testing_support::kWholePickMs;
using testing_support::kWholeWinMs;
using testing_support::SoundsIn;

// A private PulseAudio server with one null sink, and a recorder of that sink's monitor.
class SoundServer {
  public:
    SoundServer() {
        if (!fs::exists("/usr/bin/pulseaudio") || !fs::exists("/usr/bin/parec")) {
            return;
        }
        const std::string socket = folder_.File("native");
        server_env_ = {"XDG_RUNTIME_DIR=" + folder_.path(), "HOME=" + folder_.path()};
        server_ = std::make_unique<e2e::Process>(
            "/usr/bin/pulseaudio",
            std::vector<std::string>{
                "-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                "--disallow-exit", "--log-target=stderr", "--log-level=error",
                "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                "--load=module-null-sink sink_name=grindle rate=44100 channels=2"},
            server_env_);
        for (int i = 0; i < 100 && !fs::exists(socket); ++i) {
            std::this_thread::sleep_for(50ms);
        }
        if (fs::exists(socket)) {
            client_env_ = {"PULSE_SERVER=unix:" + socket, "XDG_RUNTIME_DIR=" + folder_.path()};
        }
    }
    bool Running() const { return !client_env_.empty(); }
    // For the programs that play or record: where the server is.
    const std::vector<std::string>& ClientEnvironment() const { return client_env_; }

    void StartRecording() {
        fs::remove(Recording());  // a new recording: its first bytes are waited for below
        recorder_ = std::make_unique<e2e::Process>(
            "/usr/bin/parec",
            std::vector<std::string>{"-d", "grindle.monitor", "--raw", "--format=s16le",
                                     "--rate=44100", "--channels=1", "--latency-msec=10",
                                     Recording()},
            client_env_);
        // The recording begins once the stream is up: wait for its first bytes.
        for (int i = 0; i < 100 && (!fs::exists(Recording()) || fs::file_size(Recording()) == 0);
             ++i) {
            std::this_thread::sleep_for(20ms);
        }
    }
    std::vector<Heard> StopRecording() {
        ::kill(recorder_->pid(), SIGINT);
        recorder_->Wait(5s);
        return SoundsIn(Recording());
    }

  private:
    std::string Recording() const { return folder_.File("monitor.raw"); }

    testing_support::TempFolder folder_;
    std::vector<std::string> server_env_, client_env_;
    std::unique_ptr<e2e::Process> server_, recorder_;
};

// A copy of the program folder with both sounds on, so the run changes only its own settings.
class SoundProgram {
  public:
    SoundProgram() {
        const fs::path source = fs::path(GRINDLE).parent_path();
        fs::copy_file(source / "Grindle", Path("Grindle"));
        testing_support::WriteWholeFile(
            Path("vexolottery.ini"),
            "[balls]\none=7\ntwo=12\nthree=19\nfour=28\nfive=34\nsix=45\n[max]\nmax=59\n"
            "[money]\nmoney=10000\n[sound]\nsoundWin=1\nsoundPick=1\n[applic]\n"
            "appcurrent=0\nappalert=10\nappdisplay=0\n");
        fs::create_directory_symlink(source / "vexosoftware", Path("vexosoftware"));
    }
    std::string Path(const std::string& tail) const { return folder_.File(tail); }
    std::string Settings() const { return testing_support::ReadWholeFile(Path("vexolottery.ini")); }

  private:
    testing_support::TempFolder folder_;
};

class SoundEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display";
        }
    }
    static void TearDownTestSuite() {
        delete in_process_server_;
        in_process_server_ = nullptr;
    }
    // The server of the tests that play through the platform in this process: Qt's sound
    // engine stays with the first server it reached for the life of the process, so they
    // share one, named to it before its first use.
    static SoundServer& InProcessServer() {
        if (in_process_server_ == nullptr) {
            in_process_server_ = new SoundServer;
            for (const std::string& entry : in_process_server_->ClientEnvironment()) {
                const size_t equals = entry.find('=');
                ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
            }
        }
        return *in_process_server_;
    }

  private:
    static SoundServer* in_process_server_;
};
SoundServer* SoundEndToEnd::in_process_server_ = nullptr;

TEST_F(SoundEndToEnd, EveryPickOfTheFirstGameIsHeardWholeAndTheWinAfterIt) {
    SoundServer server;
    if (!server.Running()) {
        GTEST_SKIP() << "PulseAudio (pulseaudio, pulseaudio-utils) is not installed";
    }
    SoundProgram program;
    server.StartRecording();
    e2e::Process saver(program.Path("Grindle"), {"/s"}, server.ClientEnvironment());
    // The first game's six picks come 4 s apart after the opening pause, the last at about
    // 39 s; the next game's first pick is 18 s after that.
    std::this_thread::sleep_for(41s);
    ::kill(saver.pid(), SIGTERM);
    ASSERT_EQ(saver.Wait(5s), 0);
    const std::vector<Heard> heard = server.StopRecording();
    std::cout << "heard:" << Describe(heard) << "\n";  // for the log: the times and lengths

    // The statistics tell whether the first game paid a prize: the ticket cost one dollar.
    // The pot is written with a leading blank ("money= 9999").
    const std::string settings = program.Settings();
    const size_t pot = settings.find("money=");
    ASSERT_NE(pot, std::string::npos) << settings;
    const bool won = std::stol(settings.substr(pot + 6)) != 9999;
    testing_support::ExpectTheFirstGamesSounds(heard, won);
}

// Plays the sounds through the platform as the game does, and checks the rules of each: a
// pick waits for nobody and is skipped while a sound plays, the win cuts off what plays, and a
// stop ends it.
TEST_F(SoundEndToEnd, ThePlayRulesHoldOnARealServer) {
    SoundServer& server = InProcessServer();
    if (!server.Running()) {
        GTEST_SKIP() << "PulseAudio (pulseaudio, pulseaudio-utils) is not installed";
    }
    int argc = 1;
    char name[] = "sound_rules";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    platform::QtPlatform desktop;
    ASSERT_GT(desktop.SoundDeviceCount(), 0);
    const std::string data = fs::path(GRINDLE).parent_path() / "vexosoftware/lottery/";
    const std::string pick = data + "pickedball.wav";
    const std::string win = data + "won.wav";
    const bool pick_interrupts = false;  // a drawn ball's sound never cuts into another
    const bool win_interrupts = true;

    server.StartRecording();
    const auto start = std::chrono::steady_clock::now();
    auto at = [&](int ms) {  // waits, the events going on, until `ms` after the start
        while (std::chrono::steady_clock::now() < start + std::chrono::milliseconds(ms)) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(2ms);
        }
    };
    desktop.PlayClip(win, win_interrupts);
    at(300);
    desktop.PlayClip(pick, pick_interrupts);  // skipped: the win plays on
    at(2000);
    desktop.PlayClip(pick, pick_interrupts);
    at(3000);
    desktop.PlayClip(win, win_interrupts);
    at(3500);
    desktop.PlayClip(win, win_interrupts);  // cuts the first off and starts anew
    at(6000);
    desktop.PlayClip(win, win_interrupts);
    at(6500);
    desktop.StopClip();            // stops it
    for (int i = 0; i < 8; ++i) {  // picks one after another, as many games play them
        at(7500 + 500 * i);
        desktop.PlayClip(pick, pick_interrupts);
    }
    at(12000);
    const std::vector<Heard> heard = server.StopRecording();
    std::cout << "heard:" << Describe(heard) << "\n";

    struct Expected {
        int start_ms;
        int min_ms, max_ms;
    };
    std::vector<Expected> expected = {{0, kWholeWinMs, 1600},
                                      {2000, kWholePickMs, 300},
                                      {3000, 500 + kWholeWinMs, 2150},
                                      {6000, 400, 650}};
    for (int i = 0; i < 8; ++i) {
        expected.push_back({7500 + 500 * i, kWholePickMs, 300});
    }
    ASSERT_EQ(heard.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("sound " + std::to_string(i + 1));
        EXPECT_NEAR(heard[i].start_ms - heard[0].start_ms, expected[i].start_ms, 150);
        EXPECT_GE(heard[i].length_ms, expected[i].min_ms);
        EXPECT_LE(heard[i].length_ms, expected[i].max_ms);
    }
}

// Clips that a sound output cannot or should not take: a rate so low that the output's 20 ms
// period holds no byte (the output then divides by zero as it feeds the server), and a clip of
// 200 MB. Each is skipped before it reaches the server, and the next good clip plays.
TEST_F(SoundEndToEnd, AHostileClipIsSkippedAndTheGoodOnesPlayOn) {
    SoundServer& server = InProcessServer();
    if (!server.Running()) {
        GTEST_SKIP() << "PulseAudio (pulseaudio, pulseaudio-utils) is not installed";
    }
    testing_support::TempFolder folder;
    // The header of an 8-bit mono wave file (its byte rate is its sample rate).
    auto wave = [](uint32_t rate, uint32_t data_bytes) {
        std::string header;
        auto put = [&](uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                header += static_cast<char>((value >> (8 * i)) & 0xFF);
            }
        };
        header += "RIFF";
        put(36 + data_bytes, 4);
        header += "WAVEfmt ";
        put(16, 4);
        put(1, 2);  // PCM
        put(1, 2);  // mono
        put(rate, 4);
        put(rate, 4);
        put(1, 2);
        put(8, 2);
        header += "data";
        put(data_bytes, 4);
        return header;
    };
    const std::string one_hertz = folder.File("one_hertz.wav");
    testing_support::WriteWholeFile(one_hertz, wave(1, 2) + std::string(2, '\x80'));
    const std::string huge = folder.File("huge.wav");
    testing_support::WriteWholeFile(huge, wave(22050, 200u << 20));
    std::filesystem::resize_file(huge, 44 + (200u << 20));

    int argc = 1;
    char name[] = "hostile_clips";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    platform::QtPlatform desktop;
    const std::string pick =
        std::string(fs::path(GRINDLE).parent_path() / "vexosoftware/lottery/pickedball.wav");
    desktop.PrepareClip(pick);

    server.StartRecording();
    const auto start = std::chrono::steady_clock::now();
    auto at = [&](int ms) {
        while (std::chrono::steady_clock::now() < start + std::chrono::milliseconds(ms)) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(2ms);
        }
    };
    desktop.PlayClip(one_hertz, true);
    at(1500);  // long enough for the output to feed the server a few periods
    desktop.PlayClip(huge, true);
    at(2000);
    desktop.PlayClip(pick, true);
    at(2600);
    const std::vector<Heard> heard = server.StopRecording();
    std::cout << "heard:" << Describe(heard) << "\n";
    ASSERT_EQ(heard.size(), 1u) << "only the good clip is heard";
    EXPECT_NEAR(heard[0].start_ms, 2000, 250);
}

TEST_F(SoundEndToEnd, WithoutASoundServerTheRunGoesOnSilentlyAndEndsAtOnce) {
    SoundProgram program;
    const auto started = std::chrono::steady_clock::now();
    e2e::Process saver(program.Path("Grindle"), {"/s"},
                       {"PULSE_SERVER=unix:/nonexistent/native", "PIPEWIRE_REMOTE=/nonexistent"});
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(saver.Running());
    ::kill(saver.pid(), SIGTERM);
    EXPECT_EQ(saver.Wait(2s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 6s);
    EXPECT_NE(program.Settings().find("games="), std::string::npos);  // the statistics saved
}

}  // namespace
