// The game window on Windows: DIB-section back buffer, BitBlt of the staged rectangles, input
// and the one-second timer through one window procedure; what of it can be seen, from the
// messages that tell.
#include "platform/windows/gdi_game_window.h"

#include <cstring>

#include "graphics/bmp_file.h"
#include "platform/windows/dib_picture.h"
#include "platform/windows/win32.h"

namespace platform {

namespace {

constexpr char kWindowClass[] = "GrindleSaverWindow";
constexpr UINT_PTR kSecondTimer = 1;

LRESULT CALLBACK GameWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* owner = reinterpret_cast<GdiGameWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return ::DefWindowProcA(window, message, wparam, lparam);
    }
    if (owner == nullptr) {
        return ::DefWindowProcA(window, message, wparam, lparam);
    }
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            owner->events().OnKeyDown();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            owner->events().OnMouseDown();
            return 0;
        case WM_MOUSEMOVE:
            owner->events().OnMouseMove(
                static_cast<float>(static_cast<short>(LOWORD(lparam)) * 15),
                static_cast<float>(static_cast<short>(HIWORD(lparam)) * 15));
            return 0;
        case WM_TIMER:
            if (wparam == kSecondTimer) {
                owner->events().OnClockTick();
                owner->NotePlacement(window);
            }
            return 0;
        case WM_WINDOWPOSCHANGED:
            owner->NotePlacement(window);
            break;  // the default sends WM_SIZE and WM_MOVE
        case WM_POWERBROADCAST:
            if (wparam == PBT_POWERSETTINGCHANGE && lparam != 0) {
                const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lparam);
                DWORD state = 0;
                if (setting->PowerSetting == GUID_CONSOLE_DISPLAY_STATE &&
                    setting->DataLength >= sizeof state) {
                    std::memcpy(&state, setting->Data, sizeof state);
                    owner->NoteDisplayState(state);
                }
            }
            return TRUE;
        case WM_SYSCOMMAND:
            // No screen saver of the system's own, nor a move of the window, during a run.
            if ((wparam & 0xFFF0) == SC_SCREENSAVE || (wparam & 0xFFF0) == SC_MONITORPOWER) {
                return 0;
            }
            break;
        case WM_CLOSE:
            return 0;  // a run ends by the game's own rules, never by the window's close box
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT draws every pixel
        case WM_PAINT:
            owner->NotePlacement(window);  // a window that paints can be seen again
            owner->Repaint(window);
            return 0;
        default:
            break;
    }
    return ::DefWindowProcA(window, message, wparam, lparam);
}

bool RegisterWindowClass() {
    static const bool registered = [] {
        WNDCLASSEXA window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.style = CS_OWNDC;
        window_class.lpfnWndProc = GameWindowProcedure;
        window_class.hInstance = ::GetModuleHandleA(nullptr);
        window_class.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        window_class.lpszClassName = kWindowClass;
        return ::RegisterClassExA(&window_class) != 0;
    }();
    return registered;
}

HBRUSH WallpaperBrush(const std::string& path) {
    const std::optional<Image> tile = gfx::bmp::Load(path);
    if (!tile) {
        return static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    }
    const BITMAPINFO info = TopDownInfo(tile->width, tile->height);
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, tile->pixels.data(), &info,
                                      DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (bitmap == nullptr) {
        return static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    }
    HBRUSH brush = ::CreatePatternBrush(bitmap);
    ::DeleteObject(bitmap);  // the brush keeps a copy
    return brush;
}

struct MonitorList {
    std::vector<RECT> others;
};

BOOL CALLBACK NoteMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoA(monitor, &info) && !(info.dwFlags & MONITORINFOF_PRIMARY)) {
        reinterpret_cast<MonitorList*>(data)->others.push_back(info.rcMonitor);
    }
    return TRUE;
}

HWND MakePopup(GdiGameWindow* owner, const RECT& area) {
    return ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWindowClass, "Grindle", WS_POPUP,
                             area.left, area.top, area.right - area.left, area.bottom - area.top,
                             nullptr, nullptr, ::GetModuleHandleA(nullptr), owner);
}

}  // namespace

std::unique_ptr<GdiGameWindow> GdiGameWindow::Make(WindowEvents& events,
                                                   const std::string& wallpaper) {
    if (!RegisterWindowClass()) {
        return nullptr;
    }
    std::unique_ptr<GdiGameWindow> game(new GdiGameWindow(events));
    // The primary monitor's pixels: the game draws 1:1 at the system's resolution.
    game->width_ = ::GetSystemMetrics(SM_CXSCREEN);
    game->height_ = ::GetSystemMetrics(SM_CYSCREEN);
    const BITMAPINFO info = TopDownInfo(game->width_, game->height_);
    HDC screen = ::GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    game->bitmap_ = bitmap;
    game->memory_dc_ = memory;
    if (bitmap == nullptr || memory == nullptr) {
        return nullptr;
    }
    game->old_bitmap_ = ::SelectObject(memory, bitmap);
    game->pixels_ = static_cast<uint32_t*>(bits);

    HWND window = MakePopup(game.get(), RECT{0, 0, game->width_, game->height_});
    if (window == nullptr) {
        return nullptr;
    }
    game->window_ = window;
    // Every other monitor shows the wallpaper; the game plays on the primary one.
    MonitorList monitors;
    ::EnumDisplayMonitors(nullptr, nullptr, NoteMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (!monitors.others.empty()) {
        game->wallpaper_brush_ = WallpaperBrush(wallpaper);
        for (const RECT& area : monitors.others) {
            if (HWND cover = MakePopup(game.get(), area)) {
                game->covers_.push_back(cover);
            }
        }
    }
    ::SetTimer(window, kSecondTimer, 1000, nullptr);
    // The display's state arrives now and at each change. A system that refuses the
    // notification never tells, and the display counts as on.
    game->display_notification_ = ::RegisterPowerSettingNotification(
        window, &GUID_CONSOLE_DISPLAY_STATE, DEVICE_NOTIFY_WINDOW_HANDLE);
    return game;
}

GdiGameWindow::~GdiGameWindow() {
    if (display_notification_ != nullptr) {
        ::UnregisterPowerSettingNotification(static_cast<HPOWERNOTIFY>(display_notification_));
    }
    for (void* cover : covers_) {
        ::DestroyWindow(static_cast<HWND>(cover));
    }
    if (window_ != nullptr) {
        ::KillTimer(static_cast<HWND>(window_), kSecondTimer);
        ::DestroyWindow(static_cast<HWND>(window_));
    }
    if (memory_dc_ != nullptr) {
        ::SelectObject(static_cast<HDC>(memory_dc_), old_bitmap_);
        ::DeleteDC(static_cast<HDC>(memory_dc_));
    }
    if (bitmap_ != nullptr) {
        ::DeleteObject(bitmap_);
    }
    if (wallpaper_brush_ != nullptr) {
        ::DeleteObject(wallpaper_brush_);
    }
}

bool GdiGameWindow::FrameWanted() {
    if (window_unseen_) {
        // Asked twice a second while nothing is drawn: a return to the screen that comes with
        // no message of its own (a desktop switched back, say) is found here.
        window_unseen_ = WindowUnseen();
        UpdateSeen();
    }
    return seen_;
}

void GdiGameWindow::NoteDisplayState(uint32_t state) {
    display_off_ = state == 0;  // dimmed is still seen
    UpdateSeen();
}

void GdiGameWindow::NotePlacement(void* window) {
    if (window != window_) {
        return;  // a cover, or the game's window while it is being made
    }
    window_unseen_ = WindowUnseen();
    UpdateSeen();
}

bool GdiGameWindow::WindowUnseen() const {
    HWND window = static_cast<HWND>(window_);
    if (!::IsWindowVisible(window) || ::IsIconic(window)) {
        return true;
    }
    // Without desktop composition the window's region on the screen loses what others cover;
    // with it, every window keeps its whole region, and a covered one still counts as seen.
    HDC dc = ::GetDC(window);
    RECT box;
    const int region = ::GetClipBox(dc, &box);
    ::ReleaseDC(window, dc);
    return region == NULLREGION;
}

void GdiGameWindow::UpdateSeen() {
    const bool seen = !display_off_ && !window_unseen_;
    if (seen == seen_) {
        return;
    }
    seen_ = seen;
    HWND window = static_cast<HWND>(window_);
    if (!seen) {
        // The game's pauses count the seconds that were seen: the clock waits with the frames.
        ::KillTimer(window, kSecondTimer);
        return;
    }
    ::SetTimer(window, kSecondTimer, 1000, nullptr);
    // The screen may have lost what the window showed: the whole surface goes to it once. The
    // posted message ends the frame loop's wait at once, also where the message that brought
    // the window back was handled inside that wait.
    ::InvalidateRect(window, nullptr, FALSE);
    ::PostMessageA(window, WM_NULL, 0, 0);
}

void GdiGameWindow::BeginDrawing() {
    // GDI may still be reading the DIB section for the last BitBlt: it must finish first.
    ::GdiFlush();
}

void GdiGameWindow::Present(const std::vector<PixelRect>& rects) {
    HWND window = static_cast<HWND>(window_);
    if (!::IsWindowVisible(window)) {
        return;
    }
    HDC dc = ::GetDC(window);  // the class's own DC: no allocation per frame
    for (const PixelRect& r : rects) {
        ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 static_cast<HDC>(memory_dc_), r.left, r.top, SRCCOPY);
    }
    ::ReleaseDC(window, dc);
    ::GdiFlush();
}

void GdiGameWindow::Repaint(void* window) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(static_cast<HWND>(window), &paint);
    const RECT& r = paint.rcPaint;
    if (window == window_) {
        ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 static_cast<HDC>(memory_dc_), r.left, r.top, SRCCOPY);
    } else {
        ::FillRect(dc, &r, static_cast<HBRUSH>(wallpaper_brush_));
    }
    ::EndPaint(static_cast<HWND>(window), &paint);
}

void GdiGameWindow::Show() {
    for (void* cover : covers_) {
        ::ShowWindow(static_cast<HWND>(cover), SW_SHOWNOACTIVATE);
    }
    HWND window = static_cast<HWND>(window_);
    ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
    ::SetFocus(window);
    ::UpdateWindow(window);
}

void GdiGameWindow::Hide() {
    ::ShowWindow(static_cast<HWND>(window_), SW_HIDE);
    for (void* cover : covers_) {
        ::ShowWindow(static_cast<HWND>(cover), SW_HIDE);
    }
}

int64_t GdiGameWindow::Handle() const {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(window_));
}

}  // namespace platform
