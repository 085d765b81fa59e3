/*
 * Pins each listed failure kind to the number and the text that a Failure built from it reports,
 * and checks that raising a kind throws that same kind.
 */
#include "files/failure.h"

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/failure_matchers.h"

namespace quentix {
namespace {

TEST(FailureTest, EveryKindCarriesItsCodeAndMessage) {
  struct Case {
    FailureKind kind;
    int code;
    std::string_view message;
  };
  // The numbers have gaps (7 is followed by 13), so each row spells its code out. A kind without a
  // row here goes unchecked.
  constexpr Case kCases[] = {
      {FailureKind::kIllegalFunctionCall, 5, "Illegal function call"},
      {FailureKind::kOverflow, 6, "Overflow"},
      {FailureKind::kOutOfMemory, 7, "Out of memory"},
      {FailureKind::kTypeMismatch, 13, "Type mismatch"},
      {FailureKind::kOutOfStringSpace, 14, "Out of string space"},
      {FailureKind::kBadFileNameOrNumber, 52, "Bad file name or number"},
      {FailureKind::kFileNotFound, 53, "File not found"},
      {FailureKind::kBadFileMode, 54, "Bad file mode"},
      {FailureKind::kFileAlreadyOpen, 55, "File already open"},
      {FailureKind::kDiskFull, 61, "Disk full"},
      {FailureKind::kInputPastEndOfFile, 62, "Input past end of file"},
      {FailureKind::kBadFileName, 64, "Bad file name"},
      {FailureKind::kTooManyFiles, 67, "Too many files"},
      {FailureKind::kDeviceUnavailable, 68, "Device unavailable"},
      {FailureKind::kPermissionDenied, 70, "Permission denied"},
      {FailureKind::kPathFileAccessError, 75, "Path/File access error"},
      {FailureKind::kPathNotFound, 76, "Path not found"},
  };
  for (const Case& c : kCases) {
    // The checks below don't stop the loop, so the message tells which row a mismatch belongs to.
    SCOPED_TRACE(c.message);
    Failure failure(c.kind);
    EXPECT_EQ(failure.code(), c.code);
    // The text is checked both through the object and by kind alone: for kDiskFull both must give
    // "Disk full".
    EXPECT_EQ(std::string_view(failure.what()), c.message);
    EXPECT_EQ(FailureMessage(c.kind), c.message);
  }
}

TEST(FailureTest, RaiseFailureThrowsTheKind) {
  EXPECT_FAILURE(RaiseFailure(FailureKind::kDiskFull), FailureKind::kDiskFull);
}

}  // namespace
}  // namespace quentix
