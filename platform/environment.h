// The process's environment behind a lookup that tests can replace.
#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The value of the environment variable `name`; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

inline std::optional<std::string> ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace platform
