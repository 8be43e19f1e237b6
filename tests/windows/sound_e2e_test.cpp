// Grindle.scr's sounds under Wine, through Wine's PulseAudio driver into the null sink of a
// private server whose monitor is recorded (fresh_prefix_run.sh --sound starts both): the
// six picks of the first game are heard whole, 4 s apart, and the win after the last when the
// game pays, as on Linux. Without an audio driver the saver finds no device, plays silently
// and ends as ever.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/recorded_sounds.h"
#include "tests/windows/wine_process.h"
// After windows.h, which WIN32_LEAN_AND_MEAN keeps it from.
#include <mmsystem.h>

namespace {

using namespace std::chrono_literals;
using testing_support::Describe;
using testing_support::Heard;
using wine_e2e::Process;
using wine_e2e::ProgramCopy;

constexpr char kBothSoundsOn[] =
    "[balls]\none=7\ntwo=12\nthree=19\nfour=28\nfive=34\nsix=45\n[max]\nmax=59\n"
    "[money]\nmoney=10000\n[sound]\nsoundWin=1\nsoundPick=1\n[applic]\n"
    "appcurrent=0\nappalert=10\nappdisplay=0\n";

HWND WaitForSaverWindow() {
    return wine_e2e::WaitForWindow("GrindleSaverWindow", "Grindle", std::chrono::seconds(10));
}

void PressSpace(HWND window) {
    ::SetForegroundWindow(window);
    wine_e2e::PressSpace();
}

// The pot that a run left in `settings` (written with a leading blank: "money= 9999").
long Pot(const std::string& settings) {
    const size_t pot = settings.find("money=");
    return pot == std::string::npos ? -1 : std::stol(settings.substr(pot + 6));
}

// The number of wave output devices that a new process of this prefix finds.
int DevicesOfANewProcess() {
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, sizeof self);
    Process count(self, "--count-devices");
    return count.Wait(30s);
}

// Wine's choice of audio driver for the prefix's new processes: "" for none; nothing for its
// own default order.
void ChooseAudioDriver(const char* driver) {
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Drivers", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr);
    if (driver != nullptr) {
        ::RegSetValueExA(key, "Audio", 0, REG_SZ, reinterpret_cast<const BYTE*>(driver),
                         static_cast<DWORD>(std::string(driver).size() + 1));
    } else {
        ::RegDeleteValueA(key, "Audio");
    }
    ::RegCloseKey(key);
}

TEST(SoundUnderWine, EveryPickOfTheFirstGameIsHeardWholeAndTheWinAfterIt) {
    const char* recording = std::getenv("GRINDLE_RECORDING");
    if (recording == nullptr) {
        GTEST_SKIP() << "no recording of a sound server (PulseAudio: pulseaudio, "
                        "pulseaudio-utils is not installed)";
    }
    ASSERT_GT(DevicesOfANewProcess(), 0) << "Wine's PulseAudio driver finds the null sink";
    ProgramCopy program;
    testing_support::WriteWholeFile(program.Path("vexolottery.ini"), kBothSoundsOn);

    const auto start = std::chrono::steady_clock::now();
    Process saver(program.Path("Grindle.scr"), "/s");
    HWND window = WaitForSaverWindow();
    ASSERT_NE(window, nullptr);
    // The first game's six picks come 4 s apart after the opening pause, the last at about
    // 39 s and the win with it; the next game's first pick is 18 s after that. A second more
    // than on Linux: a program starts more slowly under Wine.
    std::this_thread::sleep_until(start + 42s);
    PressSpace(window);
    ASSERT_EQ(saver.Wait(10s), 0);
    std::this_thread::sleep_for(300ms);  // the recorder's last bytes
    const std::vector<Heard> heard = testing_support::SoundsIn(recording);
    std::cout << "heard:" << Describe(heard) << "\n";  // for the log: the times and lengths

    // The statistics tell whether the first game paid a prize: the ticket cost one dollar.
    const long pot = Pot(program.Settings());
    ASSERT_GT(pot, 0) << program.Settings();
    const bool won = pot != 9999;
    testing_support::ExpectTheFirstGamesSounds(heard, won);
}

TEST(SoundUnderWine, WithoutAnAudioDriverTheRunFindsNoDeviceAndEndsAsEver) {
    ChooseAudioDriver("");
    const int devices = DevicesOfANewProcess();
    ProgramCopy program;
    testing_support::WriteWholeFile(program.Path("vexolottery.ini"), kBothSoundsOn);
    Process saver(program.Path("Grindle.scr"), "/s");
    HWND window = WaitForSaverWindow();
    std::this_thread::sleep_for(3s);
    const bool running = saver.Running();
    if (window != nullptr) {
        PressSpace(window);
    }
    const int code = saver.Wait(5s);
    ChooseAudioDriver(nullptr);

    EXPECT_EQ(devices, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(running);
    EXPECT_EQ(code, 0) << "ended by the key within 5 s";
    EXPECT_EQ(Pot(program.Settings()), 10000) << "the statistics saved, no game played yet";
}

}  // namespace

// "--count-devices" ends with the number of wave output devices that this process finds.
int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--count-devices") {
        return static_cast<int>(::waveOutGetNumDevs());
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
