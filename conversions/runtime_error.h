// The one run-time error of the program: what a conversion raises when it fails, overflows or
// meets an index out of range. Callers catch it where the program's error handlers stand.
#pragma once

#include <stdexcept>
#include <string>

namespace conv {

enum class ErrorCode : int {
    kInvalidCall = 5,
    kOverflow = 6,
    kSubscriptOutOfRange = 9,
    kTypeMismatch = 13,
};

class RuntimeError : public std::runtime_error {
  public:
    RuntimeError(ErrorCode code, const std::string& what) : std::runtime_error(what), code_(code) {}
    ErrorCode code() const { return code_; }

  private:
    ErrorCode code_;
};

}  // namespace conv
