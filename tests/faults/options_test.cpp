// The options on the built program: --help, -h and --version print their text on standard
// output and end with 0, without a screen, a word on standard error or a file touched, also
// where standard output is a terminal; any other command line is a run's command tail.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/caller_log.h"
#include "tests/faults/program.h"
#include "tests/pty/pty_session.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::faults {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kVersionLine = "quentix " QUENTIX_PROJECT_VERSION "\n";

struct Printed {
  int status;
  std::string out;
  std::string err;
  std::vector<std::string> files;  // in the working directory, besides stdout and stderr
};

Printed RunWith(const std::vector<std::string>& arguments) {
  testing::ScopedTempDir dir;
  ProgramOptions options = QuentixRun(dir.path());
  options.argv.resize(1);
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  Printed printed{RunToEnd(options).shell(), ReadBytes(dir.path() / "stdout"), ReadBytes(dir.path() / "stderr"), {}};
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "stdout" && name != "stderr") printed.files.push_back(name);
  }
  return printed;
}

TEST(OptionsTest, PrintTheirTextAndEndWithZero) {
  const Printed help = RunWith({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.files.empty());
  for (const char* part : {"Usage: quentix FILE.CNF\n", "  1  the caller log's path", "  2  the bill file's path",
                           "  3  the node's number", "  4  the node's telephone number", "man quentix\n"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
  }
  // Plain lines: no screen, no CR LF of the console.
  EXPECT_EQ(help.out.find_first_of("\x1b\r"), std::string::npos);

  const Printed short_help = RunWith({"-h"});
  EXPECT_EQ(short_help.status, 0);
  EXPECT_EQ(short_help.out, help.out);

  const Printed version = RunWith({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, kVersionLine);
  EXPECT_EQ(version.err, "");
  EXPECT_TRUE(version.files.empty());
}

// Only a lone option is one: anything else is the command tail, which names no file here.
TEST(OptionsTest, AnyOtherCommandLineIsTheCommandTail) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help", "x"}, {"--HELP"}}) {
    SCOPED_TRACE(arguments.front());
    const Printed run = RunWith(arguments);
    EXPECT_EQ(run.status, 53);
    EXPECT_NE(run.out.find("An error has accured"), std::string::npos);
    EXPECT_TRUE(run.err.starts_with("quentix: opening the configuration file \"")) << run.err;
  }
}

TEST(OptionsTest, AFullStandardOutputEndsWithOneAndSaysSo) {
  testing::ScopedTempDir dir;
  ProgramOptions options = QuentixRun(dir.path());
  options.argv = {QUENTIX_BINARY, "--version"};
  options.stdout_path = "/dev/full";
  EXPECT_EQ(RunToEnd(options).shell(), 1);
  EXPECT_EQ(ReadBytes(dir.path() / "stderr"), "quentix: writing standard output: No space left on device\n");
}

// On a terminal the text is all that reaches it: no escape sequence, and the terminal's mode
// is as it was.
TEST(OptionsTest, OnTheTerminalOnlyTheTextArrives) {
  for (const char* option : {"--version", "--help"}) {
    SCOPED_TRACE(option);
    pty::PtySession session({QUENTIX_BINARY, option});
    ASSERT_TRUE(session.WaitForExit(30s));
    EXPECT_EQ(session.exit_code(), 0);
    const std::string& output = session.output();
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
    if (std::string_view(option) == "--version") {
      EXPECT_EQ(output, "quentix " QUENTIX_PROJECT_VERSION "\r\n");  // the terminal's own line end
      EXPECT_EQ(session.cursor().row, 2);
    }
    EXPECT_TRUE(session.mode().canonical);
    EXPECT_TRUE(session.mode().echo);
  }
}

}  // namespace
}  // namespace quentix::faults
