/*
 * Turns failure kinds into messages and builds the exceptions that carry them. RaiseFailure throws
 * a Failure with its kind alone or with the host's detail as well; a catcher further out can call
 * WithDetail and throw the fuller copy. The what method and FailureMessage look their text up in
 * the same constant table, so they agree.
 */
#include "files/failure.h"

#include <array>
#include <utility>

namespace quentix {
namespace {

struct FailureEntry {
  FailureKind kind;
  const char* message;
};

// A kind added to the enum needs a row here too; without one the code still compiles, but its
// failures report the fallback text.
constexpr std::array kFailureTable = {
    FailureEntry{FailureKind::kIllegalFunctionCall, "Illegal function call"},
    FailureEntry{FailureKind::kOverflow, "Overflow"},
    FailureEntry{FailureKind::kOutOfMemory, "Out of memory"},
    FailureEntry{FailureKind::kTypeMismatch, "Type mismatch"},
    FailureEntry{FailureKind::kOutOfStringSpace, "Out of string space"},
    FailureEntry{FailureKind::kBadFileNameOrNumber, "Bad file name or number"},
    FailureEntry{FailureKind::kFileNotFound, "File not found"},
    FailureEntry{FailureKind::kBadFileMode, "Bad file mode"},
    FailureEntry{FailureKind::kFileAlreadyOpen, "File already open"},
    FailureEntry{FailureKind::kDiskFull, "Disk full"},
    FailureEntry{FailureKind::kInputPastEndOfFile, "Input past end of file"},
    FailureEntry{FailureKind::kBadFileName, "Bad file name"},
    FailureEntry{FailureKind::kTooManyFiles, "Too many files"},
    FailureEntry{FailureKind::kDeviceUnavailable, "Device unavailable"},
    FailureEntry{FailureKind::kPermissionDenied, "Permission denied"},
    FailureEntry{FailureKind::kPathFileAccessError, "Path/File access error"},
    FailureEntry{FailureKind::kPathNotFound, "Path not found"},
};

const char* MessageOf(FailureKind kind) noexcept {
  for (const FailureEntry& entry : kFailureTable) {
    if (entry.kind == kind) return entry.message;
  }
  return "Unprintable error";  // Not reachable: every kind is in the table.
}

}  // namespace

std::string_view FailureMessage(FailureKind kind) { return MessageOf(kind); }

// Allocates the shared detail, so std::bad_alloc can come out instead; the constructor taking only
// a kind allocates nothing.
Failure::Failure(FailureKind kind, FailureDetail detail)
    : kind_(kind), detail_(std::make_shared<const FailureDetail>(std::move(detail))) {}

const char* Failure::what() const noexcept { return MessageOf(kind_); }

// A failure made from a kind alone holds a null pointer, so the static empty detail stands in for
// it.
const FailureDetail& Failure::detail() const noexcept {
  static const FailureDetail kNone;
  return detail_ ? *detail_ : kNone;
}

Failure Failure::WithDetail(const FailureDetail& more) const {
  FailureDetail merged = detail();
  // Parts already set win: host error 2 with no DOS path, given error 0 and C:\BILL.DAT, becomes
  // error 2 with that path.
  if (merged.host_error == 0) merged.host_error = more.host_error;
  if (merged.host_path.empty()) merged.host_path = more.host_path;
  if (merged.dos_path.empty()) merged.dos_path = more.dos_path;
  if (merged.circumstance.empty()) merged.circumstance = more.circumstance;
  if (merged.host_device.empty()) merged.host_device = more.host_device;
  return Failure(kind_, std::move(merged));
}

void RaiseFailure(FailureKind kind) { throw Failure(kind); }

void RaiseFailure(FailureKind kind, FailureDetail detail) { throw Failure(kind, std::move(detail)); }

}  // namespace quentix
