// The bill file refused: a directory, a missing directory, a read-only file system, and a bill
// file that another run of the program holds.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/faults/caller_log.h"
#include "tests/faults/host_mount.h"
#include "tests/faults/program.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::faults {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;

struct Refusal {
  const char* name;
  const char* bill_path;
  int status;
};

// Test lists name a case by what it holds, not by its bytes (pointers, from build to build).
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.bill_path << " gives " << refusal.status; }

class BillPathRefusedTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(BillPathRefusedTest, EndsTheRunWithItsKindAndCreatesNothing) {
  testing::ScopedTempDir dir;
  fs::create_directory(dir.path() / "bills");
  WriteBytes(dir.path() / "CALLER1", MakeCallerLog(5));
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", GetParam().bill_path));
  EXPECT_EQ(RunToEnd(QuentixRun(dir.path())).shell(), GetParam().status);
  // Nothing new in the directory but the run's own output files; the directory stays one.
  EXPECT_TRUE(fs::is_directory(dir.path() / "bills"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "bills"));
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BillPathRefusedTest,
    ::testing::Values(Refusal{"Directory", "bills", kPathFileAccessError},
                      Refusal{"MissingDirectory", "missing\\BILL.DAT", kPathNotFound}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(BillPathRefusedTest, ReadOnlyFileSystemIsAnAccessErrorAndKeepsTheOldBill) {
  testing::ScopedTempDir dir;
  ScopedTmpfs disk(dir.path() / "disk", 65536);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  WriteBytes(dir.path() / "disk" / "OLD.DAT", "\"old\"\r\n");
  if (!disk.MakeReadOnly()) GTEST_SKIP() << disk.reason();
  WriteBytes(dir.path() / "CALLER1", MakeCallerLog(5));

  for (const char* bill : {"disk\\OLD.DAT", "disk\\NEW.DAT"}) {
    SCOPED_TRACE(bill);
    WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", bill));
    EXPECT_EQ(RunToEnd(QuentixRun(dir.path())).shell(), kPathFileAccessError);
  }
  EXPECT_EQ(ReadBytes(dir.path() / "disk" / "OLD.DAT"), "\"old\"\r\n");
  EXPECT_FALSE(fs::exists(dir.path() / "disk" / "NEW.DAT"));
}

// The first run reads its log through PIPE: from the test, slowly, holding the bill file; a
// second run on the same bill file meanwhile is refused and leaves the file to the first.
TEST(TwoRunsTest, SecondRunIsPermissionDeniedAndTheFirstCompletesCorrectly) {
  testing::ScopedTempDir dir;
  const std::string log = MakeCallerLog(400);
  WriteBytes(dir.path() / "CALLER1", log);
  WriteBytes(dir.path() / "FILE.CNF", Configuration("CALLER1", "BILL.DAT"));
  ASSERT_EQ(RunToEnd(QuentixRun(dir.path(), "FILE.CNF")).shell(), 0);
  const std::string expected = ReadBytes(dir.path() / "BILL.DAT");
  WriteBytes(dir.path() / "BILL.DAT", "\"old\"\r\n");

  fs::create_directory(dir.path() / "first");
  WriteBytes(dir.path() / "PIPE.CNF", Configuration("PIPE:", "BILL.DAT"));
  ProgramOptions first_options = QuentixRun(dir.path(), "PIPE.CNF");
  first_options.stdin_pipe = true;
  first_options.stdout_path = dir.path() / "first" / "stdout";
  Program first(first_options);
  // Half the log, then wait until the first run holds its bill file.
  ASSERT_TRUE(first.Write(std::string_view(log).substr(0, log.size() / 2)));
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!FileIsLocked(dir.path() / "BILL.DAT")) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first run never got going";
    Pause(5ms);
  }

  EXPECT_EQ(RunToEnd(QuentixRun(dir.path(), "FILE.CNF")).shell(), kPermissionDenied);
  EXPECT_FALSE(first.Wait(0ms).has_value()) << "the first run is still reading";

  ASSERT_TRUE(first.Write(std::string_view(log).substr(log.size() / 2)));
  first.CloseInput();
  const std::optional<ExitStatus> status = first.Wait(60s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->shell(), 0);
  EXPECT_EQ(ReadBytes(dir.path() / "BILL.DAT"), expected);
}

}  // namespace
}  // namespace quentix::faults
