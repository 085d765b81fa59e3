/*
 * Runs the built program on configuration and log files written to a temporary directory, then
 * checks its exit status and the bytes it left on disk. Expected bill files are put together with
 * RecordBytes, so quoting and line ends are compared along with the values. The failing runs also
 * check what must remain: no bill file, the records made before the failure, or an untouched log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/quentix/bill_bytes.h"
#include "tests/quentix/run_program.h"
#include "tests/support/scoped_temp_dir.h"

// The built program, run in a temporary directory on fixture files.
namespace quentix {
namespace {

using testing::ExpectedCall;
using testing::RecordBytes;

// The completed calls of examples/CALLER1, in order, as the bill file must hold them.
const std::vector<ExpectedCall> kExampleCalls = {
      {"11-02-93", "17:02", "MARTHA QUILLEN", 31, "11-02-93", "17:33"},
      {"11-02-93", "17:41", "OTIS PELLINGHAM", 12, "11-02-93", "17:53"},
      {"11-02-93", "18:05", "RENATA DUBOWSKI", 44, "11-02-93", "18:49"},
      {"11-02-93", "19:06", "HAROLD VENN", 9, "11-02-93", "19:15"},
      {"11-02-93", "19:20", "BARTHOLOMEW FITZWILLIAMS", 93, "11-02-93", "20:53"},
      {"11-02-93", "21:01", "GWENDOLYN ASHGROVE", 27, "11-02-93", "21:28"},
      {"11-02-93", "21:34", "LUCIUS OAKENFOLD", 60, "11-02-93", "22:34"},
      {"11-02-93", "22:51", "IMOGEN FARTHINGALE", 81, "11-03-93", "00:12"},
      {"11-03-93", "00:20", "DESMOND KOWALCZYK", 6, "11-03-93", "00:26"},
      {"11-03-93", "07:15", "PRUDENCE ALDERWICK", 15, "11-03-93", "07:30"},
      {"11-03-93", "08:02", "OTIS PELLINGHAM", 22, "11-03-93", "08:24"},
      {"11-03-93", "09:47", "CORNELIUS VANTREESE", 38, "11-03-93", "10:25"},
      {"11-03-93", "11:12", "WINIFRED CASTELLANO", 56, "11-03-93", "12:08"},
      {"11-03-93", "12:30", "THADDEUS MORROW", 3, "11-03-93", "12:33"},
      {"11-03-93", "13:05", "RENATA DUBOWSKI", 37, "11-03-93", "13:42"},
      {"11-03-93", "14:18", "ELSPETH MACGUIGAN", 124, "11-03-93", "16:22"},
      {"11-03-93", "16:40", "AUGUSTINE PELL", 19, "11-03-93", "16:59"},
      {"11-03-93", "17:05", "MARTHA QUILLEN", 18, "11-03-93", "17:23"},
      {"11-03-93", "17:30", "SEBASTIAN ORTOLANI-WESTB", 14, "11-03-93", "17:44"},
      {"11-03-93", "18:10", "ROSALIND TEAGARDEN", 33, "11-03-93", "18:43"},
      {"11-03-93", "19:00", "FLETCHER DOANE", 71, "11-03-93", "20:11"},
      {"11-03-93", "20:15", "HAROLD VENN", 11, "11-03-93", "20:26"},
      {"11-03-93", "20:31", "MAXINE EBERHARDT", 25, "11-03-93", "20:56"},
      {"11-03-93", "21:10", "GWENDOLYN ASHGROVE", 30, "11-03-93", "21:40"},
      {"11-03-93", "21:48", "IGNATIUS FERRABY", 90, "11-03-93", "23:18"},
      {"11-03-93", "23:25", "DESMOND KOWALCZYK", 4, "11-03-93", "23:29"},
      {"11-04-93", "05:58", "SYSOP", 1047, "11-04-93", "23:25"},
      {"11-04-93", "23:31", "PRUDENCE ALDERWICK", 8, "11-04-93", "23:39"},
      {"11-04-93", "23:44", "LEOPOLD STRAWBRIDGE", 29, "11-05-93", "00:13"},
      {"11-05-93", "00:20", "CORNELIUS VANTREESE", 7, "11-05-93", "00:27"},
      {"11-05-93", "06:45", "OTIS PELLINGHAM", 17, "11-05-93", "07:02"},
      {"11-05-93", "07:30", "WINIFRED CASTELLANO", 35, "11-05-93", "08:05"},
};

// Binary mode keeps the CR LF line ends as they are in the shipped file. A file that cannot be
// opened gives an empty string, not an error here, so the trouble shows only in the test that uses
// it.
std::string ExampleBytes(std::string_view name) {
  std::ifstream in(std::filesystem::path(QUENTIX_SOURCE_DIR) / "examples" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// GoogleTest constructs a new fixture object for each test, so no test sees files that another
// left in dir_.
class EndToEndTest : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& arguments) {
    return testing::RunProgram(QUENTIX_BINARY, dir_.path(), arguments);
  }
  bool Exists(std::string_view name) const { return std::filesystem::exists(dir_.path() / name); }

  quentix::testing::ScopedTempDir dir_;
};

TEST_F(EndToEndTest, ExampleLogGivesOneRecordPerCompletedCall) {
  // The shipped configuration names its files relative to the repository root.
  std::filesystem::create_directory(dir_.path() / "examples");
  dir_.WriteFile("examples/NODE1.CNF", ExampleBytes("NODE1.CNF"));
  dir_.WriteFile("examples/CALLER1", ExampleBytes("CALLER1"));
  // The file was written as NODE1.CNF and is asked for as node1.cnf, so status 0 also needs names
  // to be matched without regard to case.
  EXPECT_EQ(Run({"examples/node1.cnf"}), 0);
  std::string expected;
  for (const ExpectedCall& call : kExampleCalls) expected += RecordBytes(call, "555-0100");
  EXPECT_EQ(dir_.ReadFile("examples/bill.dat"), expected);
  EXPECT_EQ(kExampleCalls.size(), 32u);
}

TEST_F(EndToEndTest, ReplacesAnOldBillFileAndTakesBlanksAroundTheArgument) {
  // Each line strains the reading of the configuration: a lower-case log name with a trailing dot
  // that must find CALLER2, a blank after the bill name, an empty third line, and a phone text
  // with a comma and quotes that must stay whole although no line end follows it.
  dir_.WriteFile("NODE2.CNF", "caller2.\r\nBill.Dat \r\n\r\n(555) 0142, \"EXT\"");
  // The call crosses midnight: 16 minutes up to 00:00 and 1031 more up to 17:11 make the 1047 of
  // the minutes line.
  dir_.WriteFile("CALLER2",
                 "11-04-93 (23:44) (2) LEOPOLD STRAWBRIDGE (9600E) (G) WINDHAM CROSSING, ME\r\n"
                 "      Minutes Used: 1047\r\n"
                 "11-05-93 (17:11) (2) LEOPOLD STRAWBRIDGE Off Automatically\r\n");
  // The old file is 700 bytes and the new record only 86, so leftover x bytes would show if the
  // file were overwritten without being emptied.
  dir_.WriteFile("Bill.Dat", std::string(700, 'x'));
  // The empty argument ahead of the name must not change which configuration is opened.
  EXPECT_EQ(Run({"", "node2.cnf"}), 0);
  EXPECT_EQ(dir_.ReadFile("Bill.Dat"),
            RecordBytes({"11-04-93", "23:44", "LEOPOLD STRAWBRIDGE", 1047, "11-05-93", "17:11"},
                        "(555) 0142, \"EXT\""));
}

TEST_F(EndToEndTest, NoArgumentIsBadFileNameOrNumber) {
  EXPECT_EQ(Run({}), 52);
  // This counts directory entries, so a bill file created before the failure would raise the
  // number to 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                          std::filesystem::directory_iterator()),
            1);  // only the captured standard output
}

TEST_F(EndToEndTest, ThreeLineConfigurationIsInputPastEndOfFile) {
  dir_.WriteFile("NODE1.CNF", "CALLER1\r\nBILL.DAT\r\nNode 1\r\n");
  // The log is present and complete, which leaves the missing fourth line of the configuration as
  // the cause of status 62.
  dir_.WriteFile("CALLER1", ExampleBytes("CALLER1"));
  EXPECT_EQ(Run({"NODE1.CNF"}), 62);
  // The configuration must be read to its end before the bill is opened, or an empty BILL.DAT
  // would be left behind.
  EXPECT_FALSE(Exists("BILL.DAT"));
}

TEST_F(EndToEndTest, LogEndingOnAMinutesLineKeepsTheCallBefore) {
  dir_.WriteFile("NODE1.CNF", "CALLER1\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n");
  // The second call has its caller line and its minutes but no sign-off line, so it must yield no
  // record.
  dir_.WriteFile("CALLER1",
                 "11-02-93 (17:02) (1) MARTHA QUILLEN (14400E) (G) BEAVER FALLS, PA\r\n"
                 "      Minutes Used: 31\r\n"
                 "11-02-93 (17:33) (1) MARTHA QUILLEN Off Normally\r\n"
                 "**************************************************************\r\n"
                 "11-02-93 (17:41) (1) OTIS PELLINGHAM (2400) (G) MARLOW CREEK, OH\r\n"
                 "      Minutes Used: 12\r\n");
  EXPECT_EQ(Run({"NODE1.CNF"}), 62);
  // One record is far below the 64 KiB at which records are written out, so it reaches the disk
  // only if the channel is closed after a failure too.
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"),
            RecordBytes({"11-02-93", "17:02", "MARTHA QUILLEN", 31, "11-02-93", "17:33"},
                        "555-0100"));
}

TEST_F(EndToEndTest, BillFileNamedAsTheLogIsFileAlreadyOpen) {
  std::filesystem::create_directory(dir_.path() / "pcb");
  // Both names lead to pcb/caller1: the leading dot adds nothing, PCB and the two dots cancel out,
  // and case does not count. A plain comparison of the two texts would miss that.
  dir_.WriteFile("NODE1.CNF", "pcb\\caller1\r\n.\\PCB\\..\\pcb\\CALLER1\r\nNode 1\r\n555-0100\r\n");
  const std::string log = ExampleBytes("CALLER1");
  dir_.WriteFile("pcb/caller1", log);
  EXPECT_EQ(Run({"NODE1.CNF"}), 55);
  // Opening a file for output empties it, so the clash must be found before the open; the log is
  // compared whole to prove it.
  EXPECT_EQ(dir_.ReadFile("pcb/caller1"), log);
}

}  // namespace
}  // namespace quentix
