// The folder of the running saver's marker: only a folder of the user's alone is trusted, so
// that nobody else can keep the saver from starting by holding a lock of theirs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/posix/posix_platform.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Folder() looks variables up in the map instead of the process environment, and uses temp as the
// temporary folder. Made creates a folder under other and gives it the mode asked for.
class RunMarkerTest : public ::testing::Test {
  protected:
    std::string Folder() {
        return platform::RunMarkerFolder(
            [this](const std::string& name) {
                auto found = environment.find(name);
                return found != environment.end() ? std::optional<std::string>(found->second)
                                                  : std::nullopt;
            },
            temp.path());
    }
    std::string Made(const std::string& name, mode_t mode) {
        const std::string folder = other.File(name);
        fs::create_directories(folder);
        ::chmod(folder.c_str(), mode);
        return folder;
    }
    std::string TempFolderOfUser() const {
        return temp.File("grindle-" + std::to_string(::getuid()));
    }

    testing_support::TempFolder temp;   // stands for /tmp
    testing_support::TempFolder other;  // the user's runtime, home and cache folders
    std::map<std::string, std::string> environment;
};

// A 0700 runtime folder is taken. A 0777 one is passed by for grindle-<uid> in the temporary
// folder, which is created with mode 0700. lstat checks the folder itself, not a link target. With
// no runtime folder the same fallback is used.
TEST_F(RunMarkerTest, TheFirstFolderOfTheUsersAloneIsTaken) {
    environment["XDG_RUNTIME_DIR"] = Made("runtime", 0700);
    EXPECT_EQ(Folder(), environment["XDG_RUNTIME_DIR"]);

    environment["XDG_RUNTIME_DIR"] = Made("shared-runtime", 0777);
    EXPECT_EQ(Folder(), TempFolderOfUser()) << "a runtime folder others can write to";
    struct stat made {};
    ASSERT_EQ(::lstat(TempFolderOfUser().c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u);

    environment.erase("XDG_RUNTIME_DIR");
    EXPECT_EQ(Folder(), TempFolderOfUser()) << "no runtime folder";
}

// The temporary folder is passed by when it is writable by all, and also when it is a link, even
// to a 0700 folder. The choice then falls to HOME's .cache/grindle, or to XDG_CACHE_HOME's grindle
// when that is set. With no variables at all the result is empty.
TEST_F(RunMarkerTest, AFolderInTheTemporaryFolderThatOthersCanWriteToIsPassedBy) {
    environment["HOME"] = Made("home", 0755);
    for (const std::string how : {"writable by all", "a link"}) {
        // Clears the previous pass's folder or link so each pass starts from nothing.
        fs::remove_all(TempFolderOfUser());
        if (how == "a link") {
            fs::create_directory_symlink(Made("elsewhere", 0700), TempFolderOfUser());
        } else {
            fs::create_directory(TempFolderOfUser());
            ::chmod(TempFolderOfUser().c_str(), 0777);
        }
        EXPECT_EQ(Folder(), other.File("home/.cache/grindle")) << how;
    }
    environment["XDG_CACHE_HOME"] = other.File("cache");
    EXPECT_EQ(Folder(), other.File("cache/grindle"));
    environment.clear();
    EXPECT_EQ(Folder(), "") << "no home: no safe place";
}

// Only root can chown a folder to another user. A 0700 folder owned by that user must be passed by
// for the home cache.
TEST_F(RunMarkerTest, AFolderOfAnotherUserIsPassedBy) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    const uid_t stranger = ::geteuid() == 65534 ? 65533 : 65534;
    fs::create_directory(TempFolderOfUser());
    ::chmod(TempFolderOfUser().c_str(), 0700);
    ASSERT_EQ(::chown(TempFolderOfUser().c_str(), stranger, stranger), 0);
    environment["HOME"] = Made("home", 0755);
    EXPECT_EQ(Folder(), other.File("home/.cache/grindle"));
}

}  // namespace
