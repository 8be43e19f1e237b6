// A fresh folder below the system's temporary folder, removed with everything in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace testing_support {

class TempFolder {
  public:
    // Made under a random name that did not exist, readable by its owner alone (as mkdtemp
    // makes it, on every system).
    TempFolder() {
        std::random_device random;
        std::error_code error;
        const std::filesystem::path root = std::filesystem::temp_directory_path(error);
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path folder = root / ("grindle-" + std::to_string(random()));
            if (std::filesystem::create_directory(folder, error)) {
                std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
                path_ = folder.generic_string();
            }
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testing_support
