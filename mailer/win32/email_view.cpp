// The recommendation form's native window: its controls at their twips places, the typed values
// forwarded to the logic, and the form closed once the logic has submitted.
#include "mailer/win32/email_view.h"

#include <algorithm>
#include <string>

#include "platform/platform.h"
#include "platform/windows/windows_platform.h"
// Windows' headers last: their macros clash with our names.
#include "platform/windows/dib_picture.h"
#include "views/win32/form_controls.h"

namespace mailer {

using platform::DrawPicture;
using views::win32::FrameCorner;
using views::win32::Hwnd;
using views::win32::MakeControl;
using views::win32::MakeForm;
using views::win32::Px;
using views::win32::SetText;
using views::win32::TextOf;
using views::win32::ViewProcedure;
using views::win32::Wide;

namespace {

// These are the control ids that Command receives. The friend rows use 200 onward and must stay
// below kFirstName's 210. The rest count up from 210 to 215.
enum : int {
    kFriend = 200,  // + row
    kFirstName = 210,
    kSubject,
    kMessage,
    kOwnAddress,
    kSubmit,
    kClose,
};

// The frame's corner in the form, in twips: its controls are placed from it.
constexpr int kFrameLeft = 240, kFrameTop = 960;

// This is the window property under which the message box's previous window procedure is kept.
constexpr char kEditProcedure[] = "GrindleEditProcedure";

// The message box of the form moves the focus on with Tab, as the other boxes do, and keeps its
// text unselected when the focus comes.
LRESULT CALLBACK MessageTextProcedure(HWND text, UINT message, WPARAM wparam, LPARAM lparam) {
    // The previous edit procedure answers first, and only its WM_GETDLGCODE result is then
    // narrowed. Clearing DLGC_WANTTAB makes Tab move the focus on. Clearing DLGC_HASSETSEL stops
    // the text from being selected when the focus arrives. For a Tab key-down, a multiline edit
    // would still claim it through WANTALLKEYS or WANTMESSAGE, so those bits are cleared as well.
    auto original = reinterpret_cast<WNDPROC>(::GetPropA(text, kEditProcedure));
    LRESULT result = ::CallWindowProcW(original, text, message, wparam, lparam);
    if (message == WM_GETDLGCODE) {
        result &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_HASSETSEL);
        const auto* key = reinterpret_cast<const MSG*>(lparam);
        if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB) {
            result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
        }
    }
    return result;
}

}  // namespace

// logic_ shows messages over window_ and opens addresses through the platform. If the "MAILER"
// picture resource is missing, an empty Image is used and the paint step draws it at zero size.
Win32EmailView::Win32EmailView(platform::Platform& system)
    : system_(system),
      logic_(
          [this](const std::string& text) {
              ::MessageBoxW(Hwnd(window_), Wide(text).c_str(), L"GrindleEmail", MB_OK);
          },
          [this](const std::string& address) { return system_.OpenAddress(address); }),
      picture_(platform::PictureResource("MAILER").value_or(platform::Image{})) {
    HWND form =
        MakeForm("GrindleEmail", ViewProcedure<Win32EmailView>, kFormTitle, 6000, 7095, this);
    // window_ is set before any control exists, so the logic's message boxes always have a parent.
    window_ = form;
    MakeControl(form, "STATIC",
                "Thank you for enjoying our screen saver. We only ask one favor. Please use the "
                "form below to recommend this screen saver to your friends & family. A lot of work "
                "went into our screen savers and we would like to keep them free. Thanks.",
                SS_LEFT, 240, 120, 5505, 780, -1);
    MakeControl(form, "STATIC", "", SS_ETCHEDFRAME, kFrameLeft, kFrameTop, 5535, 5415, -1);

    // FrameCorner places controls relative to the frame's corner at (240, 960) twips, matching the
    // positions used inside the Qt view's frame.
    const FrameCorner frame(form, kFrameLeft, kFrameTop);
    // Creation order is the tab order: friends, first name, subject, message, own address,
    // Submit, Close.
    frame.MakeControl("STATIC", "Your Friends E-mail ", SS_LEFT, 240, 240, 2535, 255, -1, true);
    const int friend_tops[kFriendRows] = {630, 1000, 1365, 1725, 2085};
    const int friend_widths[kFriendRows] = {735, 735, 855, 855, 855};
    const int text_tops[kFriendRows] = {600, 960, 1320, 1680, 2040};
    const DWORD text_style = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    for (int i = 0; i < kFriendRows; ++i) {
        frame.MakeControl("STATIC", "Friend " + std::to_string(i + 1), SS_LEFT, 240, friend_tops[i],
                          friend_widths[i], 255, -1);
        HWND text =
            frame.MakeControl("EDIT", "", text_style, 1080, text_tops[i], 2415, 285, kFriend + i);
        ::SendMessageA(text, EM_LIMITTEXT, 50, 0);
        friends_[static_cast<size_t>(i)] = text;
    }
    frame.MakeControl("STATIC", "Your Message ", SS_LEFT, 240, 2520, 1935, 255, -1, true);
    frame.MakeControl("STATIC", "First name", SS_LEFT, 240, 2895, 855, 255, -1);
    first_name_ = frame.MakeControl("EDIT", "", text_style, 1200, 2880, 3975, 285, kFirstName);
    frame.MakeControl("STATIC", "Subject", SS_LEFT, 240, 3270, 735, 255, -1);
    subject_ = frame.MakeControl("EDIT", "", text_style, 1200, 3240, 3975, 285, kSubject);
    frame.MakeControl("STATIC", "Message", SS_LEFT, 240, 3600, 855, 255, -1);
    // The next statement swaps in MessageTextProcedure as the message box's window procedure. The
    // previous procedure, returned by SetWindowLongPtrW, is kept under kEditProcedure so that
    // MessageTextProcedure can call it.
    message_ = frame.MakeControl(
        "EDIT", "", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 1200, 3600,
        3975, 1245, kMessage);
    ::SetPropA(
        Hwnd(message_), kEditProcedure,
        reinterpret_cast<HANDLE>(::SetWindowLongPtrW(
            Hwnd(message_), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MessageTextProcedure))));
    frame.MakeControl("STATIC", "Your e-mail", SS_LEFT, 240, 4950, 855, 255, -1);
    own_address_ = frame.MakeControl("EDIT", "", text_style, 1200, 4920, 3975, 285, kOwnAddress);
    ::SendMessageA(Hwnd(own_address_), EM_LIMITTEXT, 50, 0);

    MakeControl(form, "BUTTON", "Submit", BS_DEFPUSHBUTTON | WS_TABSTOP, 4680, 6480, 1095, 375,
                kSubmit);
    MakeControl(form, "BUTTON", "Close", BS_PUSHBUTTON | WS_TABSTOP, 240, 6480, 1335, 375, kClose);
    MakeControl(form, "STATIC",
                "Please click Submit only once. It takes a couple seconds to process.", SS_LEFT,
                1800, 6480, 2775, 495, -1);
    // Fills the subject and message boxes, so it must run after they are created.
    OnLoad();
}

Win32EmailView::~Win32EmailView() {
    // WM_DESTROY sets window_ to null, so a window that has already closed is not destroyed a
    // second time.
    if (window_ != nullptr && ::IsWindow(Hwnd(window_))) {
        ::DestroyWindow(Hwnd(window_));
    }
}

void Win32EmailView::OnLoad() {
    logic_.OnLoad();
    SetText(Hwnd(subject_), kFormTitle);
    // An edit control's lines end with CR LF.
    std::string invitation;
    // For example, "a\nb" becomes "a\r\nb". Without this, an edit control would show the line
    // break as an unknown character.
    for (char c : InvitationText()) {
        invitation += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    SetText(Hwnd(message_), invitation);
}

void Win32EmailView::Show() {
    ::ShowWindow(Hwnd(window_), SW_SHOW);
    ::SetForegroundWindow(Hwnd(window_));
    ::SetFocus(Hwnd(friends_[0]));
}

void Win32EmailView::Submit() {
    // The boxes get the trimmed values back. DestroyWindow then leads to WM_DESTROY, which ends
    // the process.
    if (logic_.Submit()) {
        SetText(Hwnd(own_address_), logic_.YourEmail());
        SetText(Hwnd(first_name_), logic_.FirstName());
        ::DestroyWindow(Hwnd(window_));  // the program ends
    }
}

void Win32EmailView::Command(int id, int notification) {
    // Edit changes arrive as EN_CHANGE with the box's id. Ids 200 and up map back to row id − 200.
    // Changes to the subject and message are ignored because the logic never reads them.
    if (notification == EN_CHANGE) {
        HWND control = ::GetDlgItem(Hwnd(window_), id);
        if (id >= kFriend && id < kFriend + kFriendRows) {
            logic_.SetFriend(id - kFriend, TextOf(control));
        } else if (id == kFirstName) {
            logic_.SetFirstName(TextOf(control));
        } else if (id == kOwnAddress) {
            logic_.SetYourEmail(TextOf(control));
        }
        return;
    }
    // IDOK and IDCANCEL are handled the same as Submit and Close.
    if (id == kSubmit || id == IDOK) {
        Submit();
    } else if (id == kClose || id == IDCANCEL) {
        ::DestroyWindow(Hwnd(window_));
    }
}

long long Win32EmailView::Message(void* window, unsigned message, unsigned long long wparam,
                                  long long lparam) {
    HWND form = Hwnd(window);
    switch (message) {
        case WM_COMMAND:
            // The low word carries the control id, and the high word carries the notification
            // code.
            Command(LOWORD(wparam), HIWORD(wparam));
            return 0;
        case DM_GETDEFID:
            return MAKELONG(kSubmit, DC_HASDEFID);  // Enter presses Submit
        case WM_PAINT: {
            // The picture centred in its place in the frame.
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(form, &paint);
            // The picture's place is 1350×1245 twips at (3840, 720) inside the frame. The picture
            // is cut to that size and centred in it. If Px(1350) is 90, a picture 64 pixels wide
            // starts (90 − 64) / 2 = 13 pixels in.
            const int left = Px(kFrameLeft + 3840);
            const int top = Px(kFrameTop + 720);
            const int width = std::min(picture_.width, Px(1350));
            const int height = std::min(picture_.height, Px(1245));
            DrawPicture(dc, picture_, 0, 0, width, height, left + (Px(1350) - width) / 2,
                        top + (Px(1245) - height) / 2);
            ::EndPaint(form, &paint);
            return 0;
        }
        case WM_CLOSE:
            ::DestroyWindow(form);
            return 0;
        case WM_DESTROY:
            // Clearing window_ keeps the destructor from destroying the window again. Ending the
            // process finishes the program.
            window_ = nullptr;
            system_.EndProcess();
            return 0;
        default:
            break;
    }
    // Every other message is handled by the default window procedure.
    return static_cast<long long>(
        ::DefWindowProcA(form, message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam)));
}

}  // namespace mailer
