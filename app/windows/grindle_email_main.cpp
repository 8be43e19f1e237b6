// GrindleEmail.exe: the recommendation form on Windows, a program of its own with one window.
// It takes no command line and ends when its window closes.
#include "mailer/win32/email_view.h"
#include "platform/windows/windows_platform.h"
// Windows' headers last: their macros clash with our names.
#include "platform/windows/win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    platform::WindowsPlatform desktop;
    mailer::Win32EmailView form(desktop);
    form.Show();
    return desktop.RunEventLoop();
}
