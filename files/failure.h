#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

namespace quentix {

// The one table of failure kinds; each value is the kind's code.
enum class FailureKind : std::uint8_t {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The message of a failure kind, exactly as the program names it.
std::string_view FailureMessage(FailureKind kind);

// The one exception type of the program: an operation that cannot do its work.
class Failure : public std::exception {
 public:
  explicit Failure(FailureKind kind) noexcept : kind_(kind) {}
  FailureKind kind() const noexcept { return kind_; }
  int code() const noexcept { return static_cast<int>(kind_); }
  const char* what() const noexcept override;

 private:
  FailureKind kind_;
};

// Abandons the caller's flow with the given failure kind.
[[noreturn]] void RaiseFailure(FailureKind kind);

}  // namespace quentix
