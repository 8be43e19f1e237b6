// GrindleEmail's Windows view: a native window with the controls of the Qt view at the same
// places and in the same tab order. The typed values reach EmailLogic at once; messages show as
// message boxes titled "GrindleEmail", and the submission address opens through ShellExecute.
#pragma once

#include <array>

#include "mailer/email_logic.h"
#include "platform/image.h"
#include "platform/platform.h"

namespace mailer {

class Win32EmailView {
  public:
    // Makes the window (not yet shown); closing it ends the program's event loop.
    explicit Win32EmailView(platform::Platform& system);
    ~Win32EmailView();
    Win32EmailView(const Win32EmailView&) = delete;
    Win32EmailView& operator=(const Win32EmailView&) = delete;

    void Show();

    // The window procedure's way in.
    long long Message(void* window, unsigned message, unsigned long long wparam, long long lparam);

  private:
    platform::Platform& system_;
    void OnLoad();
    void Command(int id, int notification);
    void Submit();

    EmailLogic logic_;
    void* window_ = nullptr;
    std::array<void*, kFriendRows> friends_{};
    void* first_name_ = nullptr;
    void* subject_ = nullptr;
    void* message_ = nullptr;
    void* own_address_ = nullptr;
    platform::Image picture_;
};

}  // namespace mailer
