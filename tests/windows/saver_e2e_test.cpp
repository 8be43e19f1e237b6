// Grindle.scr under Wine, started as the system starts a screen saver: "/s" shows the scene
// where the layout puts it, a key ends the run and the settings file holds the statistics, a
// second start leaves the first alone; "/p <window>" leaves the still picture in a window of
// this program after it has ended; "/a <window>" ends at once.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "graphics/bmp_file.h"
#include "platform/windows/dib_picture.h"
#include "platform/windows/windows_platform.h"
#include "tests/windows/wine_process.h"

namespace {

using namespace std::chrono_literals;
using wine_e2e::PixelAt;
using wine_e2e::PressSpace;
using wine_e2e::Process;
using wine_e2e::ProgramCopy;

// The machine picture of a program copy and where the run centres it on the screen.
struct MachineOnScreen {
    explicit MachineOnScreen(const ProgramCopy& program)
        : picture(gfx::bmp::Load(program.Path("vexosoftware/lottery/machine.bmp"))) {
        if (picture) {
            left = (::GetSystemMetrics(SM_CXSCREEN) - picture->width) / 2;
            top = (::GetSystemMetrics(SM_CYSCREEN) - picture->height) / 2;
        }
    }
    uint32_t Pixel(int x, int y) const {
        return picture->pixels[static_cast<size_t>(y) * picture->width + x];
    }

    std::optional<platform::Image> picture;
    int left = 0, top = 0;
};

// Waits until the screen's pixel (x, y) is `colour`.
bool WaitForScreenPixel(int x, int y, uint32_t colour, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (PixelAt(nullptr, x, y) == colour) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST(ScreenSaverUnderWine, TheSceneShowsWhereTheLayoutPutsItAndAKeyEndsTheRunWithItsStatistics) {
    ProgramCopy program;
    const MachineOnScreen machine(program);
    ASSERT_TRUE(machine.picture);
    const int left = machine.left, top = machine.top;
    auto machine_pixel = [&](int x, int y) { return machine.Pixel(x, y); };

    Process saver(program.Path("Grindle.scr"), "/s");
    ASSERT_TRUE(saver.Started());
    ASSERT_TRUE(WaitForScreenPixel(left + 300, top + 608, machine_pixel(300, 608), 10s))
        << "the machine's base";
    EXPECT_TRUE(WaitForScreenPixel(left + 308, top + 296, machine_pixel(308, 296), 2s))
        << "the drum's hub";
    HWND window = ::FindWindowA("GrindleSaverWindow", "Grindle");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // A second start while the first runs ends at once and leaves the first alone.
    Process second(program.Path("Grindle.scr"), "/s");
    EXPECT_EQ(second.Wait(10s), 0);
    EXPECT_TRUE(saver.Running());

    ::SetForegroundWindow(window);
    PressSpace();
    EXPECT_EQ(saver.Wait(10s), 0);
    const std::string settings = program.Settings();
    EXPECT_NE(settings.find("money= 10000"), std::string::npos) << settings;
    EXPECT_NE(settings.find("games=0"), std::string::npos) << settings;
}

// The screen's pixels in `area`, row by row.
std::vector<uint32_t> ScreenArea(const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const BITMAPINFO info = platform::TopDownInfo(width, height);
    HDC screen = ::GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    ::GdiFlush();
    const auto* first = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> pixels(first, first + static_cast<size_t>(width) * height);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// Waits until the screen's `area` shows something other than `before`: the balls have moved.
bool WaitForChange(const RECT& area, const std::vector<uint32_t>& before,
                   std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ScreenArea(area) != before) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Minimised, the run draws nothing and waits; restored, it shows its scene and plays on, and a
// key still ends it with its statistics.
TEST(ScreenSaverUnderWine, AMinimisedRunComesBackWithItsSceneAndPlaysOn) {
    ProgramCopy program;
    const MachineOnScreen machine(program);
    ASSERT_TRUE(machine.picture);
    const int left = machine.left, top = machine.top;
    auto machine_pixel = [&](int x, int y) { return machine.Pixel(x, y); };
    const RECT drum{left + 144, top + 146, left + 470, top + 458};

    Process saver(program.Path("Grindle.scr"), "/s");
    ASSERT_TRUE(saver.Started());
    ASSERT_TRUE(WaitForScreenPixel(left + 300, top + 608, machine_pixel(300, 608), 10s));
    ASSERT_TRUE(WaitForChange(drum, ScreenArea(drum), 5s)) << "the balls fly in the drum";
    HWND window = ::FindWindowA("GrindleSaverWindow", "Grindle");
    ASSERT_NE(window, nullptr);

    ::ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(window));
    wine_e2e::PumpMessages(1500ms);  // longer than a tick of the run's clock
    EXPECT_TRUE(saver.Running());
    ::ShowWindow(window, SW_RESTORE);
    for (auto [x, y] : {std::pair{300, 608}, {308, 296}}) {
        EXPECT_TRUE(WaitForScreenPixel(left + x, top + y, machine_pixel(x, y), 5s))
            << x << "," << y;
    }
    EXPECT_TRUE(WaitForChange(drum, ScreenArea(drum), 5s)) << "the balls fly again";

    ::SetForegroundWindow(window);
    PressSpace();
    EXPECT_EQ(saver.Wait(10s), 0);
    const std::string settings = program.Settings();
    EXPECT_NE(settings.find("money= 10000"), std::string::npos) << settings;
}

// A window of this program, as the system's preview pane: white, 320 x 240.
HWND MakePane() {
    static const bool registered = [] {
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = ::DefWindowProcA;
        window_class.hInstance = ::GetModuleHandleA(nullptr);
        window_class.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        window_class.lpszClassName = "PreviewPane";
        return ::RegisterClassA(&window_class) != 0;
    }();
    HWND pane = registered ? ::CreateWindowExA(0, "PreviewPane", "Preview", WS_POPUP | WS_VISIBLE,
                                               40, 40, 320, 240, nullptr, nullptr,
                                               ::GetModuleHandleA(nullptr), nullptr)
                           : nullptr;
    wine_e2e::PumpMessages(300ms);
    return pane;
}

std::string Number(HWND window) {
    return std::to_string(reinterpret_cast<uintptr_t>(window));
}

// The still picture in the pane's top-left corner, and the owner's white around it.
void ExpectThePreviewInItsCorner(HWND pane, const platform::Image& still) {
    for (auto [x, y] : {std::pair{5, 5}, {75, 60}, {150, 118}, {40, 100}}) {
        EXPECT_EQ(PixelAt(pane, x, y), still.pixels[static_cast<size_t>(y) * still.width + x])
            << x << "," << y;
    }
    for (auto [x, y] : {std::pair{151, 60}, {155, 60}, {75, 119}, {200, 200}, {319, 0}}) {
        EXPECT_EQ(PixelAt(pane, x, y), 0xFFFFFFu) << x << "," << y;
    }
}

std::optional<platform::Image> Still() {
    std::optional<platform::Image> still = gfx::bmp::Load(UI_BITMAPS "/preview.bmp");
    if (still && (still->width != 151 || still->height != 119)) {
        return std::nullopt;
    }
    return still;
}

TEST(ScreenSaverUnderWine, ThePreviewIsCopiedIntoTheWindowsCornerByGdi) {
    const std::optional<platform::Image> still = Still();
    ASSERT_TRUE(still);
    HWND pane = MakePane();
    ASSERT_NE(pane, nullptr);
    platform::WindowsPlatform windows;
    windows.CopyPictureToWindow(reinterpret_cast<intptr_t>(pane), *still, 160, 120);
    ExpectThePreviewInItsCorner(pane, *still);
    ::DestroyWindow(pane);
}

// Where the system lets one program draw into another's window (Windows does; Wine shows
// such drawing nowhere), the picture is there after Grindle.scr has ended.
TEST(ScreenSaverUnderWine, ThePreviewStaysInTheHostsWindowAfterTheProgramEnds) {
    const std::optional<platform::Image> still = Still();
    ASSERT_TRUE(still);
    HWND pane = MakePane();
    ASSERT_NE(pane, nullptr);

    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, sizeof self);
    Process probe(self, "--fill-black " + Number(pane));
    ASSERT_EQ(probe.Wait(15s), 0);
    if (PixelAt(pane, 10, 10) != 0) {
        ::DestroyWindow(pane);
        GTEST_SKIP() << "this system shows no drawing of one program into another's window "
                        "(Wine draws only into a process's own windows)";
    }

    ProgramCopy program;
    Process preview(program.Path("Grindle.scr"), "/p " + Number(pane));
    ASSERT_EQ(preview.Wait(15s), 0);
    ExpectThePreviewInItsCorner(pane, *still);
    ::DestroyWindow(pane);
}

TEST(ScreenSaverUnderWine, APreviewWithoutAUsableWindowAndThePasswordChangeEndAtOnce) {
    ProgramCopy program;
    for (const char* arguments : {"/a 4711", "/p", "/p 0", "/p abc", "/p 123456789"}) {
        const auto start = std::chrono::steady_clock::now();
        Process grindle(program.Path("Grindle.scr"), arguments);
        EXPECT_EQ(grindle.Wait(10s), 0) << arguments;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << arguments;
    }
}

}  // namespace

// "--fill-black <window>" fills the window's top-left 50 x 50 with black from this process, for
// the test that must know whether the system shows one program's drawing in another's window.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--fill-black") {
        HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(argv[2])));
        HDC dc = ::GetDC(window);
        const RECT corner{0, 0, 50, 50};
        ::FillRect(dc, &corner, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::ReleaseDC(window, dc);
        ::GdiFlush();
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
