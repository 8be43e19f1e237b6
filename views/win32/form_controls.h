// The Windows views' common ground: controls placed in twips (15 to a pixel), the small face
// the twips were measured for, the form window and its procedure, and UTF-8 texts. Include it
// after every header of ours (it brings Windows' headers).
#pragma once

#include <string>

#include "views/twips.h"
// Windows' headers last: their macros clash with our names.
#include "platform/windows/win32.h"

namespace views::win32 {

using views::Px;

// A window handle that our headers keep as a plain pointer (they bring no Windows headers).
inline HWND Hwnd(void* handle) {
    return static_cast<HWND>(handle);
}

// UTF-8 as the wide text Windows' own calls take.
std::wstring Wide(const std::string& text);

// The forms' face: a sans-serif of 10 pixels (the 8-point face of the original layout).
HFONT SmallFont(bool bold);

// A child control of `parent` of the window class `kind` at a place given in twips from the
// parent's client area, with the small face; `id` is its command identifier.
HWND MakeControl(HWND parent, const char* kind, const std::string& text, DWORD style, int left,
                 int top, int width, int height, int id, bool bold = false);

// The controls drawn in a frame. A frame holds nothing in Windows: they are children of the
// form, placed from the frame's corner (`left`, `top` in twips from the form's client area).
class FrameCorner {
  public:
    FrameCorner(HWND form, int left, int top) : form_(form), left_(left), top_(top) {}

    // MakeControl on the form, `left` and `top` counted from the frame's corner.
    HWND MakeControl(const char* kind, const std::string& text, DWORD style, int left, int top,
                     int width, int height, int id, bool bold = false) const;

  private:
    HWND form_;
    int left_, top_;
};

// A top-level form window of the class `kind` (registered with `procedure`), its client area
// `width` x `height` twips, centred on the primary monitor's work area, not yet shown.
HWND MakeForm(const char* kind, WNDPROC procedure, const std::string& title, int width, int height,
              void* owner);

// The window procedure of a form made by MakeForm with its view as `owner`: the view arrives
// with WM_NCCREATE, stays in the window's user data, and handles every message after it.
template <typename View>
LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* view = reinterpret_cast<View*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (view == nullptr) {
        return ::DefWindowProcA(window, message, wparam, lparam);
    }
    return static_cast<LRESULT>(view->Message(window, message, wparam, lparam));
}

// The text of a control as UTF-8.
std::string TextOf(HWND control);
// Sets a control's text from UTF-8.
void SetText(HWND control, const std::string& text);

}  // namespace views::win32
