// The installer under Wine, in a prefix of this test's own (fresh_prefix_run.sh), driven by
// msiexec as a user or an administrator drives it: a silent install lays out the program folder,
// the system folder's Grindle.scr, its registry value and the Start-menu shortcuts, and that
// Grindle.scr plays from the program folder with the pot in %APPDATA%; a newer version replaces
// it, one product, the pot kept; an uninstall leaves nothing of it but the user's settings. The
// tests build on each other and run in the order written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/bmp_file.h"
#include "tests/windows/wine_process.h"
// After windows.h.
#include <msi.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using wine_e2e::PixelAt;
using wine_e2e::PressSpace;
using wine_e2e::Process;
using wine_e2e::WaitForWindow;

// The installer's first settings file, as the sources hold it.
const std::string kFirstSettings = testing_support::ReadWholeFile(FIRST_SETTINGS);

// Returns "" when the folder cannot be found, so the paths built from it below then begin with a
// bare backslash.
std::string KnownFolder(int csidl) {
    char path[MAX_PATH];
    if (::SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) {
        return "";
    }
    return path;
}

// Grindle's folder under Program Files.
std::string ProgramFolder() {
    return KnownFolder(CSIDL_PROGRAM_FILES) + "\\Grindle";
}
// The copy that the installer puts in the system folder.
std::string SystemSaver() {
    return KnownFolder(CSIDL_SYSTEM) + "\\Grindle.scr";
}
// The user's own settings file under %APPDATA%, which holds the pot.
std::string UserSettings() {
    return KnownFolder(CSIDL_APPDATA) + "\\Grindle\\vexolottery.ini";
}

// Runs the system folder's msiexec.exe with the given arguments and returns what Wait gives back
// within 120 s; every test expects 0.
int Msiexec(const std::string& arguments) {
    Process msiexec(KnownFolder(CSIDL_SYSTEM) + "\\msiexec.exe", arguments);
    return msiexec.Wait(120s);
}

// Reads only REG_SZ values that fit in 1024 bytes, and gives nullopt for anything else; size
// arrives in bytes including the terminating null, so size - 1 characters are kept, for example 3
// for "C:\".
std::optional<std::string> RegistryText(HKEY root, const char* key, const char* name) {
    char value[1024];
    DWORD size = sizeof value;
    if (::RegGetValueA(root, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::string(value, size > 0 ? size - 1 : 0);
}

// The key is opened for reading only to learn that it exists, and then closed at once.
bool KeyExists(HKEY root, const char* name) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, name, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(key);
    return true;
}

// Creates Control Panel\Desktop if it is missing; the size passed counts the terminating null as
// well, as REG_SZ data needs. The return values are not checked.
void SetUsersScreenSaver(const std::string& path) {
    HKEY desktop = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &desktop, nullptr);
    ::RegSetValueExA(desktop, "SCRNSAVE.EXE", 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(path.c_str()),
                     static_cast<DWORD>(path.size() + 1));
    ::RegCloseKey(desktop);
}

std::optional<std::string> UsersScreenSaver() {
    return RegistryText(HKEY_CURRENT_USER, "Control Panel\\Desktop", "SCRNSAVE.EXE");
}

// The versions of Grindle installed, each product that carries Grindle's upgrade code.
std::vector<std::string> InstalledVersions() {
    // Built from an enumeration by index, so its length is the number of products that share the
    // upgrade code.
    std::vector<std::string> versions;
    // A product code is a braced GUID of 38 characters, plus the null.
    char product[39];
    // Index i counts up from 0 until the enumeration stops returning ERROR_SUCCESS.
    for (DWORD i = 0; ::MsiEnumRelatedProductsA(UPGRADE_CODE, 0, i, product) == ERROR_SUCCESS;
         ++i) {
        char version[64];
        // On the way in this is the buffer size; on the way out it is the version's length without
        // the null, which is how emplace_back below receives the exact text.
        DWORD size = sizeof version;
        ::MsiGetProductInfoA(product, INSTALLPROPERTY_VERSIONSTRING, version, &size);
        versions.emplace_back(version, size);
    }
    return versions;
}

// The Start-menu folder where the shortcuts lie: the one for all users, where Windows puts a
// per-machine install's, or the installing user's, where Wine puts them.
std::string MenuFolder() {
    // The folder for all users is tried first and the installing user's second; the first one that
    // exists wins.
    for (int csidl : {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS}) {
        const std::string folder = KnownFolder(csidl) + "\\Grindle";
        if (fs::exists(folder)) {
            return folder;
        }
    }
    // "" when neither exists, which is what the uninstall test expects.
    return "";
}

struct Link {
    std::string target, arguments;
};

// Needs COM to be initialised, which the Installer fixture does once for the suite; every failed
// step gives nullopt, and each interface obtained is released.
std::optional<Link> ReadShortcut(const std::string& path) {
    IShellLinkA* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  reinterpret_cast<void**>(&link)))) {
        return std::nullopt;
    }
    std::optional<Link> read;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        // Each byte is widened to one wide character for IPersistFile::Load, which takes a wide
        // path.
        const std::wstring wide(path.begin(), path.end());
        char target[MAX_PATH] = "", arguments[MAX_PATH] = "";
        // A Link is made only when loading, the target and the arguments all succeed.
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, 0)) &&
            SUCCEEDED(link->GetArguments(arguments, MAX_PATH))) {
            read = Link{target, arguments};
        }
        file->Release();
    }
    link->Release();
    return read;
}

// The files below `folder`, as relative paths with "/", and their sizes.
std::vector<std::pair<std::string, uintmax_t>> FilesBelow(const fs::path& folder) {
    std::vector<std::pair<std::string, uintmax_t>> files;
    // Walks every level below the folder and keeps only regular files, so folders themselves are
    // not counted.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.emplace_back(fs::relative(entry.path(), folder).generic_string(),
                               entry.file_size());
        }
    }
    // Sorted so that two trees compare equal whatever order the directory walk returns.
    std::sort(files.begin(), files.end());
    return files;
}

// Compares case-insensitively by lowering copies of both texts, because Windows paths and short
// names may differ in case.
bool SameText(std::string a, std::string b) {
    std::transform(a.begin(), a.end(), a.begin(), ::tolower);
    std::transform(b.begin(), b.end(), b.begin(), ::tolower);
    return a == b;
}

class Installer : public testing::Test {
  protected:
    // COM is set up once before the first test and torn down after the last, and ReadShortcut
    // depends on it.
    static void SetUpTestSuite() { ::CoInitialize(nullptr); }
    static void TearDownTestSuite() { ::CoUninitialize(); }
};

TEST_F(Installer, ASilentInstallLaysOutTheProgramTheSystemsCopyItsValueAndTheShortcuts) {
    // These two checks stop the suite from building on a prefix where something is already
    // installed or a screen saver is already chosen.
    ASSERT_TRUE(InstalledVersions().empty()) << "a fresh prefix";
    ASSERT_FALSE(UsersScreenSaver());
    // /qn installs without any interface; SETASSCREENSAVER=1 asks for Grindle to become the
    // installing user's screen saver.
    ASSERT_EQ(Msiexec("/i \"" MSI "\" /qn SETASSCREENSAVER=1"), 0);
    EXPECT_EQ(InstalledVersions(), std::vector<std::string>{VERSION});

    // The program folder holds what the build's does, the first settings file read-only.
    const fs::path folder = ProgramFolder();
    // Relative paths and sizes are compared, not contents.
    EXPECT_EQ(FilesBelow(folder / "vexosoftware"),
              FilesBelow(fs::path(PROGRAM_DIR) / "vexosoftware"));
    for (const char* program : {"Grindle.scr", "GrindleEmail.exe"}) {
        EXPECT_EQ(fs::file_size(folder / program), fs::file_size(fs::path(PROGRAM_DIR) / program))
            << program;
    }
    EXPECT_EQ(testing_support::ReadWholeFile((folder / "vexolottery.ini").string()),
              kFirstSettings);
    EXPECT_TRUE(::GetFileAttributesA((folder / "vexolottery.ini").string().c_str()) &
                FILE_ATTRIBUTE_READONLY);
    // The system folder's copy must be the same size as the program folder's.
    EXPECT_EQ(fs::file_size(SystemSaver()), fs::file_size(folder / "Grindle.scr"));

    // The folder is stored with a trailing backslash.
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, "Software\\Grindle", "InstallFolder"),
              folder.string() + "\\");
    // Asked for, the installing user's screen saver: the system's copy by its short path.
    char short_path[MAX_PATH] = "";
    ::GetShortPathNameA(SystemSaver().c_str(), short_path, MAX_PATH);
    // If GetShortPathNameA fails, short_path stays "" and this comparison fails.
    EXPECT_TRUE(SameText(UsersScreenSaver().value_or(""), short_path))
        << UsersScreenSaver().value_or("none") << " for " << short_path;
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, "Control Panel\\Desktop", "ScreenSaveActive"), "1");

    const std::string menu = MenuFolder();
    // An ASSERT, so the shortcut paths below are never built on an empty folder.
    ASSERT_FALSE(menu.empty()) << "a Start-menu folder Grindle";
    const std::optional<Link> settings = ReadShortcut(menu + "\\Grindle settings.lnk");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(SameText(settings->target, (folder / "Grindle.scr").string())) << settings->target;
    EXPECT_EQ(settings->arguments, "/c");
    const std::optional<Link> mailer = ReadShortcut(menu + "\\Recommend Grindle.lnk");
    ASSERT_TRUE(mailer);
    EXPECT_TRUE(SameText(mailer->target, (folder / "GrindleEmail.exe").string())) << mailer->target;
    EXPECT_EQ(mailer->arguments, "");
}

TEST_F(Installer, TheSystemFoldersCopyPlaysFromTheProgramFolderAndKeepsThePotInAppData) {
    // The system folder holds no data, so a scene on screen can only come from the program folder.
    ASSERT_FALSE(fs::exists(fs::path(KnownFolder(CSIDL_SYSTEM)) / "vexosoftware"));
    const std::optional<platform::Image> machine =
        gfx::bmp::Load(ProgramFolder() + "/vexosoftware/lottery/machine.bmp");
    ASSERT_TRUE(machine);
    // The bitmap is drawn centred, so left = (screen width − image width) / 2; for example, a
    // 1024-pixel screen and an 800-pixel image give 112.
    const int left = (::GetSystemMetrics(SM_CXSCREEN) - machine->width) / 2;
    const int top = (::GetSystemMetrics(SM_CYSCREEN) - machine->height) / 2;
    // The pixel at column 300, row 608 of the bitmap, read row after row; the matching point on
    // the screen is at (left + 300, top + 608).
    const uint32_t base = machine->pixels[static_cast<size_t>(608) * machine->width + 300];

    Process saver(SystemSaver(), "/s");
    HWND window = WaitForWindow("GrindleSaverWindow", "Grindle", 10s);
    ASSERT_NE(window, nullptr) << "no message about missing files, the scene instead";
    bool shown = false;
    // Polls up to 250 times at 20 ms, about five seconds, until that point on the screen shows the
    // machine's base.
    for (int i = 0; i < 250 && !shown; ++i) {
        shown = PixelAt(nullptr, left + 300, top + 608) == base;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(shown) << "the machine's base";
    ::SetForegroundWindow(window);
    PressSpace();
    ASSERT_EQ(saver.Wait(10s), 0);
    // The pot is written to %APPDATA%, starting at 10000 with no games played, while the read-only
    // copy in the program folder stays as it was installed.
    const std::string statistics = testing_support::ReadWholeFile(UserSettings());
    EXPECT_NE(statistics.find("money= 10000"), std::string::npos) << statistics;
    EXPECT_NE(statistics.find("games=0"), std::string::npos) << statistics;
    EXPECT_EQ(testing_support::ReadWholeFile(ProgramFolder() + "\\vexolottery.ini"),
              kFirstSettings);

    // "/c", as the Start menu's shortcut starts it, opens the settings dialog.
    Process dialog(SystemSaver(), "/c");
    EXPECT_NE(WaitForWindow(nullptr, "Pobbleton Screen Saver", 10s), nullptr);
}

// Builds on the install and the first run before it: the pot they left in %APPDATA% must already
// exist.
TEST_F(Installer, ANewerVersionReplacesItAsOneProductAndKeepsThePotAndTheChoice) {
    // The pot of a user who has played for a while.
    std::string pot = testing_support::ReadWholeFile(UserSettings());
    ASSERT_NE(pot.find("money= 10000"), std::string::npos);
    // 12 is the length of "money= 10000", so only the amount changes, to 123456.
    pot.replace(pot.find("money= 10000"), 12, "money= 123456");
    testing_support::WriteWholeFile(UserSettings(), pot);
    // Recorded before the upgrade, which runs without SETASSCREENSAVER.
    const std::optional<std::string> choice = UsersScreenSaver();

    ASSERT_EQ(Msiexec("/i \"" NEXT_MSI "\" /qn"), 0);
    // A single version listed means the older product was replaced, not installed beside the new
    // one.
    EXPECT_EQ(InstalledVersions(), std::vector<std::string>{NEXT_VERSION});
    EXPECT_EQ(testing_support::ReadWholeFile(UserSettings()), pot);
    EXPECT_EQ(UsersScreenSaver(), choice) << "the user's choice of Grindle stays";
    EXPECT_TRUE(fs::exists(SystemSaver()));
    EXPECT_TRUE(fs::exists(ProgramFolder() + "\\vexosoftware\\lottery\\machine.bmp"));
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, "Software\\Grindle", "InstallFolder"),
              ProgramFolder() + "\\");
    EXPECT_FALSE(MenuFolder().empty());
}

TEST_F(Installer, UninstallingLeavesNothingOfItButTheUsersSettings) {
    const std::string pot = testing_support::ReadWholeFile(UserSettings());
    ASSERT_FALSE(pot.empty());
    // NEXT_MSI, the version that the upgrade test left installed.
    ASSERT_EQ(Msiexec("/x \"" NEXT_MSI "\" /qn"), 0);
    EXPECT_TRUE(InstalledVersions().empty());
    EXPECT_FALSE(fs::exists(ProgramFolder()));
    EXPECT_FALSE(fs::exists(SystemSaver()));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Grindle"));
    EXPECT_FALSE(UsersScreenSaver());
    EXPECT_FALSE(RegistryText(HKEY_CURRENT_USER, "Control Panel\\Desktop", "ScreenSaveActive"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Grindle"));
    EXPECT_EQ(MenuFolder(), "");
    // The user's settings survive byte for byte.
    EXPECT_EQ(testing_support::ReadWholeFile(UserSettings()), pot);

    // A Grindle.scr with neither data beside it nor the installer's value says what is missing.
    testing_support::TempFolder lone;
    // A copy with neither the data beside it nor InstallFolder in the registry, which the
    // uninstall has just removed.
    fs::copy_file(PROGRAM_DIR "/Grindle.scr", lone.File("Grindle.scr"));
    Process saver(lone.File("Grindle.scr"), "/s");
    // #32770 is the window class of dialog boxes, and so of message boxes.
    HWND box = WaitForWindow("#32770", "Grindle", 10s);
    ASSERT_NE(box, nullptr) << "the missing-files message";
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(saver.Wait(10s), 0);
}

// Runs after the uninstall, on a prefix with nothing of Grindle left, and installs without
// SETASSCREENSAVER.
TEST_F(Installer, WithoutTheChoiceAnInstallAndItsUninstallLeaveTheUsersScreenSaverAlone) {
    // Only the registry value matters, so the file does not need to exist.
    const std::string other = KnownFolder(CSIDL_SYSTEM) + "\\other.scr";
    SetUsersScreenSaver(other);
    ASSERT_EQ(Msiexec("/i \"" MSI "\" /qn"), 0);
    EXPECT_EQ(UsersScreenSaver(), other);
    EXPECT_TRUE(fs::exists(SystemSaver()));
    ASSERT_EQ(Msiexec("/x \"" MSI "\" /qn"), 0);
    EXPECT_EQ(UsersScreenSaver(), other);
    EXPECT_TRUE(InstalledVersions().empty());
}

}  // namespace

// Unless the tests are shuffled, googletest runs them in the order they are written, and each one
// builds on the state left by the one before.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
