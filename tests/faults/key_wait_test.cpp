// The key wait where the screen is: in a pseudo-terminal the completion window waits for a key
// on the terminal, also when the log comes through standard input (the key then comes from the
// controlling terminal and stays typed ahead); where the screen is not shown (output
// redirected, TERM=dumb) or no terminal can give a key, the run ends by itself.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/faults/caller_log.h"
#include "tests/pty/pty_session.h"
#include "tests/pty/terminal_handed_back.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::faults {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kCalls = 20;

class KeyWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_.path() / "CALLER1", MakeCallerLog(kCalls));
    WriteBytes(dir_.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
    WriteBytes(dir_.path() / "PIPED.CNF", Configuration("PIPE:", "BILL.DAT"));
  }

  // Runs `command` under the shell in the pseudo-terminal, quentix as $0; the shell writes the
  // exit status into the file "status", then runs `after`.
  pty::PtySession Start(const std::string& command, std::vector<std::string> env = {},
                        const std::string& after = "") const {
    pty::PtyOptions options;
    options.working_dir = dir_.path().string();
    options.env = std::move(env);
    return pty::PtySession(
        {"/bin/sh", "-c", command + "; echo $? >status" + after, QUENTIX_BINARY}, options);
  }

  std::string Read(const char* name) const { return dir_.ReadFile(name); }

  testing::ScopedTempDir dir_;
};

TEST_F(KeyWaitTest, TheScreenWaitsForAKeyOnTheTerminalWhereverTheLogComesFrom) {
  // After the run the shell reads one byte from the terminal into the file "key": the key that
  // ended the wait, if the program left it there.
  const char* const kTakeKey = "; timeout --foreground 10 dd bs=1 count=1 of=key 2>/dev/null";
  struct Case {
    const char* name;
    std::string command;
  };
  const Case kCases[] = {
      {"log in a file, keys on standard input", "\"$0\" NODE1.CNF"},
      {"log piped into PIPE:", "cat CALLER1 | \"$0\" PIPED.CNF"},
      {"log from a file as standard input", "\"$0\" PIPED.CNF <CALLER1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    pty::PtySession session = Start(c.command, {}, kTakeKey);
    ASSERT_TRUE(session.WaitForText("Operation completed", 30s));
    session.Pump(300ms);
    EXPECT_FALSE(session.exited());
    EXPECT_TRUE(session.ScreenContains("Operation completed")) << "cleared without a key";
    ASSERT_TRUE(session.PressKeyInKeyWait("x", 30s));
    ASSERT_TRUE(session.WaitForExit(30s));
    EXPECT_EQ(Read("status"), "0\n");
    EXPECT_EQ(Read("key"), "x") << "the key stays typed ahead";
    EXPECT_EQ(RecordEnds(Read("BILL.DAT")).size(), kCalls);
  }
}

TEST_F(KeyWaitTest, WithNothingToDismissTheRunEndsByItself) {
  struct Case {
    const char* name;
    std::string command;
    std::vector<std::string> env;
  };
  const Case kCases[] = {
      {"output to a file", "\"$0\" NODE1.CNF >out", {}},
      {"output to /dev/null", "\"$0\" NODE1.CNF >/dev/null", {}},
      {"output through a pipe", "\"$0\" NODE1.CNF | cat >out", {}},
      {"TERM=dumb", "\"$0\" NODE1.CNF", {"TERM=dumb"}},
      {"no controlling terminal", "setsid -w \"$0\" PIPED.CNF <CALLER1", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    pty::PtySession session = Start(c.command, c.env);
    ASSERT_TRUE(session.WaitForExit(30s)) << "waits for a key";
    EXPECT_EQ(Read("status"), "0\n");
    EXPECT_EQ(RecordEnds(Read("BILL.DAT")).size(), kCalls);
    EXPECT_TRUE(pty::TerminalHandedBack(session));
  }
}

TEST_F(KeyWaitTest, TermDumbGetsTheRedirectedFormWithoutEscapes) {
  pty::PtySession session = Start("\"$0\" NODE1.CNF", {"TERM=dumb"});
  ASSERT_TRUE(session.WaitForExit(30s));
  EXPECT_EQ(Read("status"), "0\n");
  const std::string& out = session.output();
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << "an escape sequence sent";
  // The terminal turns each line feed into CR LF, so a CR LF arrives as CR CR LF.
  EXPECT_NE(out.find("Extraction Utility for PCBoard Version 14.5a Callers Log\r\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("Callers Database software...\r\r\n"), std::string::npos);
}

}  // namespace
}  // namespace quentix::faults
