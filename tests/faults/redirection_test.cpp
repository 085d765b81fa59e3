// What a shell's redirections do around a run, as a user types them: a standard stream that is
// one of the run's own files (by its name, another spelling or a link) is "File already open"
// before a byte of the run's texts lands in it, and the file is left as it was; a standard
// stream closed at the start is never taken by a file of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/faults/caller_log.h"
#include "tests/faults/program.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::faults {
namespace {

constexpr std::size_t kCalls = 40;

class RedirectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_.path() / "CALLER1", MakeCallerLog(kCalls));
    WriteBytes(dir_.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
    WriteBytes(dir_.path() / "PIPELOG.CNF", Configuration("PIPE:", "BILL.DAT"));
    WriteBytes(dir_.path() / "PIPEBILL.CNF", Configuration("CALLER1", "PIPE:"));
    std::filesystem::create_directory(dir_.path() / "sub");
    std::filesystem::create_symlink("CALLER1", dir_.path() / "LOG.LNK");
    std::filesystem::create_hard_link(dir_.path() / "NODE1.CNF", dir_.path() / "SAME.CNF");
  }

  // The command line as a shell runs it, in the test's directory; standard error to a file.
  ExitStatus Shell(const std::string& command) {
    ProgramOptions options;
    options.argv = {"/bin/sh", "-c", "exec \"$0\" " + command, QUENTIX_BINARY};
    options.directory = dir_.path();
    options.stderr_path = dir_.path() / "stderr";
    return RunToEnd(options);
  }

  std::string FirstErrorLine() const {
    const std::string errors = ReadBytes(dir_.path() / "stderr");
    return errors.substr(0, errors.find('\n'));
  }
  std::string Errors() const { return ReadBytes(dir_.path() / "stderr"); }
  std::string File(const char* name) const { return ReadBytes(dir_.path() / name); }

  testing::ScopedTempDir dir_;
};

TEST_F(RedirectionTest, AStandardStreamThatIsOneOfTheRunsFilesIsFileAlreadyOpenAndTheFileStaysAsItWas) {
  const std::string old_bill = "\"old\",\"bill\"\r\n";
  struct Case {
    const char* command;
    const char* file;         // the run's file the stream was redirected to
    const char* error_line;   // the first line on standard error
  };
  const Case kCases[] = {
      // The bill file: the shell empties it for ">" before the run starts; nothing more lands in it.
      {"NODE1.CNF > BILL.DAT", "BILL.DAT",
       "quentix: opening the bill file \"BILL.DAT\" (BILL.DAT): standard output is redirected to this file: "
       "File already open (55)"},
      {"NODE1.CNF >> ./sub/../BILL.DAT", "BILL.DAT",
       "quentix: opening the bill file \"BILL.DAT\" (BILL.DAT): standard output is redirected to this file: "
       "File already open (55)"},
      {"NODE1.CNF < BILL.DAT > out.txt", "BILL.DAT",
       "quentix: opening the bill file \"BILL.DAT\" (BILL.DAT): standard input is redirected from this file: "
       "File already open (55)"},
      // The caller log, under its name and through a link; the configuration, under its name and
      // through a second name of the same file.
      {"NODE1.CNF >> CALLER1", "CALLER1",
       "quentix: opening the caller log \"CALLER1\" (CALLER1): standard output is redirected to this file: "
       "File already open (55)"},
      {"NODE1.CNF >> LOG.LNK", "CALLER1",
       "quentix: opening the caller log \"CALLER1\" (CALLER1): standard output is redirected to this file: "
       "File already open (55)"},
      {"NODE1.CNF >> NODE1.CNF", "NODE1.CNF",
       "quentix: opening the configuration file \"NODE1.CNF\" (NODE1.CNF): standard output is redirected to "
       "this file: File already open (55)"},
      {"NODE1.CNF >> SAME.CNF", "NODE1.CNF",
       "quentix: opening the configuration file \"NODE1.CNF\" (NODE1.CNF): standard output is redirected to "
       "this file: File already open (55)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    WriteBytes(dir_.path() / "BILL.DAT", old_bill);
    const std::string before = File(c.file);
    const ExitStatus status = Shell(c.command);
    EXPECT_EQ(status.shell(), 55);
    // The host path names the file where the test's directory stands.
    std::string line = FirstErrorLine();
    const std::string directory = dir_.path().string() + "/";
    for (std::size_t at = line.find(directory); at != std::string::npos; at = line.find(directory)) {
      line.erase(at, directory.size());
    }
    EXPECT_EQ(line, c.error_line);
    EXPECT_NE(Errors().find("quentix: hint: "), std::string::npos) << Errors();
    const std::string after = File(c.file);
    if (std::string(c.command).find(" > BILL.DAT") != std::string::npos) {
      EXPECT_EQ(after, "") << "the shell emptied it, and no text of the run landed in it";
    } else {
      EXPECT_EQ(after, before) << "the run's file changed";
    }
  }
}

TEST_F(RedirectionTest, RedirectionsThatAreNotTheRunsFilesLeaveTheRunAlone) {
  // A piped log read from the log file itself is the documented way; the texts go to a file of
  // their own.
  EXPECT_EQ(Shell("PIPELOG.CNF < CALLER1 > out.txt").shell(), 0) << Errors();
  EXPECT_EQ(RecordEnds(File("BILL.DAT")).size(), kCalls);
  EXPECT_NE(File("out.txt").find("Operation completed"), std::string::npos);
  EXPECT_EQ(Errors(), "");
}

TEST_F(RedirectionTest, AClosedStandardStreamIsNeverTakenByAFileOfTheRun) {
  // Texts for a closed standard output are dropped and told of; the bill is whole.
  EXPECT_EQ(Shell("NODE1.CNF >&-").shell(), 0);
  EXPECT_EQ(RecordEnds(File("BILL.DAT")).size(), kCalls);
  EXPECT_EQ(Errors(), "quentix: warning: standard output is closed; the run's texts were not written\n");

  // A device channel on a closed stream is unavailable, and says which stream.
  struct Case {
    const char* command;
    const char* error_line;
  };
  const Case kCases[] = {
      {"PIPEBILL.CNF >&-",
       "quentix: opening the bill file \"PIPE:\" (standard output): standard output is closed: "
       "Device unavailable (68)"},
      {"PIPELOG.CNF <&- > out.txt",
       "quentix: opening the caller log \"PIPE:\" (standard input): standard input is closed: "
       "Device unavailable (68)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Shell(c.command).shell(), 68);
    EXPECT_EQ(FirstErrorLine(), c.error_line);
  }
  // The configuration did not take standard output's descriptor, so nothing was written to it.
  EXPECT_EQ(File("PIPEBILL.CNF"), Configuration("CALLER1", "PIPE:"));
}

}  // namespace
}  // namespace quentix::faults
