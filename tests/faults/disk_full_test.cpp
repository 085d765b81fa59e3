// A full disk under the bill file: the run ends with "Disk full" (61) and the bill file holds
// only whole records, each the same as the same record of a run that had room.

#include <gtest/gtest.h>

#include <string>

#include "tests/faults/caller_log.h"
#include "tests/faults/host_mount.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::faults {
namespace {

constexpr int kDiskFull = 61;

// The bill a run with room writes for the log and configuration in the directory.
std::string FullRunBill(const testing::ScopedTempDir& dir, const std::string& log,
                        const std::string& node_phone) {
  WriteBytes(dir.path() / "CALLER1", log);
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT", node_phone));
  EXPECT_EQ(RunToEnd(QuentixRun(dir.path())).shell(), 0);
  return ReadBytes(dir.path() / "BILL.DAT");
}

TEST(DiskFullTest, BillOnDevFullEndsTheRunWithDiskFull) {
  testing::ScopedTempDir dir;
  WriteBytes(dir.path() / "CALLER1", MakeCallerLog(40));
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "/dev/full"));
  EXPECT_EQ(RunToEnd(QuentixRun(dir.path())).shell(), kDiskFull);
}

// A tmpfs of a few pages fills up after some blocks of the bill; the log is elsewhere.
class SmallDiskTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SmallDiskTest, FillsMidRunLeavingOnlyWholeRecordsOfTheFullRun) {
  testing::ScopedTempDir dir;
  const std::string log = MakeCallerLog(600);
  const std::string full = FullRunBill(dir, log, "555-0100");
  ASSERT_GT(full.size(), GetParam() * 2) << "the log must overfill the disk";

  ScopedTmpfs disk(dir.path() / "disk", GetParam());
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "disk/BILL.DAT"));
  EXPECT_EQ(RunToEnd(QuentixRun(dir.path())).shell(), kDiskFull);
  const std::string bill = ReadBytes(dir.path() / "disk" / "BILL.DAT");
  EXPECT_GT(bill.size(), 0u);
  EXPECT_TRUE(IsWholeRecordPrefix(bill, full)) << bill.size() << " bytes are not whole records";
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallDiskTest, ::testing::Values(8192, 12288, 20480));

// A line feed inside a text field (configuration line 4 keeps it, as a line feed alone does
// not end a line): the bill is still cut back to whole records, not to that line feed.
TEST(DiskFullTest, LineFeedInsideAFieldDoesNotLeaveHalfARecord) {
  testing::ScopedTempDir dir;
  const std::string node_phone = "555\n" + std::string(150, '0');
  const std::string full = FullRunBill(dir, MakeCallerLog(300), node_phone);

  ScopedTmpfs disk(dir.path() / "disk", 16384);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "disk/BILL.DAT", node_phone));
  EXPECT_EQ(RunToEnd(QuentixRun(dir.path())).shell(), kDiskFull);
  const std::string bill = ReadBytes(dir.path() / "disk" / "BILL.DAT");
  EXPECT_TRUE(IsWholeRecordPrefix(bill, full))
      << bill.size() << " bytes; the last record is cut at the line feed inside it: ..."
      << bill.substr(bill.size() > 60 ? bill.size() - 60 : 0);
}

}  // namespace
}  // namespace quentix::faults
