// What the built program says on standard error: for each failure the step, the file as typed,
// the failure and its code, and a hint for common causes, with the exit status and the failure
// screen as before; nothing after a normal run; warnings for a log that looks wrong; and, in a
// pseudo-terminal, the line below the help text once the terminal is handed back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
  // A line feed at the very end opens no further line, so "a\nb" and "a\nb\n" both give two lines
  // and an empty text gives none. The tests can therefore count messages by counting these
  // entries.
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    // Without a closing line feed, end is npos and end - begin is a huge count, which substr clips
    // to the rest of the text. The unfinished last line is kept and the loop ends after it.
    lines.push_back(text.substr(begin, end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return lines;
}

// Counts CR LF pairs, stepping over both bytes of each, so a line feed alone does not count. For a
// log of n whole lines the line after the last is n + 1, which is how the expected line numbers
// are worked out.
std::size_t LineCount(const std::string& log) {
  std::size_t count = 0;
  for (std::size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) ++count;
  return count;
}

// Works on its own copy, so the caller's text keeps its CR LF. Besides making files with LF line
// ends, it strips the help text for comparison with the rows of an emulated screen.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// One expected line: it begins so and holds the other part somewhere after.
struct ExpectedLine {
  // Must stand at the start of the line, byte for byte.
  std::string begins;
  // Looked for only behind the beginning, so the two parts cannot overlap. An empty text here is
  // found in every line that is at least as long as its beginning, which leaves the beginning as
  // the whole check.
  std::string holds;
};

// The messages are compared in order and their number must match, so an extra warning fails as
// much as a missing one. Since ASSERT returns from this helper alone, the calling test goes on
// after a wrong count.
void ExpectLines(const std::string& standard_error, const std::vector<ExpectedLine>& expected) {
  const std::vector<std::string> lines = Lines(standard_error);
  // Must come before the loop, which indexes both lists by the same number. The whole text is
  // printed on a mismatch, as the count alone would not show which message was extra or missing.
  ASSERT_EQ(lines.size(), expected.size()) << standard_error;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with(expected[i].begins)) << lines[i];
    EXPECT_NE(lines[i].find(expected[i].holds, expected[i].begins.size()), std::string::npos) << lines[i];
  }
}

// One row of the failure table: the files and arguments to set up, and the status and messages
// they must give. Rows are filled in by position, so a new field belongs at the end with a
// default, or every row has to change.
struct Diagnosis {
  std::string name;
  std::vector<std::string> arguments;  // after the program's name
  std::string configuration;           // NODE1.CNF
  std::string log;                     // CALLER1
  // Where a row's messages show codes, this is the code of the last failure among them: the row
  // that first meets 62 at the log's end and then 61 on closing the bill expects 61.
  int status;
  std::vector<ExpectedLine> lines;
  bool log_on_standard_input = false;  // CALLER1 is standard input too
};

// Builds the table at run time because some expected texts depend on the logs made here and on
// HOME. To add a failure, add a row; the test that walks the table writes the files, runs the
// program and checks status, help text and messages.
std::vector<Diagnosis> Diagnoses() {
  // The ordinary log for rows whose failure lies elsewhere, and the whole lines to which the
  // broken logs below add their ending.
  const std::string log = MakeCallerLog(40);
  const std::string node1 = Configuration("CALLER1", "BILL.DAT");
  const std::vector<std::string> run = {"NODE1.CNF"};
  // The size decides the outcome: this log must stop the run with code 5, while the shorter one
  // made from 20 calls in a later test completes with a warning.
  const std::string lf_only = WithoutCarriageReturns(MakeCallerLog(200));  // over 32,766 bytes
  // Here the added Minutes Used: line is the last, so the read that fails is the one after it:
  // with n line ends in this log, the message must name line n + 1.
  const std::string minutes_last = log + "      Minutes Used: 9\r\n";
  // Here the Minutes Used: line itself is at fault, so its number is one more than the line count
  // of the log before it. The OFF line after it keeps the input from running out, which would give
  // 62 instead of 6.
  const std::string overflow = log + "      Minutes Used: 99999\r\nOFF\r\n";
  // One call: its record stays in the bill file's buffer until the end.
  const std::string one_call_minutes_last = MakeCallerLog(1) + "      Minutes Used: 9\r\n";
  const std::string after_log = " of the caller log \"CALLER1\"";
  // The end shared by the hints for -v, --bogus and /?; each row puts the option as typed in front
  // of it.
  const std::string no_option =
      ": it takes one argument, the configuration file, and nothing else; quentix --help tells more";
  // Stops in mid-sentence: each row adds what its file has, such as "has 3", "has 1" or "is
  // empty".
  const std::string four_lines =
      "quentix: hint: a configuration file holds four lines: the caller log's path, the bill file's path, the "
      "node's name and its telephone number; this one ";
  // May be null or empty, and a std::string must not be built from a null pointer. The row that
  // uses it tests for both, and then asks for no example path in the hint.
  const char* home = std::getenv("HOME");
  return {
      // The command line: nothing, what looks like an option, more than one word.
      {"no argument", {}, node1, log, 52,
       {{"quentix: opening the configuration file \"\" (none named on the command line): Bad file name or "
         "number (52)",
         ""},
        {"quentix: hint: usage: quentix FILE.CNF, where FILE.CNF is a configuration file of four lines; "
         "quentix --help tells more",
         ""}}},
      {"an option it does not have", {"-v"}, node1, log, 53,
       {{"quentix: opening the configuration file \"-v\"", ": File not found (53)"},
        {"quentix: hint: quentix has no option -v" + no_option, ""}}},
      {"a long option it does not have", {"--bogus"}, node1, log, 53,
       {{"quentix: opening the configuration file \"--bogus\"", ": File not found (53)"},
        {"quentix: hint: quentix has no option --bogus" + no_option, ""}}},
      {"DOS's help switch", {"/?"}, node1, log, 64,
       {{"quentix: opening the configuration file \"/?\"", ": Bad file name (64)"},
        {"quentix: hint: quentix has no option /?" + no_option, ""}}},
      {"its own option among other words", {"--help", "x"}, node1, log, 53,
       {{"quentix: opening the configuration file \"--help x\"", ": File not found (53)"},
        {"quentix: hint: --help is an option only on its own (quentix --help); with other arguments it is taken "
         "as part of the configuration file's name",
         ""}}},
      {"two configuration files", {"NODE1.CNF", "NODE2.CNF"}, node1, log, 64,
       {{"quentix: opening the configuration file \"NODE1.CNF NODE2.CNF\": Bad file name (64)", ""},
        {"quentix: hint: quentix takes one argument, the configuration file; the 2 arguments were joined with "
         "blanks into one name: give one configuration file per run",
         ""}}},
      {"missing configuration file", {"none.cnf"}, node1, log, 53,
       {{"quentix: opening the configuration file \"none.cnf\"", ": File not found (53)"}}},
      {"configuration with LF line ends", run, WithoutCarriageReturns(node1), log, 62,
       {{"quentix: reading line 2 of the configuration file \"NODE1.CNF\"", ": Input past end of file (62)"},
        {"quentix: hint: its lines seem to end in LF alone, but each of the four lines must end in CR LF or CR",
         "NODE1.CNF, from the dos2unix package)"}}},
      // A configuration file that ends early: how many lines it has.
      {"three-line configuration", run, "CALLER1\r\nBILL.DAT\r\nNode 1\r\n", log, 62,
       {{"quentix: reading line 4 of the configuration file \"NODE1.CNF\"", ": Input past end of file (62)"},
        {four_lines + "has 3", ""}}},
      {"one-line configuration", run, "CALLER1\r\n", log, 62,
       {{"quentix: reading line 2 of the configuration file \"NODE1.CNF\"", ": Input past end of file (62)"},
        {four_lines + "has 1", ""}}},
      {"empty configuration", run, "", log, 62,
       {{"quentix: reading line 1 of the configuration file \"NODE1.CNF\"", ": Input past end of file (62)"},
        {four_lines + "is empty", ""}}},
      // A shell's "~" in a configuration line.
      {"home directory as ~", run, Configuration("~/CALLER1", "BILL.DAT"), log, 76,
       {{"quentix: opening the caller log \"~/CALLER1\"", ": Path not found (76)"},
        {"quentix: hint: quentix does not expand \"~\" as a shell does: write the path from the root",
         home != nullptr && *home != '\0' ? ", e.g. " + std::string(home) : std::string()}}},
      {"empty log path", run, Configuration("", "BILL.DAT"), log, 52,
       {{"quentix: opening the caller log \"\" (line 1 of the configuration file is empty): Bad file name "
         "or number (52)",
         ""}}},
      {"missing caller log", run, Configuration("NOLOG", "BILL.DAT"), log, 53,
       {{"quentix: opening the caller log \"NOLOG\"", ": File not found (53)"}}},
      {"log with LF line ends", run, node1, lf_only, 5,
       {{"quentix: reading the caller log \"CALLER1\"", ": Illegal function call (5)"},
        {"quentix: hint: the log's lines seem to end in LF alone, and only CR LF or CR ends a line; convert it "
         "with sed -i 's/$/\\r/' ",
         "CALLER1, from the dos2unix package)"}}},
      {"piped log with LF line ends", run, Configuration("PIPE:", "BILL.DAT"), lf_only, 5,
       {{"quentix: reading the caller log \"PIPE:\" (standard input)", ": Illegal function call (5)"},
        {"quentix: hint: the log's lines seem to end in LF alone, and only CR LF or CR ends a line; convert them "
         "on their way in, with sed 's/$/\\r/' in the pipe before quentix",
         ""}},
       true},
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

// Runs the program once for each row. The checks inside the loop are mostly EXPECTs, so one wrong
// row does not hide the results of those after it.
TEST(DiagnosticsTest, EachFailureKeepsItsStatusAndScreenAndNamesItselfOnStandardError) {
  for (const Diagnosis& d : Diagnoses()) {
    // Adds the row's name to each failure reported in this pass, including those from inside
    // ExpectLines.
    SCOPED_TRACE(d.name);
    // A fresh directory for each row, so no bill, log or output of an earlier row can satisfy or
    // disturb this one.
    testing::ScopedTempDir dir;
    // Serves the row that names a directory as its bill file; the other rows leave it alone.
    fs::create_directory(dir.path() / "bills");
    WriteBytes(dir.path() / "NODE1.CNF", d.configuration);
    WriteBytes(dir.path() / "CALLER1", d.log);
    ProgramOptions options = QuentixRun(dir.path());
    // Keeps only the program's name and drops the configuration QuentixRun put behind it, so the
    // row's arguments are the entire command line. The row without arguments needs this to be
    // truly empty.
    options.argv.resize(1);
    options.argv.insert(options.argv.end(), d.arguments.begin(), d.arguments.end());
    // For the PIPE: row, replaces the /dev/null that QuentixRun sets, so the log arrives on
    // standard input.
    if (d.log_on_standard_input) options.stdin_path = dir.path() / "CALLER1";
    EXPECT_EQ(RunToEnd(options).shell(), d.status);
    EXPECT_NE(ReadBytes(dir.path() / "stdout").find(kHelpText), std::string::npos);
    ExpectLines(ReadBytes(dir.path() / "stderr"), d.lines);
  }
}

// A second run on a bill file that another process holds.
TEST(DiagnosticsTest, LockedBillFileGetsTheHintOfAnotherRun) {
  // Another process takes the lock first and keeps it while the program runs. The order matters:
  // the lock must be seen in place before the run starts.
  testing::ScopedTempDir dir;
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
  WriteBytes(dir.path() / "CALLER1", MakeCallerLog(3));
  WriteBytes(dir.path() / "BILL.DAT", "");
  const char* flock = "/usr/bin/flock";
  // Ends the test as skipped, before anything is started, on a machine without the tool.
  if (!fs::exists(flock)) GTEST_SKIP() << "flock is not installed";
  ProgramOptions holder;
  // flock keeps the file locked for as long as the command it starts is running, here a sleep of
  // 60 seconds, which is longer than the 30 seconds allowed for the lock to appear.
  holder.argv = {flock, (dir.path() / "BILL.DAT").string(), "/bin/sleep", "60"};
  Program holding(holder);
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // The holder starts in its own time, so the lock is polled for. A run begun too early would find
  // the bill file free and end normally.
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
  // Links are resolved first, because the length worked out below has to be that of the real
  // working directory.
  fs::path deep = fs::canonical(dir.path());
  while (deep.string().size() < 120) deep /= "directory";
  fs::create_directories(deep);
  WriteBytes(deep / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
  // A directory of 125 bytes, for example, counts as 124, and the sum expected below is 3 for
  // "C:\", 124, 1 for the separator and 9 for "NODE1.CNF": 137. Even the shortest the loop allows,
  // 120 bytes, gives 132, still over 129.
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
  // The message gives the bill as typed and then its full path, so the expected path is built on
  // the resolved directory. Both runs below must end with this text.
  const std::string bill = "\"BILL.DAT\" (" + (fs::canonical(dir.path()) / "BILL.DAT").string() + ") is empty";

  // Under 32,767 bytes a log whose CR LF became LF is one line, without a call.
  const std::string log = MakeCallerLog(20);
  // The expected number of line feeds is taken from the log before the conversion, since LineCount
  // finds nothing once the carriage returns are gone.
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
  // Exactly one line is allowed now: these lines end in CR LF, so the line feed warning must be
  // absent, and nothing of the first run's messages may remain in the file.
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
  // The bill of a run whose output was accepted, against which the bills of both cases below are
  // compared.
  const std::string full_bill = ReadBytes(dir.path() / "BILL.DAT");

  int closed_pipe[2];
  ASSERT_EQ(pipe(closed_pipe), 0);
  // The writing end stays open until both cases have run, because the second one hands it to the
  // program as standard output.
  close(closed_pipe[0]);  // nobody reads it: a write gets EPIPE
  struct Case {
    const char* name;
    int stdout_fd;
    std::filesystem::path stdout_path;
    std::string reason;
  };
  // Each case sets one of the two ways to give standard output: a path with descriptor -1, or a
  // descriptor with an empty path.
  const Case kCases[] = {{"a full disk", -1, "/dev/full", ": No space left on device"},
                         {"a pipe nobody reads", closed_pipe[1], {}, ": Broken pipe"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Without this the bill of the run before would still be there, and the comparison at the end
    // could pass although this run wrote none.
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
// screen's output, where the cursor was handed back, below the help text, which stays whole;
// it and the rows under it are in the terminal's own colours, also where the failure screen's
// background is blue.
TEST(DiagnosticsTest, OnTheTerminalTheLineStandsBelowTheHelpTextInTheTerminalsOwnColours) {
  struct Case {
    const char* name;
    // When empty, neither this file nor the log is written, so the run fails at its first step.
    std::string configuration;  // NODE1.CNF, when there is one
    int status;
    // 0 and 4 are colours the program has set; the terminal's own colour is -1, as the count of
    // coloured cells further down uses it.
    int background;  // of the help text's rows beyond their text, as the emulator numbers it
    std::string line;
  };
  const Case kCases[] = {
      {"missing configuration file", "", 53, 0, "quentix: opening the configuration file \"NODE1.CNF\""},
      {"log cut short before a call", Configuration("CALLER1", "BILL.DAT"), 62, 4,
       "quentix: reading line 2 of the caller log \"CALLER1\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::ScopedTempDir dir;
    if (!c.configuration.empty()) {
      WriteBytes(dir.path() / "NODE1.CNF", c.configuration);
      WriteBytes(dir.path() / "CALLER1", "      Minutes Used: 9\r\n");
    }
    pty::PtyOptions options;
    options.working_dir = dir.path().string();
    pty::PtySession session({QUENTIX_BINARY, "NODE1.CNF"}, options);
    // No key is sent: a failed run has to end by itself.
    ASSERT_TRUE(session.WaitForExit(30s));
    EXPECT_EQ(session.exit_code(), c.status);

    const std::vector<std::string> help = Lines(WithoutCarriageReturns(kHelpText));
    // The help text has 19 lines, the last two blank, and must fill rows 1 to 19 unchanged, which
    // leaves row 20 for the message.
    for (int row = 1; row <= 19; ++row) {
      std::string text = session.RowText(row);
      // Rows come padded with blanks. For a row of blanks alone the search gives npos, and npos +
      // 1 is 0, so the whole text is erased and equals an empty help line.
      text.erase(text.find_last_not_of(' ') + 1);
      EXPECT_EQ(text, help[static_cast<std::size_t>(row - 1)]) << "row " << row;
    }
    // Row 3 is a blank line of the help text, so its first cell shows the background with no text
    // on it.
    EXPECT_EQ(session.Cell(3, 1).bg, c.background) << "the failure screen keeps its colours";
    EXPECT_TRUE(session.RowText(20).starts_with(c.line)) << session.RowText(20);
    // Counted first and checked once, so a wrongly coloured screen gives one failure and not one
    // for each cell.
    int coloured = 0;
    for (int row = 20; row <= session.rows(); ++row) {
      for (int col = 1; col <= session.cols(); ++col) {
        const pty::PtyCell cell = session.Cell(row, col);
        if (cell.fg != -1 || cell.bg != -1) ++coloured;
      }
    }
    EXPECT_EQ(coloured, 0) << "cells from row 20 down not in the terminal's own colours";
    const std::string& output = session.output();
    // Compares the first "quentix: " with the last escape byte in all that was sent. The help text
    // spells the name with a capital, so it cannot be found here by mistake.
    EXPECT_GT(output.find("quentix: "), output.rfind('\x1b')) << "the screen was drawn after the line";
    // A cursor below the message and in column 1 shows that the message ended its line, so
    // whatever the terminal prints next starts on a line of its own.
    EXPECT_GT(session.cursor().row, 20);
    EXPECT_EQ(session.cursor().col, 1);
    EXPECT_TRUE(session.cursor().visible);
  }
}

// The shipped example run from inside examples/, whose paths start in the folder above: the
// hint names that folder and the command to give there.
TEST(DiagnosticsTest, ExampleRunFromInsideItsFolderNamesWhereToRunIt) {
  testing::ScopedTempDir dir;
  // The hint prints the folder's full path, so the expected text needs it with links resolved.
  const fs::path root = fs::canonical(dir.path());
  fs::create_directory(root / "examples");
  for (const char* name : {"NODE1.CNF", "CALLER1"}) {
    fs::copy_file(fs::path(QUENTIX_SOURCE_DIR) / "examples" / name, root / "examples" / name);
  }
  // From inside examples/, the path examples\CALLER1 leads to a second examples folder below the
  // first, which does not exist; hence 76 and not 53.
  EXPECT_EQ(RunToEnd(QuentixRun(root / "examples")).shell(), 76);
  ExpectLines(ReadBytes(root / "examples" / "stderr"),
              {{"quentix: opening the caller log \"examples\\CALLER1\"", ": Path not found (76)"},
               {"quentix: hint: relative paths start in the working directory, not in the configuration file's "
                "folder, and \"examples\\CALLER1\" names a file from " +
                    root.string() + ": run quentix there, as quentix examples/NODE1.CNF, or give line 1 a path from "
                                    "the root",
                ""}});
  // The run stopped at the caller log, so it must not have left a bill beside the configuration
  // file.
  EXPECT_FALSE(fs::exists(root / "examples" / "bill.dat"));
}

}  // namespace
}  // namespace quentix::faults
