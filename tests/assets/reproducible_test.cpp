// The generator writes the same bytes on every x86-64 processor: run as an older processor
// would (under qemu-user, without SSE4, without AVX) and natively, every file is the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadWholeFile;
using testing_support::TempFolder;

// Runs the generator into `folder` ("data" and "ui"), under `emulator` when it is not empty.
void Generate(const std::string& emulator, const TempFolder& folder) {
    const std::string command = emulator + " " + GENERATOR + " --data " + folder.File("data") +
                                " --ui " + folder.File("ui") + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Every file below `root`, by its path relative to it.
std::set<std::string> FilesBelow(const std::string& root) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files.insert(std::filesystem::relative(entry.path(), root).string());
        }
    }
    return files;
}

TEST(Generator, WritesTheSameBytesOnOlderProcessors) {
    ASSERT_EQ(std::system("command -v qemu-x86_64 >/dev/null"), 0)
        << "qemu-x86_64 is missing: scripts/install-deps.sh test installs qemu-user";
    TempFolder native;
    Generate("", native);
    const std::set<std::string> files = FilesBelow(native.path());
    ASSERT_GT(files.size(), 80u);
    // The pictures of the larger scales are compared too.
    ASSERT_TRUE(files.count("data/2x/machine.bmp") == 1 && files.count("data/3x/machine.bmp") == 1);
    // SSE2 only (the first x86-64 processors), SSE4.2 without AVX, AVX2 and FMA without AVX-512.
    for (const char* model : {"qemu64", "Nehalem", "Haswell"}) {
        TempFolder emulated;
        Generate(std::string("qemu-x86_64 -cpu ") + model, emulated);
        EXPECT_EQ(FilesBelow(emulated.path()), files) << model;
        int differing = 0;
        for (const std::string& file : files) {
            if (ReadWholeFile(emulated.File(file)) != ReadWholeFile(native.File(file))) {
                ADD_FAILURE() << model << ": " << file << " differs from the native run";
                ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << model << ": " << differing << " of " << files.size()
                                << " files differ";
    }
}

}  // namespace
