// Records each call and forwards settings-file access to the real file functions.
#include "platform/fake_platform.h"

#include "platform/bmp_file.h"
#include "platform/private_profile.h"

namespace platform {

FakePlatform::FakePlatform(std::string program_folder)
    : program_folder_(std::move(program_folder)) {}

std::string FakePlatform::GetPrivateProfileString(std::string_view section, std::string_view key,
                                                  std::string_view fallback, size_t size,
                                                  const std::string& path) {
    calls_.push_back("GetPrivateProfileString(" + std::string(section) + ", " + std::string(key) +
                     ")");
    return profile::Read(section, key, fallback, size, path);
}

bool FakePlatform::WritePrivateProfileString(std::string_view section, std::string_view key,
                                             std::string_view value, const std::string& path) {
    calls_.push_back("WritePrivateProfileString(" + std::string(section) + ", " + std::string(key) +
                     ", " + std::string(value) + ")");
    return profile::Write(section, key, value, path);
}

std::optional<Image> FakePlatform::LoadPicture(const std::string& path) {
    calls_.push_back("LoadPicture(" + path + ")");
    return bmp::Load(path);
}

}  // namespace platform
