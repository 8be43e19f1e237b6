// The settings dialog's native window: the controls at their twips places, owner-drawn ball
// boxes and links, and their events forwarded to the logic with its state mirrored back.
#include "settings_dialog/win32/settings_view.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "conversions/conversions.h"
#include "conversions/runtime_error.h"
#include "platform/platform.h"
#include "platform/windows/windows_platform.h"
// Windows' headers last: their macros clash with our names.
#include "platform/windows/dib_picture.h"
#include "views/win32/form_controls.h"

namespace settings_dialog {

using platform::DrawPicture;
using views::win32::FrameCorner;
using views::win32::Hwnd;
using views::win32::MakeControl;
using views::win32::MakeForm;
using views::win32::SetText;
using views::win32::SmallFont;
using views::win32::ViewProcedure;

namespace {

// Command identifiers: the ball boxes first (kFirstBall + index), then the other controls.
enum : int {
    // Ball box ids run from 1000 to 1058, one per index, and the other controls take 100 to 108
    // after kHighestBall. The two ranges never meet, so Command and DrawItem can pick out a ball
    // with a single range check.
    kFirstBall = 1000,
    kHighestBall = 100,
    kPot,
    kAddMoney,
    kStartAnew,
    kPickSound,
    kWinSound,
    kWebsite,
    kRecommend,
    kClose,
};

// A frame with a bold caption at its place in the form, and where its controls go.
FrameCorner MakeFrame(HWND form, const char* title, int left, int top, int width, int height) {
    // The group box takes no command (id -1). The returned FrameCorner keeps the frame's corner,
    // so the frame's controls can be given small places relative to it, such as 120, 240.
    MakeControl(form, "BUTTON", title, BS_GROUPBOX, left, top, width, height, -1, true);
    return FrameCorner(form, left, top);
}

// Where the card stands in the form, in pixels.
constexpr int kCardLeft = views::win32::Px(120), kCardTop = views::win32::Px(120);

// The pot in the user's currency format ("$10,000.00"); `money` as it is when it is not a
// number (no `value`).
std::string CurrencyText(const std::string& money, std::optional<double> value) {
    // With no number, the stored text is shown as it is, so a pot that PotValue cannot read still
    // reaches the edit box.
    if (!value) {
        return money;
    }
    char number[64];
    // GetCurrencyFormatA takes the amount as a plain number string with a dot, so the value is
    // printed with two decimals first. For example, 10000 becomes "10000.00", which a US user
    // locale turns into "$10,000.00".
    std::snprintf(number, sizeof number, "%.2f", *value);
    char formatted[128];
    // A zero return means the formatting failed, and the raw text is shown instead.
    if (::GetCurrencyFormatA(LOCALE_USER_DEFAULT, 0, number, nullptr, formatted,
                             sizeof formatted) == 0) {
        return money;
    }
    return formatted;
}

platform::Image Picture(const char* name) {
    // A picture resource that cannot be found becomes a default Image rather than an error, so the
    // dialog still opens.
    return platform::PictureResource(name).value_or(platform::Image{});
}

}  // namespace

Win32SettingsView::Win32SettingsView(platform::Platform& system)
    : logic_(system),
      card_(Picture("CARD")),
      boxes_(Picture("BOXES")),
      boxes_struck_(Picture("BOXES_STRUCK")),
      website_(Picture("WEBSITE")),
      friend_(Picture("FRIEND")),
      close_(Picture("CLOSE")) {}

Win32SettingsView::~Win32SettingsView() {
    // unloaded_ is set before the destroy so that the WM_DESTROY it sends skips logic_.OnUnload.
    // Only a destroy caused by Close or the window's own close ends the program there.
    if (window_ != nullptr && ::IsWindow(Hwnd(window_))) {
        unloaded_ = true;  // destroyed with the program, not unloaded by the user
        ::DestroyWindow(Hwnd(window_));
    }
}

int64_t Win32SettingsView::WindowHandle() const {
    // The window pointer goes through intptr_t so that it is handed out as a plain 64-bit integer.
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(window_));
}

void Win32SettingsView::Load() {
    // MakeForm is given this object, so the form's messages reach Message through ViewProcedure.
    window_ = MakeForm("GrindleSettings", ViewProcedure<Win32SettingsView>,
                       "Pobbleton Screen Saver", 7755, 5775, this);
    // Creation order is the tab order: the balls, the list, the pot, the sounds, the links, Close.
    MakeBallBoxes();
    MakeLuckyNumbers();
    MakeHighestBallList();
    MakePotRow();
    MakeSoundSwitches();
    MakeLinksAndClose();
    // The logic reads the settings only after every control exists, and ShowState then copies its
    // state into them. The highest-ball list is already filled by this point, from HighestBallAt.
    logic_.OnLoad();
    ShowState();
}

void Win32SettingsView::MakeBallBoxes() {
    // 7 to a row, each drawn with its number plain and, while ticked, struck through.
    for (int i = 0; i < kBallBoxes; ++i) {
        // Ball i sits in column i % 7 and row i / 7, with a 480-twip pitch and a 495-twip box, so
        // neighbouring boxes overlap slightly. For example, ball 59 (i = 58) lands in column 2,
        // row 8, at 1320, 4080. Owner-drawn buttons keep no check state, so DrawItem paints each
        // box from the logic.
        ball_boxes_[static_cast<size_t>(i)] = MakeControl(
            Hwnd(window_), "BUTTON", "Ball " + std::to_string(i + 1), BS_OWNERDRAW | WS_TABSTOP,
            360 + 480 * (i % 7), 240 + 480 * (i / 7), 495, 495, kFirstBall + i);
    }
}

void Win32SettingsView::MakeLuckyNumbers() {
    const FrameCorner frame =
        MakeFrame(Hwnd(window_), "Lucky Numbers Generated", 4200, 80, 3375, 1455);
    frame.MakeControl("STATIC",
                      "Most frequent numbers generated from the last screen saver session.",
                      SS_LEFT, 120, 240, 3135, 495, -1);
    // Both captions start empty, and ShowState fills them from the logic after OnLoad.
    lucky_numbers_ = frame.MakeControl("STATIC", "", SS_LEFT, 120, 840, 3135, 240, -1, true);
    game_count_ = frame.MakeControl("STATIC", "", SS_LEFT, 120, 1080, 3135, 255, -1, true);
}

void Win32SettingsView::MakeHighestBallList() {
    const FrameCorner frame =
        MakeFrame(Hwnd(window_), "Maximum Amount of Balls Played", 4200, 1680, 3375, 1215);
    frame.MakeControl("STATIC", "Change the maximum ball number to be picked.", SS_LEFT, 120, 240,
                      3135, 495, -1);
    // A drop-down list's height includes its open list.
    highest_ball_ = frame.MakeControl("COMBOBOX", "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL,
                                      840, 720, 1695, 315 + 10 * 240, kHighestBall);
    // Each entry's position is the number that ListPosition and ChooseMax use. The std::string
    // temporary lives until SendMessageA returns, and the list keeps its own copy of the text.
    for (int position = 0; position < kListEntries; ++position) {
        ::SendMessageA(
            Hwnd(highest_ball_), CB_ADDSTRING, 0,
            reinterpret_cast<LPARAM>(std::to_string(logic_.HighestBallAt(position)).c_str()));
    }
}

void Win32SettingsView::MakePotRow() {
    const FrameCorner frame =
        MakeFrame(Hwnd(window_), "Amount of Money in Pot", 4200, 3000, 3375, 1815);
    frame.MakeControl("STATIC",
                      "The current amount of money in the pot. Add more to keep the lottery game "
                      "running.",
                      SS_LEFT, 120, 240, 3135, 495, -1);
    // Command has no case for kPot, so typing here changes only the text shown; the pot itself
    // changes through the two buttons.
    pot_ = frame.MakeControl("EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 240, 840, 1455,
                             325, kPot);
    frame.MakeControl("BUTTON", "Add $5,000", BS_PUSHBUTTON | WS_TABSTOP, 1800, 820, 1335, 375,
                      kAddMoney);
    frame.MakeControl("BUTTON", "Start at $10,000", BS_PUSHBUTTON | WS_TABSTOP, 720, 1320, 1935,
                      375, kStartAnew);
}

void Win32SettingsView::MakeSoundSwitches() {
    pick_sound_ = MakeControl(Hwnd(window_), "BUTTON", "Enable Pick Sound",
                              BS_AUTOCHECKBOX | WS_TABSTOP, 4320, 4920, 1935, 375, kPickSound);
    win_sound_ = MakeControl(Hwnd(window_), "BUTTON", "Enable Win Sound",
                             BS_AUTOCHECKBOX | WS_TABSTOP, 4320, 5280, 1935, 375, kWinSound);
}

void Win32SettingsView::MakeLinksAndClose() {
    HWND form = Hwnd(window_);
    // These three buttons are owner-drawn: DrawItem paints them from the WEBSITE, FRIEND and CLOSE
    // pictures.
    MakeControl(form, "BUTTON", "Visit our web site", BS_OWNERDRAW | WS_TABSTOP, 120, 4920, 1815,
                375, kWebsite);
    MakeControl(form, "BUTTON", "Recommend us to a friend", BS_OWNERDRAW | WS_TABSTOP, 2160, 4920,
                1815, 405, kRecommend);
    MakeControl(form, "BUTTON", "Close", BS_OWNERDRAW | WS_TABSTOP, 6480, 5160, 1095, 400, kClose);
}

void Win32SettingsView::Show() {
    HWND form = Hwnd(window_);
    // window_ is null before Load and after WM_DESTROY, so Show on an unloaded dialog does
    // nothing.
    if (form == nullptr) {
        return;
    }
    ::ShowWindow(form, SW_SHOW);
    ::SetForegroundWindow(form);
    // Focus moves to the first ball box only when it lies outside this form, so a control the user
    // had focused keeps its focus after a failed Close.
    if (::GetFocus() == nullptr || ::GetAncestor(::GetFocus(), GA_ROOT) != form) {
        ::SetFocus(Hwnd(ball_boxes_[0]));
    }
}

void Win32SettingsView::Unload() {
    // The guard makes a second Unload, or one after the user closed the window, do nothing. The
    // destroy sends WM_DESTROY, whose handler calls OnUnload once.
    if (window_ != nullptr && ::IsWindow(Hwnd(window_))) {
        ::DestroyWindow(Hwnd(window_));  // WM_DESTROY unloads
    }
}

void Win32SettingsView::ShowState() {
    ShowBalls();
    ShowPot();
    SetText(Hwnd(lucky_numbers_), logic_.LuckyCaption());
    SetText(Hwnd(game_count_), logic_.GamesCaption());
    ::SendMessageA(Hwnd(pick_sound_), BM_SETCHECK, logic_.SoundPick() ? BST_CHECKED : 0, 0);
    ::SendMessageA(Hwnd(win_sound_), BM_SETCHECK, logic_.SoundWin() ? BST_CHECKED : 0, 0);
}

void Win32SettingsView::ShowBalls() {
    ::SendMessageA(Hwnd(highest_ball_), CB_SETCURSEL, static_cast<WPARAM>(logic_.ListPosition()),
                   0);
    // SW_SHOWNA shows a box without activating it. Every box is repainted even when its visibility
    // did not change, because a new highest ball also unticks the balls it hides. FALSE skips the
    // erase, since DrawItem fills the whole box itself.
    for (int i = 0; i < kBallBoxes; ++i) {
        HWND box = Hwnd(ball_boxes_[static_cast<size_t>(i)]);
        ::ShowWindow(box, logic_.BallShown(i) ? SW_SHOWNA : SW_HIDE);
        ::InvalidateRect(box, nullptr, FALSE);
    }
}

void Win32SettingsView::ShowPot() {
    SetText(Hwnd(pot_), CurrencyText(logic_.PotText(), logic_.PotValue()));
}

void Win32SettingsView::Command(int id, int notification) {
    if (id >= kFirstBall && id < kFirstBall + kBallBoxes) {
        // Only a click toggles: the logic's tick is flipped, and the box is repainted to show or
        // drop its stroke.
        if (notification == BN_CLICKED) {
            const int index = id - kFirstBall;
            logic_.SetBallTicked(index, !logic_.BallTicked(index));
            ::InvalidateRect(Hwnd(ball_boxes_[static_cast<size_t>(index)]), nullptr, FALSE);
        }
        return;
    }
    switch (id) {
        case kHighestBall:
            if (notification == CBN_SELCHANGE) {
                // CB_GETCURSEL returns CB_ERR, which is negative, when nothing is selected; in
                // that case the logic is left alone.
                const LRESULT position = ::SendMessageA(Hwnd(highest_ball_), CB_GETCURSEL, 0, 0);
                if (position >= 0) {
                    logic_.ChooseMax(static_cast<int>(position));
                    // ChooseMax may hide and untick balls, so every box and the list are
                    // refreshed.
                    ShowBalls();
                }
            }
            break;
        case kStartAnew:
            logic_.StartPotAnew();
            ShowPot();
            break;
        case kAddMoney:
            logic_.AddMoney();
            ShowPot();
            break;
        case kPickSound:
            logic_.SetSoundPick(::SendMessageA(Hwnd(pick_sound_), BM_GETCHECK, 0, 0) ==
                                BST_CHECKED);
            break;
        case kWinSound:
            logic_.SetSoundWin(::SendMessageA(Hwnd(win_sound_), BM_GETCHECK, 0, 0) == BST_CHECKED);
            break;
        case kWebsite:
            logic_.OpenWebsite();
            break;
        case kRecommend:
            logic_.RecommendToFriend();
            break;
        case kClose:
            // On a failed Close the logic has already told the user why. Show brings the
            // still-open dialog back to the front with its state kept.
            if (logic_.Close()) {
                Unload();  // unloading ends the program
            } else {
                Show();
            }
            break;
        default:
            break;
    }
}

void Win32SettingsView::DrawItem(const void* data) {
    const auto* item = static_cast<const DRAWITEMSTRUCT*>(data);
    HDC dc = item->hDC;
    const RECT& place = item->rcItem;
    ::FillRect(dc, &place, ::GetSysColorBrush(COLOR_BTNFACE));
    const int id = static_cast<int>(item->CtlID);
    const platform::Image* picture = nullptr;
    int x = 0, width = 0, height = 0;
    if (id >= kFirstBall && id < kFirstBall + kBallBoxes) {
        // The box stands on the card: the card's part under it first.
        POINT corner{0, 0};
        ::MapWindowPoints(item->hwndItem, Hwnd(window_), &corner, 1);
        // MapWindowPoints gives the box's corner in form coordinates, and subtracting the card's
        // place gives the matching spot on the card. For example, a box corner 30 pixels right of
        // and 20 below the card's corner copies the card from (30, 20).
        const int card_x = corner.x - kCardLeft, card_y = corner.y - kCardTop;
        // Only a box lying wholly on the card gets the card's part; a box reaching past the card's
        // edge keeps the plain face. Right and bottom serve as the box's size here.
        if (card_x >= 0 && card_y >= 0 && card_x + place.right <= card_.width &&
            card_y + place.bottom <= card_.height) {
            DrawPicture(dc, card_, card_x, card_y, place.right, place.bottom, 0, 0);
        }
        const int index = id - kFirstBall;
        picture = logic_.BallTicked(index) ? &boxes_struck_ : &boxes_;
        // The strip holds one 22 by 16 cell per ball, in order, so ball 10 (index 9) is taken from
        // x = 198. The struck strip has the same layout.
        x = index * 22;
        width = 22;
        height = 16;
    } else {
        // Any owner-drawn id other than a ball or a link is Close, which gets a raised edge that
        // turns sunken while pressed.
        picture = id == kWebsite ? &website_ : id == kRecommend ? &friend_ : &close_;
        width = picture->width;
        height = picture->height;
        if (id == kClose) {
            ::DrawEdge(dc, const_cast<RECT*>(&place),
                       (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        }
    }
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    // While pressed, the whole drawing moves one pixel right and down.
    const int shift = pressed ? 1 : 0;
    if (id == kClose) {
        // The mark, then the caption beside it, the two centred together.
        SIZE caption{};
        HGDIOBJ old_font = ::SelectObject(dc, SmallFont(false));
        ::GetTextExtentPoint32A(dc, "Close", 5, &caption);
        // The mark, a 4-pixel gap and the caption are centred as one block. For example, in a
        // 73-pixel button with a 16-pixel mark and a 33-pixel caption, left = (73 - 16 - 4 - 33) /
        // 2 = 10.
        const int left =
            place.left + (place.right - place.left - width - 4 - caption.cx) / 2 + shift;
        DrawPicture(dc, *picture, 0, 0, width, height, left,
                    place.top + (place.bottom - place.top - height) / 2 + shift);
        ::SetBkMode(dc, TRANSPARENT);
        ::TextOutA(dc, left + width + 4,
                   place.top + (place.bottom - place.top - caption.cy) / 2 + shift, "Close", 5);
        ::SelectObject(dc, old_font);
    } else {
        // The picture's cell is centred in the item.
        DrawPicture(dc, *picture, x, 0, width, height,
                    place.left + (place.right - place.left - width) / 2 + shift,
                    place.top + (place.bottom - place.top - height) / 2 + shift);
    }
    // The focus rectangle is drawn two pixels inside the item's edge.
    if (item->itemState & ODS_FOCUS) {
        RECT focus = place;
        ::InflateRect(&focus, -2, -2);
        ::DrawFocusRect(dc, &focus);
    }
}

long long Win32SettingsView::Message(void* window, unsigned message, unsigned long long wparam,
                                     long long lparam) {
    HWND form = Hwnd(window);
    switch (message) {
        case WM_COMMAND:
            // The low word carries the control's id, and the high word carries its notification
            // code.
            Command(LOWORD(wparam), HIWORD(wparam));
            return 0;
        case WM_DRAWITEM:
            DrawItem(reinterpret_cast<const void*>(lparam));
            // TRUE tells the system that the item has been drawn.
            return TRUE;
        case DM_GETDEFID:
            return MAKELONG(kClose, DC_HASDEFID);  // Enter presses Close
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(form, &paint);
            // The form itself paints only the card, clipped to the smaller of its own size and
            // Px(3885) by Px(4710); the controls paint themselves.
            DrawPicture(dc, card_, 0, 0, std::min(card_.width, views::win32::Px(3885)),
                        std::min(card_.height, views::win32::Px(4710)), kCardLeft, kCardTop);
            ::EndPaint(form, &paint);
            return 0;
        }
        case WM_CLOSE:
            ::DestroyWindow(form);
            return 0;
        case WM_DESTROY:
            // unloaded_ makes OnUnload run at most once. The destructor sets it first, so a
            // teardown destroy skips the call.
            if (!unloaded_) {
                unloaded_ = true;
                logic_.OnUnload();  // the program ends
            }
            // Clearing window_ makes Show, Unload and the destructor skip the destroyed window.
            window_ = nullptr;
            return 0;
        default:
            break;
    }
    return static_cast<long long>(
        ::DefWindowProcA(form, message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam)));
}

}  // namespace settings_dialog
