// Finding a file by its name without regard to case, on any system: every backend's FindFile.
#pragma once

#include <string>

namespace platform {

// The actual name of `name` in `folder`, found without regard to case, exact name first.
std::string FindFileIn(const std::string& folder, const std::string& name);

}  // namespace platform
