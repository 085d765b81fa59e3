// What the built program says on standard error: for each failure the step, the file as typed,
// the failure and its code, and a hint for common causes, with the exit status and the failure
// screen as before; nothing after a normal run; warnings for a log that looks wrong; and, in a
// pseudo-terminal, the line below the help text once the terminal is handed back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/faults/caller_log.h"
#include "tests/faults/program.h"
#include "tests/pty/pty_session.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::faults {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The help text as the failure screen writes it to a standard output that is not a terminal.
const std::string kHelpText =
    "An error has accured please check your Command line to insure that it\r\n"
    "was exacuted properly, It should read as follows\r\n"
    "\r\n"
    "    QUENTIX <file.cnf>\r\n"
    "\r\n"
    "where <file.cnf> = The name of the configuration file for Quentix\r\n"
    "\r\n"
    "Quentix configuration file should look like this:\r\n"
    "\r\n"
    "line 1:  c:\\pcb\\main\\caller1.    =  Callers File - Path & File name\r\n"
    "line 2:  c:\\Quentix\\bill.dat     =  File created with delimited ascii\r\n"
    "                                    information, this file if exists\r\n"
    "                                    will be over written.\r\n"
    "line 3:  Node 1                  =  Number of the Node Extraction Is for\r\n"
    "line 4:  555-0100                =  Node Phone number\r\n"
    "\r\n"
    " Please check these things an try again!\r\n"
    "\r\n"
    "\r\n";

// The lines of standard error, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return lines;
}

std::size_t LineCount(const std::string& log) {
  std::size_t count = 0;
  for (std::size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) ++count;
  return count;
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// One expected line: it begins so and holds the other part somewhere after.
struct ExpectedLine {
  std::string begins;
  std::string holds;
};

void ExpectLines(const std::string& standard_error, const std::vector<ExpectedLine>& expected) {
  const std::vector<std::string> lines = Lines(standard_error);
  ASSERT_EQ(lines.size(), expected.size()) << standard_error;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with(expected[i].begins)) << lines[i];
    EXPECT_NE(lines[i].find(expected[i].holds, expected[i].begins.size()), std::string::npos) << lines[i];
  }
}

struct Diagnosis {
  std::string name;
  std::vector<std::string> arguments;  // after the program's name
  std::string configuration;           // NODE1.CNF
  std::string log;                     // CALLER1
  int status;
  std::vector<ExpectedLine> lines;
};

std::vector<Diagnosis> Diagnoses() {
  const std::string log = MakeCallerLog(40);
  const std::string node1 = Configuration("CALLER1", "BILL.DAT");
  const std::vector<std::string> run = {"NODE1.CNF"};
  const std::string lf_only = WithoutCarriageReturns(MakeCallerLog(200));  // over 32,766 bytes
  const std::string minutes_last = log + "      Minutes Used: 9\r\n";
  const std::string overflow = log + "      Minutes Used: 99999\r\nOFF\r\n";
  // One call: its record stays in the bill file's buffer until the end.
  const std::string one_call_minutes_last = MakeCallerLog(1) + "      Minutes Used: 9\r\n";
  const std::string after_log = " of the caller log \"CALLER1\"";
  return {
      {"no argument", {}, node1, log, 52,
       {{"quentix: opening the configuration file \"\" (none named on the command line): Bad file name or "
         "number (52)",
         ""}}},
      {"missing configuration file", {"none.cnf"}, node1, log, 53,
       {{"quentix: opening the configuration file \"none.cnf\"", ": File not found (53)"}}},
      {"configuration with LF line ends", run, WithoutCarriageReturns(node1), log, 62,
       {{"quentix: reading line 2 of the configuration file \"NODE1.CNF\"", ": Input past end of file (62)"},
        {"quentix: hint: its lines seem to end in LF alone, but each of the four lines must end in CR LF or CR",
         "printf '%s\\r\\n' CALLER1 BILL.DAT 'Node 1' 555-0100 > "}}},
      {"three-line configuration", run, "CALLER1\r\nBILL.DAT\r\nNode 1\r\n", log, 62,
       {{"quentix: reading line 4 of the configuration file \"NODE1.CNF\"", ": Input past end of file (62)"}}},
      {"empty log path", run, Configuration("", "BILL.DAT"), log, 52,
       {{"quentix: opening the caller log \"\" (line 1 of the configuration file is empty): Bad file name "
         "or number (52)",
         ""}}},
      {"missing caller log", run, Configuration("NOLOG", "BILL.DAT"), log, 53,
       {{"quentix: opening the caller log \"NOLOG\"", ": File not found (53)"}}},
      {"log with LF line ends", run, node1, lf_only, 5,
       {{"quentix: reading the caller log \"CALLER1\"", ": Illegal function call (5)"},
        {"quentix: hint: the log's lines seem to end in LF alone", "sed -i 's/$/\\r/' "}}},
      {"log ending on a Minutes Used: line", run, node1, minutes_last, 62,
       {{"quentix: reading line " + std::to_string(LineCount(minutes_last) + 1) + after_log,
         ": Input past end of file (62)"}}},
      {"minutes out of range", run, node1, overflow, 6,
       {{"quentix: reading line " + std::to_string(LineCount(log) + 1) + after_log, ": Overflow (6)"}}},
      {"bill file is the caller log", run, Configuration("CALLER1", "caller1"), log, 55,
       {{"quentix: opening the bill file \"caller1\"", ": File already open (55)"},
        {"quentix: hint: the bill file would overwrite a file this run reads", "give line 2"}}},
      {"bill file is a directory", run, Configuration("CALLER1", "bills"), log, 75,
       {{"quentix: opening the bill file \"bills\"", ": Path/File access error (75)"}}},
      {"bill file's directory missing", run, Configuration("CALLER1", "missing\\BILL.DAT"), log, 76,
       {{"quentix: opening the bill file \"missing\\BILL.DAT\"", ": Path not found (76)"}}},
      // Names longer than 8.3: the hint says why the path was rejected, or looks as it does.
      {"long name with its own dot", run, Configuration("sub\\caller-log.txt", "BILL.DAT"), log, 64,
       {{"quentix: opening the caller log \"sub\\caller-log.txt\"", ": Bad file name (64)"},
        {"quentix: hint: \"caller-log.txt\" became CALLER-L.OG (its ninth byte began the extension), so its "
         "own \".\" was a second one: DOS names hold at most 8 characters and a 3-character extension",
         "rename it, or use its 8.3 form"}}},
      {"long directory name", run, Configuration("CALLER1", "NOSUCHDIR\\BILL.DAT"), log, 76,
       {{"quentix: opening the bill file \"NOSUCHDIR\\BILL.DAT\" (C:\\", "\\NOSUCHDI.R\\BILL.DAT, looked for in "},
        {"quentix: hint: \"NOSUCHDIR\" became NOSUCHDI.R: DOS names hold at most 8 characters",
         "rename it, or use its 8.3 form"}}},
      {"another drive", run, Configuration("D:\\PCB\\CALLER1", "BILL.DAT"), log, 76,
       {{"quentix: opening the caller log \"D:\\PCB\\CALLER1\"", ": Path not found (76)"},
        {"quentix: hint: the only drive here is C:, the root directory /", "without D:"}}},
      {"another drive, relative", run, Configuration("CALLER1", "E:BILL.DAT"), log, 68,
       {{"quentix: opening the bill file \"E:BILL.DAT\"", ": Device unavailable (68)"},
        {"quentix: hint: the only drive here is C:", "without E:"}}},
      {"disk full", run, Configuration("CALLER1", "/dev/full"), log, 61,
       {{"quentix: writing the bill file \"/dev/full\" (/dev/full)", ": Disk full (61)"}}},
      // The log's end fails the run; writing out the last block fails the failure screen's end.
      {"disk full at the end of the failure screen", run, Configuration("CALLER1", "/dev/full"),
       one_call_minutes_last, 61,
       {{"quentix: reading line " + std::to_string(LineCount(one_call_minutes_last) + 1) + after_log,
         ": Input past end of file (62)"},
        {"quentix: closing the bill file \"/dev/full\" (/dev/full)", ": Disk full (61)"}}},
  };
}

TEST(DiagnosticsTest, EachFailureKeepsItsStatusAndScreenAndNamesItselfOnStandardError) {
  for (const Diagnosis& d : Diagnoses()) {
    SCOPED_TRACE(d.name);
    testing::ScopedTempDir dir;
    fs::create_directory(dir.path() / "bills");
    WriteBytes(dir.path() / "NODE1.CNF", d.configuration);
    WriteBytes(dir.path() / "CALLER1", d.log);
    ProgramOptions options = QuentixRun(dir.path());
    options.argv.resize(1);
    options.argv.insert(options.argv.end(), d.arguments.begin(), d.arguments.end());
    EXPECT_EQ(RunToEnd(options).shell(), d.status);
    EXPECT_NE(ReadBytes(dir.path() / "stdout").find(kHelpText), std::string::npos);
    ExpectLines(ReadBytes(dir.path() / "stderr"), d.lines);
  }
}

// A second run on a bill file that another process holds.
TEST(DiagnosticsTest, LockedBillFileGetsTheHintOfAnotherRun) {
  testing::ScopedTempDir dir;
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
  WriteBytes(dir.path() / "CALLER1", MakeCallerLog(3));
  WriteBytes(dir.path() / "BILL.DAT", "");
  const char* flock = "/usr/bin/flock";
  if (!fs::exists(flock)) GTEST_SKIP() << "flock is not installed";
  ProgramOptions holder;
  holder.argv = {flock, (dir.path() / "BILL.DAT").string(), "/bin/sleep", "60"};
  Program holding(holder);
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!FileIsLocked(dir.path() / "BILL.DAT")) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "flock never took the lock";
    Pause(5ms);
  }

  EXPECT_EQ(RunToEnd(QuentixRun(dir.path())).shell(), 70);
  EXPECT_NE(ReadBytes(dir.path() / "stdout").find(kHelpText), std::string::npos);
  ExpectLines(ReadBytes(dir.path() / "stderr"),
              {{"quentix: opening the bill file \"BILL.DAT\"", ": Permission denied (70)"},
               {"quentix: hint: another process holds the bill file locked, probably another run of quentix",
                "a bill file of its own"}});
}

// A short relative path that the working directory makes longer than 129 bytes.
TEST(DiagnosticsTest, PathTooLongForTheWorkingDirectoryGetsItsLength) {
  testing::ScopedTempDir dir;
  fs::path deep = fs::canonical(dir.path());
  while (deep.string().size() < 120) deep /= "directory";
  fs::create_directories(deep);
  WriteBytes(deep / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
  const std::size_t directory = deep.string().size() - 1;  // without the leading separator

  EXPECT_EQ(RunToEnd(QuentixRun(deep)).shell(), 64);
  ExpectLines(ReadBytes(deep / "stderr"),
              {{"quentix: opening the configuration file \"NODE1.CNF\"", ": Bad file name (64)"},
               {"quentix: hint: its full path would be " + std::to_string(3 + directory + 1 + 9) +
                    " bytes long, over the limit of 129, and the working directory counts towards it (" +
                    std::to_string(directory) + " bytes here)",
                "run quentix from a directory with a shorter path"}});
}

TEST(DiagnosticsTest, NormalRunThatFoundCallsSaysNothing) {
  testing::ScopedTempDir dir;
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
  WriteBytes(dir.path() / "CALLER1", MakeCallerLog(40));
  EXPECT_EQ(RunToEnd(QuentixRun(dir.path())).shell(), 0);
  EXPECT_EQ(ReadBytes(dir.path() / "stderr"), "");
}

TEST(DiagnosticsTest, CompletedRunWarnsOfLineFeedsInLinesAndOfALogWithoutACall) {
  testing::ScopedTempDir dir;
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
  const std::string bill = "\"BILL.DAT\" (" + (fs::canonical(dir.path()) / "BILL.DAT").string() + ") is empty";

  // Under 32,767 bytes a log whose CR LF became LF is one line, without a call.
  const std::string log = MakeCallerLog(20);
  WriteBytes(dir.path() / "CALLER1", WithoutCarriageReturns(log));
  EXPECT_EQ(RunToEnd(QuentixRun(dir.path())).shell(), 0);
  ExpectLines(ReadBytes(dir.path() / "stderr"),
              {{"quentix: warning: the caller log \"CALLER1\"",
                " held " + std::to_string(LineCount(log)) + " line feeds that ended no line; its lines seem to end "
                "in LF alone"},
               {"quentix: warning: no completed call in the caller log \"CALLER1\"", bill}});

  // Whole lines, but no call among them.
  WriteBytes(dir.path() / "CALLER1", "      => CONNECT 2400\r\n" + std::string(62, '*') + "\r\n");
  EXPECT_EQ(RunToEnd(QuentixRun(dir.path())).shell(), 0);
  ExpectLines(ReadBytes(dir.path() / "stderr"), {{"quentix: warning: no completed call", bill}});
  EXPECT_EQ(ReadBytes(dir.path() / "BILL.DAT"), "");
}

// Redirected, the texts are the run's only output beside the bill: a standard output that
// refuses them (a full disk, a pipe nobody reads) is told of, and the status stays the run's.
TEST(DiagnosticsTest, StandardOutputThatRefusesTheTextsIsToldOfAfterAFullRun) {
  testing::ScopedTempDir dir;
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
  WriteBytes(dir.path() / "CALLER1", MakeCallerLog(40));
  ASSERT_EQ(RunToEnd(QuentixRun(dir.path())).shell(), 0);
  const std::string full_bill = ReadBytes(dir.path() / "BILL.DAT");

  int closed_pipe[2];
  ASSERT_EQ(pipe(closed_pipe), 0);
  close(closed_pipe[0]);  // nobody reads it: a write gets EPIPE
  struct Case {
    const char* name;
    int stdout_fd;
    std::filesystem::path stdout_path;
    std::string reason;
  };
  const Case kCases[] = {{"a full disk", -1, "/dev/full", ": No space left on device"},
                         {"a pipe nobody reads", closed_pipe[1], {}, ": Broken pipe"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir.path() / "BILL.DAT");
    ProgramOptions options = QuentixRun(dir.path());
    options.stdout_path = c.stdout_path;
    options.stdout_fd = c.stdout_fd;
    EXPECT_EQ(RunToEnd(options).shell(), 0);
    ExpectLines(ReadBytes(dir.path() / "stderr"),
                {{"quentix: warning: standard output refused the run's texts after 0 bytes", c.reason}});
    EXPECT_EQ(ReadBytes(dir.path() / "BILL.DAT"), full_bill);
  }
  close(closed_pipe[1]);
}

// Standard error on the terminal the screen is on: the line comes after the last of the
// screen's output, where the cursor was handed back, below the help text, which stays whole.
TEST(DiagnosticsTest, OnTheTerminalTheLineStandsBelowTheHelpText) {
  testing::ScopedTempDir dir;
  pty::PtyOptions options;
  options.working_dir = dir.path().string();
  pty::PtySession session({QUENTIX_BINARY, "MISSING.CNF"}, options);
  ASSERT_TRUE(session.WaitForExit(30s));
  EXPECT_EQ(session.exit_code(), 53);

  const std::vector<std::string> help = Lines(WithoutCarriageReturns(kHelpText));
  for (int row = 1; row <= 19; ++row) {
    std::string text = session.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(text, help[static_cast<std::size_t>(row - 1)]) << "row " << row;
  }
  EXPECT_TRUE(session.RowText(20).starts_with("quentix: opening the configuration file \"MISSING.CNF\""))
      << session.RowText(20);
  const std::string& output = session.output();
  EXPECT_GT(output.find("quentix: "), output.rfind('\x1b')) << "the screen was drawn after the line";
  EXPECT_GT(session.cursor().row, 20);
  EXPECT_EQ(session.cursor().col, 1);
  EXPECT_TRUE(session.cursor().visible);
}

}  // namespace
}  // namespace quentix::faults
