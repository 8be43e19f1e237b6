// The Windows programs as files: each carries the generated icon, its version and a manifest
// that declares it aware of the system's DPI, and the zip-ready program folder holds the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/windows/wine_process.h"
// After windows.h, which WIN32_LEAN_AND_MEAN keeps these from.
#include <shellapi.h>
#include <winver.h>

namespace {

// Each step runs only if the one before succeeded, and a failure at any step gives an empty
// string; the bytes are copied out, their count taken from SizeofResource.
std::string Resource(HMODULE module, const char* name, const char* type) {
    HRSRC found = ::FindResourceA(module, name, type);
    HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
    const char* bytes =
        loaded != nullptr ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
    return bytes != nullptr ? std::string(bytes, ::SizeofResource(module, found)) : std::string();
}

std::string VersionValue(const std::string& program, const char* name) {
    DWORD ignored = 0;
    // A size of zero means the file has no version information or cannot be read, and is checked
    // before the buffer is filled.
    const DWORD size = ::GetFileVersionInfoSizeA(program.c_str(), &ignored);
    std::string data(size, '\0');
    if (size == 0 || !::GetFileVersionInfoA(program.c_str(), 0, size, data.data())) {
        return "";
    }
    char* value = nullptr;
    UINT length = 0;
    // Only the string table of this one language block is read; strings kept under another block
    // give an empty result.
    const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!::VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) {
        return "";
    }
    // The returned length counts the terminating null, so one is dropped; a length of zero gives
    // an empty string.
    return std::string(value, length > 0 ? length - 1 : 0);
}

TEST(WindowsPrograms, EachCarriesTheIconItsVersionAndADpiAwareManifest) {
    for (const char* name : {"Grindle.scr", "GrindleEmail.exe"}) {
        const std::string program = std::string(PROGRAM_DIR) + "/" + name;
        // With index -1 and no output arrays the call returns the number of icons, so the program
        // must carry exactly one.
        EXPECT_EQ(::ExtractIconExA(program.c_str(), -1, nullptr, nullptr, 0), 1u) << name;
        EXPECT_EQ(VersionValue(program, "ProductName"), "Grindle") << name;
        EXPECT_EQ(VersionValue(program, "ProductVersion"), "1.0") << name;
        // Loaded as a data file, the program's resources can be read without running any of its
        // code.
        HMODULE module = ::LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << name;
        const std::string manifest = Resource(module, MAKEINTRESOURCEA(1), RT_MANIFEST);
        EXPECT_NE(manifest.find("<dpiAware"), std::string::npos) << name;
        EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos) << name;
        ::FreeLibrary(module);
    }
}

TEST(WindowsPrograms, TheProgramFolderHoldsTheSettingsFileAndEveryPictureAndSound) {
    namespace fs = std::filesystem;
    const fs::path folder = PROGRAM_DIR;
    // The settings file sits beside the programs, while the pictures and sounds sit two folders
    // down.
    EXPECT_TRUE(fs::is_regular_file(folder / "vexolottery.ini"));
    const fs::path data = folder / "vexosoftware" / "lottery";
    for (const char* name : {"fwbackground.bmp", "machine.bmp", "1.bmp", "59.bmp",
                             "1mildollars.bmp", "pickedball.wav", "won.wav"}) {
        EXPECT_TRUE(fs::is_regular_file(data / name)) << name;
    }
}

}  // namespace
