// Controls in twips, the forms' face, the form window, and UTF-8 texts.
// Our headers before Windows' (which form_controls.h brings): its macros clash with our names.
#include "platform/windows/windows_platform.h"
// Then this file's own header.
#include "views/win32/form_controls.h"

namespace views::win32 {

// Sizes the buffer at one wide character per UTF-8 byte plus the terminator, which always suffices
// because UTF-8 never needs more UTF-16 units than bytes. The call with length -1 counts the
// terminator, so one is taken off: "é" (2 bytes) gets a buffer of 3, the call answers 2, and the
// string keeps 1.
std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    wide.resize(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(),
                                                          static_cast<int>(wide.size()))) -
                1);
    return wide;
}

// Keeps one font per weight, made on first request and shared by every control for the rest of the
// process. The height -10 asks for a character height of 10 pixels rather than a cell height.
HFONT SmallFont(bool bold) {
    static HFONT plain = nullptr;
    static HFONT heavy = nullptr;
    HFONT& font = bold ? heavy : plain;
    if (font == nullptr) {
        font = ::CreateFontA(-10, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    }
    return font;
}

// Each place and size goes through Px separately, so 1200 twips becomes 80 pixels. For a child
// window, the `id` passed as the menu handle is its control identifier. WM_SETFONT is sent with
// FALSE because the new control has not been drawn yet.
HWND MakeControl(HWND parent, const char* kind, const std::string& text, DWORD style, int left,
                 int top, int width, int height, int id, bool bold) {
    const std::wstring wide = Wide(text);
    std::wstring wide_kind(kind, kind + std::char_traits<char>::length(kind));
    // The comparison is exact, so only the upper-case spelling "STATIC" gets the flag.
    if (wide_kind == L"STATIC") {
        style |= SS_NOPREFIX;  // an "&" in a caption is text, not a mnemonic
    }
    HWND control = ::CreateWindowExW(
        0, wide_kind.c_str(), wide.c_str(), WS_CHILD | WS_VISIBLE | style, Px(left), Px(top),
        Px(width), Px(height), parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
        ::GetModuleHandleA(nullptr), nullptr);
    ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(SmallFont(bold)), FALSE);
    return control;
}

// Adds the frame's corner in twips before converting, so rounding happens once on the sum: a frame
// at 120 plus a control at 240 gives 360 twips, or 24 pixels.
HWND FrameCorner::MakeControl(const char* kind, const std::string& text, DWORD style, int left,
                              int top, int width, int height, int id, bool bold) const {
    return win32::MakeControl(form_, kind, text, style, left_ + left, top_ + top, width, height, id,
                              bold);
}

// The registration's result is ignored, so later forms of the same `kind` keep the first
// registration and its procedure.
HWND MakeForm(const char* kind, WNDPROC procedure, const std::string& title, int width, int height,
              void* owner) {
    WNDCLASSEXA form_class{};
    form_class.cbSize = sizeof form_class;
    form_class.lpfnWndProc = procedure;
    form_class.hInstance = ::GetModuleHandleA(nullptr);
    form_class.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // A system colour index plus one stands for that colour's brush in a window class.
    form_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form_class.hIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    form_class.lpszClassName = kind;
    ::RegisterClassExA(&form_class);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // This is the client area in pixels; AdjustWindowRectEx grows it to the outer size, adding the
    // caption and borders.
    RECT frame{0, 0, Px(width), Px(height)};
    ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int outer_width = frame.right - frame.left;
    const int outer_height = frame.bottom - frame.top;
    // For a work area 1920 wide and an outer width of 400, the left edge is 760. `owner` becomes
    // the creation parameter that ViewProcedure stores at WM_NCCREATE.
    HWND form =
        ::CreateWindowExA(WS_EX_CONTROLPARENT, kind, title.c_str(), style,
                          work.left + (work.right - work.left - outer_width) / 2,
                          work.top + (work.bottom - work.top - outer_height) / 2, outer_width,
                          outer_height, nullptr, nullptr, ::GetModuleHandleA(nullptr), owner);
    if (form != nullptr) {
        // The event loop gives it the keyboard's dialog navigation.
        ::SetPropA(form, platform::kDialogMark, reinterpret_cast<HANDLE>(1));
    }
    return form;
}

// Reads the length first and allows one more character for the terminator, then resizes to the
// count actually copied. Both conversions pass an explicit size, so no terminator reaches the
// result. The first conversion measures and the second fills; an empty control gives size 0 and an
// empty string.
std::string TextOf(HWND control) {
    const int length = ::GetWindowTextLengthW(control);
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    wide.resize(static_cast<size_t>(::GetWindowTextW(control, wide.data(), length + 1)));
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), text.data(),
                          size, nullptr, nullptr);
    return text;
}

void SetText(HWND control, const std::string& text) {
    ::SetWindowTextW(control, Wide(text).c_str());
}

}  // namespace views::win32
