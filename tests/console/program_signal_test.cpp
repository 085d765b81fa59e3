// The whole program on a real pseudo-terminal, stopped by a signal in the middle of a long run.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/pty/pty_session.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix {
namespace {

using namespace std::chrono_literals;

std::string ExampleBytes(std::string_view name) {
  std::ifstream in(std::filesystem::path(QUENTIX_SOURCE_DIR) / "examples" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ProgramSignalTest, StopSignalEndsALongRunWithWholeRecordsAndTheTerminalHandedBack) {
  const std::string log = ExampleBytes("CALLER1");
  ASSERT_FALSE(log.empty());
  testing::ScopedTempDir dir;
  dir.WriteFile("NODE1.CNF", "CALLER1\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n");

  // The records of one copy of the log, from a whole run with no terminal at all.
  dir.WriteFile("CALLER1", log);
  const std::string whole_run = "cd '" + dir.path().string() + "' && '" + QUENTIX_BINARY +
                                "' NODE1.CNF > /dev/null < /dev/null";
  ASSERT_EQ(std::system(whole_run.c_str()), 0);
  const std::string bill = dir.ReadFile("BILL.DAT");
  ASSERT_TRUE(bill.ends_with("\r\n"));

  constexpr std::size_t kCopies = 8000;  // about 120 MB, far more than the run sees
  {
    std::ofstream out(dir.path() / "CALLER1", std::ios::binary);
    for (std::size_t i = 0; i < kCopies; ++i) out.write(log.data(), static_cast<long>(log.size()));
  }

  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    std::filesystem::remove(dir.path() / "BILL.DAT");
    pty::PtyOptions options;
    options.working_dir = dir.path().string();
    pty::PtySession session({QUENTIX_BINARY, "NODE1.CNF"}, options);

    // Mid-run: the screen is up and some blocks of records are written.
    const auto bill_path = dir.path() / "BILL.DAT";
    ASSERT_TRUE(session.WaitFor(
        [&] {
          std::error_code error;
          return std::filesystem::file_size(bill_path, error) >= 4096 && !error;
        },
        60s))
        << "the run never got going";
    EXPECT_FALSE(session.mode().echo);
    session.Signal(sig);
    ASSERT_TRUE(session.WaitForExit(60s));
    EXPECT_EQ(session.exit_code(), 128 + sig) << "ended by signal " << session.term_signal();

    EXPECT_TRUE(session.cursor().visible);
    EXPECT_EQ(session.pen().fg, -1) << "attributes reset";
    EXPECT_EQ(session.pen().bg, -1);
    EXPECT_TRUE(session.mode().canonical);
    EXPECT_TRUE(session.mode().echo);

    // Only whole records, the first ones of the log, in order; the run did not reach its end.
    const std::string written = dir.ReadFile("BILL.DAT");
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(written.ends_with("\r\n"));
    EXPECT_LT(written.size(), bill.size() * kCopies);
    for (std::size_t at = 0; at < written.size(); at += bill.size()) {
      const std::string_view part = std::string_view(written).substr(at, bill.size());
      ASSERT_TRUE(std::string_view(bill).starts_with(part)) << "at byte " << at;
      if (part.size() < bill.size()) {
        EXPECT_EQ(bill[part.size() - 1], '\n') << "a record cut at byte " << at + part.size();
      }
    }
  }
}

}  // namespace
}  // namespace quentix
