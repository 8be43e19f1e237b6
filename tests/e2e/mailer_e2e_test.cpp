// The real GrindleEmail under an X server: typed into with xdotool, it hands the submission
// address to the default browser (here a script that writes it down) and ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "tests/e2e/process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

// Returns xdotool's exit code, or -1 when it is still running after ten seconds (then the Process
// destructor kills it).
int XdoTool(const std::vector<std::string>& args) {
    e2e::Process xdotool("/usr/bin/xdotool", args);
    return xdotool.Wait(10s);
}

TEST(MailerEndToEnd, TypedAddressesReachTheBrowserAndTheProgramEnds) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display";
    }
    testing_support::TempFolder folder;
    const std::string log = folder.File("opened.txt");
    const std::string browser = folder.File("browser.sh");
    testing_support::WriteWholeFile(browser, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log + "'\n");
    ::chmod(browser.c_str(), 0755);

    // Entries passed as env go before the inherited environment, so this BROWSER wins over any set
    // outside the test.
    e2e::Process mailer(GRINDLE_EMAIL, {}, {"BROWSER=" + browser});
    // With --sync, xdotool waits until a visible window whose whole name matches exists, and exits
    // with 0 once it does.
    ASSERT_EQ(
        XdoTool({"search", "--sync", "--onlyvisible", "--name", "^Vexo Pobbleton Screen Saver$"}),
        0);
    std::this_thread::sleep_for(300ms);
    XdoTool({"type", "--delay", "20", "ann@x.org"});
    XdoTool({"key", "--delay", "20", "Tab", "Tab", "Tab", "Tab", "Tab"});
    XdoTool({"type", "--delay", "20", "Mary Ann"});
    XdoTool({"key", "--delay", "20", "Tab", "Tab", "Tab"});
    XdoTool({"type", "--delay", "20", "me@z.com"});
    XdoTool({"key", "--delay", "20", "Tab", "space"});
    EXPECT_EQ(mailer.Wait(10s), 0);

    std::string opened;
    // Polls up to 50 × 100 ms = 5 s, because the browser script may still be writing after the
    // mailer has ended.
    for (int i = 0; i < 50 && opened.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        opened = testing_support::ReadWholeFile(log);
    }
    EXPECT_EQ(opened,
              "http://www.vexosoftware.example/emsoftware.php?s=23&te=ann@x.org,,,,"
              "&fe=me@z.com&n=Mary%20Ann\n");
}

}  // namespace
