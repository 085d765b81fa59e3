// Resource use: at the end of a run every file the run opened is closed again (only the
// terminal opened again for the screen stays, while it shows); peak memory is
// the same for a small and a large log, in every build; no memory leaks (LeakSanitizer in the
// sanitizer build, valgrind in the others, on a smaller log).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/faults/caller_log.h"
#include "tests/faults/program.h"
#include "tests/pty/pty_session.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::faults {
namespace {

using namespace std::chrono_literals;

std::size_t LargeCalls() { return std::getenv("QUENTIX_FAULTS_LONG") ? 2'700'000 : 170'000; }

// A run held at its completion window in a pseudo-terminal, whose key wait waits after every
// channel has been closed.
struct HeldRun {
  std::vector<std::string> descriptors;
  long peak_kib = -1;
  ExitStatus status;
};

HeldRun RunHeldAtCompletion(const testing::ScopedTempDir& dir) {
  pty::PtyOptions options;
  options.working_dir = dir.path().string();
  pty::PtySession session({QUENTIX_BINARY, "NODE1.CNF"}, options);
  HeldRun held;
  if (!session.WaitForText("Callers Database software...", 300s)) {
    ADD_FAILURE() << "the run did not reach its completion window";
    return held;
  }
  session.Pump(20ms);
  held.descriptors = OpenDescriptors(session.pid());
  held.peak_kib = PeakResidentKiB(session.pid());
  if (!session.PressKeyInKeyWait("x", 60s) || !session.WaitForExit(60s)) {
    ADD_FAILURE() << "the key did not end the run";
    return held;
  }
  held.status.exited = session.term_signal() == 0;
  held.status.code = session.exit_code();
  held.status.signal = session.term_signal();
  return held;
}

TEST(ResourceTest, EveryFileIsClosedAndPeakMemoryIsTheSameForSmallAndLargeLogs) {
  testing::ScopedTempDir dir;
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
  long peaks[2] = {0, 0};
  std::size_t descriptor_count = 0;
  const std::size_t calls[2] = {2'000, LargeCalls()};
  for (int i = 0; i < 2; ++i) {
    WriteBytes(dir.path() / "CALLER1", MakeCallerLog(calls[i]));
    const std::uintmax_t log_bytes = std::filesystem::file_size(dir.path() / "CALLER1");
    const HeldRun held = RunHeldAtCompletion(dir);
    EXPECT_EQ(held.status.shell(), 0);
    // Beyond standard input, output and error only what the program keeps while the screen
    // shows (the terminal opened again, for frames that never block), the same for both logs:
    // no file of the run is open.
    ASSERT_GE(held.descriptors.size(), 3u);
    const auto target = [](const std::string& entry) { return entry.substr(entry.find(" -> ") + 4); };
    for (std::size_t fd = 3; fd < held.descriptors.size(); ++fd) {
      const std::string named = target(held.descriptors[fd]);
      EXPECT_TRUE(named == target(held.descriptors[1]) || !named.starts_with("/"))
          << ::testing::PrintToString(held.descriptors);
    }
    if (i == 1) {
      EXPECT_EQ(held.descriptors.size(), descriptor_count);
    }
    descriptor_count = held.descriptors.size();
    peaks[i] = held.peak_kib;
    std::cout << "log of " << log_bytes / 1024 << " KiB: peak resident " << held.peak_kib
              << " KiB" << std::endl;
    EXPECT_EQ(RecordEnds(ReadBytes(dir.path() / "BILL.DAT")).size(), calls[i]);
  }
  // The log is read a block at a time; a log many times larger costs no more memory. Under
  // AddressSanitizer the peak is larger, but freed memory is held back in quarantine, so memory
  // taken and given back per line would show here all the more.
  EXPECT_LT(peaks[1] - peaks[0], 256) << "KiB more for the large log";
}

TEST(ResourceTest, NoMemoryLeaksAndNoDescriptorLeftOpenAtExit) {
  testing::ScopedTempDir dir;
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
  WriteBytes(dir.path() / "CALLER1", MakeCallerLog(3'000));
  ProgramOptions options = QuentixRun(dir.path());
  if (QUENTIX_SANITIZED) {
    // LeakSanitizer reports at exit and fails the exit status.
    options.env = {"ASAN_OPTIONS=detect_leaks=1"};
    EXPECT_EQ(RunToEnd(options).shell(), 0);
    EXPECT_EQ(ReadBytes(dir.path() / "stderr").find("LeakSanitizer"), std::string::npos)
        << ReadBytes(dir.path() / "stderr");
  } else {
    const char* valgrind = "/usr/bin/valgrind";
    if (!std::filesystem::exists(valgrind)) GTEST_SKIP() << "valgrind is not installed";
    options.argv.insert(options.argv.begin(),
                        {valgrind, "--leak-check=full", "--errors-for-leak-kinds=definite,indirect",
                         "--error-exitcode=99", "--track-fds=yes", "--quiet"});
    EXPECT_EQ(RunToEnd(options, std::chrono::minutes(5)).shell(), 0)
        << ReadBytes(dir.path() / "stderr");
    // With --track-fds valgrind names every descriptor still open at exit, with the path of a
    // file.
    const std::string report = ReadBytes(dir.path() / "stderr");
    EXPECT_EQ(report.find(": /"), std::string::npos) << report;
  }
  EXPECT_EQ(RecordEnds(ReadBytes(dir.path() / "BILL.DAT")).size(), 3'000u);
}

}  // namespace
}  // namespace quentix::faults
