#include "quentix/bill_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/channel_table.h"
#include "tests/quentix/bill_bytes.h"
#include "tests/support/host_file_system.h"
#include "tests/support/scoped_current_directory.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix {
namespace {

using testing::ExpectedCall;
using testing::RecordBytes;

class BillWriterTest : public ::testing::Test {
 protected:
  BillWriterTest() : in_dir_(dir_.path()), channels_(*file_system_) {
    channels_.OpenFile("BILL.DAT", kBillChannel, files::FileMode::kOutput);
  }

  // Closes the channel and gives what reached the file.
  std::string Written() {
    channels_.CloseAll();
    return dir_.ReadFile("BILL.DAT");
  }

  quentix::testing::ScopedTempDir dir_;
  testing::ScopedCurrentDirectory in_dir_;
  std::unique_ptr<files::FileSystem> file_system_ = testing::MakeHostFileSystem();
  files::ChannelTable channels_;
};

TEST_F(BillWriterTest, WritesTheWorkedExampleIn64Bytes) {
  WriteBillRecord(channels_, {"03-15-93", "14:22", "555-0100", "JOHN DOE", 12, "03-15-93", "14:35"});
  std::string bytes = Written();
  EXPECT_EQ(bytes, "\"03-15-93\",\"14:22\",\"555-0100\",\"JOHN DOE\",12,\"03-15-93\",\"14:35\"\r\n");
  EXPECT_EQ(bytes.size(), 64u);
}

TEST_F(BillWriterTest, WritesEveryFieldUnchangedBetweenItsQuotes) {
  struct Case {
    BillRecord record;
    std::string expected;
  };
  const std::string long_phone(200, '5');
  const Case kCases[] = {
      // Quotes and commas inside a text are not escaped.
      {{"1", "2", "555-\"0100\"", "DOE, JOHN", 1, "3", "4"},
       "\"1\",\"2\",\"555-\"0100\"\",\"DOE, JOHN\",1,\"3\",\"4\"\r\n"},
      // Empty texts are two quotes; zero is one digit; no blanks around a negative number.
      {{"", "", "", "", 0, "", ""}, "\"\",\"\",\"\",\"\",0,\"\",\"\"\r\n"},
      {{"a", "b", "c", "d", -5, "e", "f"}, "\"a\",\"b\",\"c\",\"d\",-5,\"e\",\"f\"\r\n"},
      {{"a", "b", "c", "d", -32768, "e", "f"}, "\"a\",\"b\",\"c\",\"d\",-32768,\"e\",\"f\"\r\n"},
      {{"a", "b", "c", "d", 32767, "e", "f"}, "\"a\",\"b\",\"c\",\"d\",32767,\"e\",\"f\"\r\n"},
      // Any byte a line may hold goes through, and a long text is never wrapped.
      {{"\xB0\xFF\x1A", "b", long_phone, "d", 100, "e", "f"},
       "\"\xB0\xFF\x1A\",\"b\",\"" + long_phone + "\",\"d\",100,\"e\",\"f\"\r\n"},
  };
  std::string expected;
  for (const Case& c : kCases) {
    WriteBillRecord(channels_, c.record);
    expected += c.expected;
  }
  EXPECT_EQ(Written(), expected);
}

TEST_F(BillWriterTest, RecordsReachTheDiskIn64KiBWriteOutsThenAtTheClose) {
  const ExpectedCall call{"03-15-93", "14:22", "JOHN DOE", 12, "03-15-93", "14:35"};
  std::string expected;
  for (int i = 1; i <= 1100; ++i) {
    WriteBillRecord(channels_, {"03-15-93", "14:22", "555-0100", "JOHN DOE", 12, "03-15-93", "14:35"});
    expected += RecordBytes(call, "555-0100");
    // 1,024 records fill the buffer's 128 blocks exactly; it is written out when more come.
    EXPECT_EQ(dir_.ReadFile("BILL.DAT").size(), i <= 1024 ? 0u : 65536u) << i << " records";
  }
  EXPECT_EQ(Written(), expected);
}

}  // namespace
}  // namespace quentix
