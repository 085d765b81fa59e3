#include "quentix/failure_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/quentix/run_place_at.h"
#include "tests/support/unnamed_directory_file_system.h"

namespace quentix {
namespace {

// Where the volume keeps no short name for a directory name with no code page 437 form, the
// open fails as "Bad file name": its line stays, and the hint names Windows' remedy.
TEST(WindowsFailureReportTest, ACurrentDirectoryWithNoDosNameKeepsItsLineAndGetsAHint) {
  testing::UnnamedDirectoryFileSystem file_system("C:\\PCB\\\xE6\x97\xA5\xE6\x9C\xAC");
  RunPlace place = testing::PlaceAt(RunStage::kOpeningCallerLog);
  const Failure failure(FailureKind::kBadFileName, file_system.Detail());
  EXPECT_EQ(FailureReport(failure, place, &file_system),
            (std::vector<std::string>{
                "quentix: opening the caller log \"examples\\CALLER1\" (C:\\PCB\\\xE6\x97\xA5\xE6\x9C\xAC): Bad file "
                "name (64)",
                "quentix: hint: a folder of the current directory has a name with no code page 437 form, and no "
                "short (8.3) name stands for it; start quentix from a folder whose path has only code page 437 "
                "characters, or name the file by a path from the root of its drive"}));
  // A path from a drive's root needs no current directory: the cause lies elsewhere.
  place.caller_log.typed = "C:\\PCB\\CALLER1";
  EXPECT_EQ(FailureReport(failure, place, &file_system).size(), 1u);
}

}  // namespace
}  // namespace quentix
