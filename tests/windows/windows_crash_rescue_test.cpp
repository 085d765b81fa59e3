// A Windows process that ends at once, mid-way through its bill (abort(), an uncaught C++
// exception, an unhandled structured exception), leaves the bill cut back to its whole records:
// the last write-out ends in a torn record, and the rescue cuts it away.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/channel_table.h"
#include "files/host_file_system.h"
#include "files/stop_policy.h"

namespace quentix::files {
namespace {

constexpr std::size_t kRecordBytes = 100;
constexpr std::size_t kRecords = 700;  // more than one write-out, which ends inside a record

std::filesystem::path BillPath() { return std::filesystem::temp_directory_path() / "QXRESCUE.DAT"; }

// Writes the records, each marked whole, then ends the process the way `end` says.
[[noreturn]] void WriteThenEnd(int end) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  InstallStopPolicy();
  HostFileSystem file_system;
  ChannelTable channels(file_system);
  channels.OpenFile(BillPath().string(), 3, FileMode::kOutput);
  const std::string record = std::string(kRecordBytes - 2, 'r') + "\r\n";
  for (std::size_t index = 0; index < kRecords; ++index) {
    channels.PutBytes(3, record);
    channels.MarkRecordEnd(3);
  }
  switch (end) {
    case 0:
      std::abort();
    case 1:
      std::terminate();
    default:
      RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
      std::abort();
  }
}

std::string Bill() {
  std::ifstream file(BillPath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(CrashRescueTest, AProcessThatEndsAtOnceLeavesTheBillCutBackToWholeRecords) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int end : {0, 1, 2}) {
    SCOPED_TRACE(end == 0 ? "abort()" : end == 1 ? "an uncaught C++ exception" : "an unhandled exception");
    std::error_code ignored;
    std::filesystem::remove(BillPath(), ignored);
    EXPECT_EXIT(WriteThenEnd(end), [](int status) { return status != 0; }, "");
    const std::string bill = Bill();
    EXPECT_GT(bill.size(), 0u) << "no write-out reached the file";
    EXPECT_EQ(bill.size() % kRecordBytes, 0u) << bill.size() << " bytes: the bill ends in a torn record";
    EXPECT_LT(bill.size(), kRecords * kRecordBytes);
    std::filesystem::remove(BillPath(), ignored);
  }
}

}  // namespace
}  // namespace quentix::files
