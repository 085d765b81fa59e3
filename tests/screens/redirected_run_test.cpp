// The built program with standard output redirected to a file: what it writes there is the
// stream of its screens' texts, byte for byte, also where it is many buffers long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/screens/screen_rig.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::testing {
namespace {

// A log of `calls` calls whose names, minutes and log-off lines vary in length, so that the
// padded fields pad and the name field is blanked under names of every length.
std::string VariedCallerLog(int calls) {
  std::string log;
  for (int i = 0; i < calls; ++i) {
    const std::string name = "CALLER " + std::string(static_cast<std::size_t>(i % 19), 'Q');
    log += "11-03-93 (02:" + std::to_string(10 + i % 50) + ") (" + std::to_string(1 + i % 9) +
           ") " + name + " (2400) (G) DOVER\r\n";
    log += "      => CONNECT 2400\r\n";
    log += "      Minutes Used: " + std::to_string((i * 37) % 1000) + "\r\n";
    // Now and then a log-off line too short for the date and time.
    log += i % 7 == 3 ? std::string("END\r\n")
                      : "11-03-93 (03:" + std::to_string(10 + i % 50) + ") (1) " + name +
                            " Off Normally\r\n";
  }
  return log;
}

TEST(RedirectedRunTest, StandardOutputIsTheStreamOfTheScreensTexts) {
  ScopedTempDir dir;
  dir.WriteFile("CALLER.LOG", VariedCallerLog(3000));  // about 300 KB of texts
  dir.WriteFile("NODE.CNF", "CALLER.LOG\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n");
  const std::string command = "cd '" + dir.path().string() + "' && '" QUENTIX_BINARY
                              "' NODE.CNF >stdout 2>stderr </dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);

  // The same run in memory, its texts gathered by a stand-in for standard output.
  PlainScreenRig rig;
  ASSERT_EQ(rig.Run(dir.path(), "NODE.CNF"), 0);
  const std::string expected = rig.output.Written();
  ASSERT_GT(expected.size(), 4u * 64 * 1024) << "several buffers full";

  const std::string written = dir.ReadFile("stdout");
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "first difference at byte "
                                   << std::mismatch(written.begin(), written.end(),
                                                    expected.begin()).first - written.begin();
  EXPECT_EQ(dir.ReadFile("stderr"), "");
}

}  // namespace
}  // namespace quentix::testing
