// Bad input on the built program, byte for byte against the bill the rules give.

#include <gtest/gtest.h>

#include <string>

#include "tests/faults/caller_log.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::faults {
namespace {

// A Ctrl-Z that begins the log's second 512-byte block, right after a line feed that ends the
// first: the log ends there, so the log-off line is the six letters and the line feed, and the
// bytes after the Ctrl-Z are never read.
TEST(BadInputTest, CtrlZStartingABlockEndsTheLogThere) {
  const std::string log_on = "11-02-93 (17:02) (1) BOB DOE (G)\r\n";
  const std::string minutes = "      Minutes Used: 5\r\n";
  std::string log = log_on + std::string(505 - log_on.size() - minutes.size() - 2, '*') + "\r\n" + minutes;
  ASSERT_EQ(log.size(), 505u);
  log += "ABCDEF\n";  // the log-off line fills the block to its last byte
  log += "\x1aXY12:34\r\n";

  testing::ScopedTempDir dir;
  WriteBytes(dir.path() / "CALLER1", log);
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
  EXPECT_EQ(RunToEnd(QuentixRun(dir.path())).shell(), 0);
  EXPECT_EQ(ReadBytes(dir.path() / "BILL.DAT"),
            "\"11-02-93\",\"17:02\",\"555-0100\",\"BOB DOE\",5,\"ABCDEF\n\",\"\"\r\n");
}

}  // namespace
}  // namespace quentix::faults
