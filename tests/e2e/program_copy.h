// A copy of the program folder for one test, so that a test's run changes only its own
// settings file: the program, a settings file and links to the pictures and sounds.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace e2e {

inline const char* const kTestSettings =
    "[balls]\none=7\ntwo=12\nthree=19\nfour=28\nfive=34\nsix=45\n[max]\nmax=59\n"
    "[money]\nmoney=10000\n[sound]\nsoundWin=1\nsoundPick=1\n[applic]\n"
    "appcurrent=0\nappalert=10\nappdisplay=1\n";

class ProgramCopy {
  public:
    explicit ProgramCopy(bool with_wallpaper = true, const std::string& settings = kTestSettings) {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(GRINDLE).parent_path();
        fs::copy_file(source / "Grindle", Path("Grindle"));
        testing_support::WriteWholeFile(Path("vexolottery.ini"), settings);
        fs::create_directories(Path("vexosoftware/lottery"));
        for (const auto& entry : fs::directory_iterator(source / "vexosoftware/lottery")) {
            if (with_wallpaper || entry.path().filename() != "fwbackground.bmp") {
                fs::create_symlink(entry.path(),
                                   Path("vexosoftware/lottery") / entry.path().filename());
            }
        }
    }
    std::string Folder() const { return folder_.path(); }
    std::string Path(const std::string& tail) const { return folder_.File(tail); }
    std::string Grindle() const { return Path("Grindle"); }
    std::string Settings() const { return testing_support::ReadWholeFile(Path("vexolottery.ini")); }

  private:
    testing_support::TempFolder folder_;
};

}  // namespace e2e
