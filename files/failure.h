#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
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

// What the host said of a failure, for the report on standard error; every part may be empty.
struct FailureDetail {
  int host_error = 0;     // the host's error number (errno), 0 when the host said nothing
  std::string host_path;  // the host file or directory the failure came from
  std::string dos_path;   // the folded DOS full path that was being opened
  // What made the failure where the host's error code does not say it, in words ("standard
  // output is redirected to this file"); said before the failure's message.
  std::string circumstance = {};
  // The host path is one of the host's devices (PRN, COM5), named so here.
  std::string host_device = {};
};

// The one exception type of the program: an operation that cannot do its work.
class Failure : public std::exception {
 public:
  explicit Failure(FailureKind kind) noexcept : kind_(kind) {}
  Failure(FailureKind kind, FailureDetail detail);
  FailureKind kind() const noexcept { return kind_; }
  int code() const noexcept { return static_cast<int>(kind_); }
  const char* what() const noexcept override;
  // The host's part of the failure; all empty when none was given.
  const FailureDetail& detail() const noexcept;
  // The same failure with the detail's empty parts filled in from `more`.
  Failure WithDetail(const FailureDetail& more) const;

 private:
  FailureKind kind_;
  // Shared, so copying a failure while it is thrown never allocates.
  std::shared_ptr<const FailureDetail> detail_;
};

// Abandons the caller's flow with the given failure kind.
[[noreturn]] void RaiseFailure(FailureKind kind);
// The same, with what the host said of it.
[[noreturn]] void RaiseFailure(FailureKind kind, FailureDetail detail);

}  // namespace quentix
