// Installing like a Unix tool: `cmake --install` puts the program in bin/, its manual page in
// share/man/man1/ and the README, the pages it links, the licence and the examples in
// share/doc/quentix/; the page renders without a warning and names every exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/failure.h"
#include "tests/faults/caller_log.h"
#include "tests/faults/program.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::faults {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = QUENTIX_SOURCE_DIR;
const fs::path kManualPage = kSource / "docs" / "quentix.1";

TEST(InstallTest, PutsTheProgramItsManualPageAndItsDocumentsUnderThePrefix) {
  testing::ScopedTempDir dir;
  const fs::path prefix = dir.path() / "prefix";
  ProgramOptions install;
  install.argv = {QUENTIX_CMAKE, "--install", QUENTIX_BUILD_DIR, "--prefix", prefix.string()};
  install.stdout_path = dir.path() / "install.out";
  install.stderr_path = dir.path() / "install.err";
  ASSERT_EQ(RunToEnd(install).shell(), 0) << ReadBytes(dir.path() / "install.err");

  const fs::path program = prefix / "bin" / "quentix";
  ASSERT_TRUE(fs::is_regular_file(program));
  EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(ReadBytes(prefix / "share" / "man" / "man1" / "quentix.1"), ReadBytes(kManualPage));
  const fs::path doc = prefix / "share" / "doc" / "quentix";
  for (const char* name : {"README.md", "LICENSE", "examples/NODE1.CNF", "examples/PIPED.CNF",
                           "examples/CALLER1"}) {
    EXPECT_EQ(ReadBytes(doc / name), ReadBytes(kSource / name)) << name;
  }
  // The README's links lead to its pages and pictures, beside it as in the repository.
  int linked = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kSource / "docs")) {
    const fs::path name = entry.path().filename();
    if (name.extension() != ".md" && name.extension() != ".svg") continue;
    ++linked;
    EXPECT_EQ(ReadBytes(doc / "docs" / name), ReadBytes(entry.path())) << name;
  }
  EXPECT_GT(linked, 0);

  // The installed program does the job on the installed examples, copied as the page says.
  fs::copy(doc / "examples", dir.path() / "examples");
  ProgramOptions run;
  run.argv = {program.string(), "examples/NODE1.CNF"};
  run.directory = dir.path();
  run.stdout_path = dir.path() / "run.out";
  EXPECT_EQ(RunToEnd(run).shell(), 0);
  EXPECT_FALSE(ReadBytes(dir.path() / "examples" / "bill.dat").empty());
}

// Renders the page with groff's warnings on; answers the text, and its warnings in `warnings`.
std::string Render(const testing::ScopedTempDir& dir, std::string& warnings) {
  ProgramOptions groff;
  // Plain text: no SGR or overstriking for bold and underline.
  groff.argv = {"/usr/bin/groff", "-man", "-Tutf8", "-ww", "-P-c", "-P-b", "-P-u", kManualPage.string()};
  groff.stdout_path = dir.path() / "page.txt";
  groff.stderr_path = dir.path() / "page.err";
  EXPECT_EQ(RunToEnd(groff).shell(), 0);
  warnings = ReadBytes(dir.path() / "page.err");
  return ReadBytes(dir.path() / "page.txt");
}

TEST(ManualPageTest, RendersWithoutWarnings) {
  testing::ScopedTempDir dir;
  if (!fs::exists("/usr/bin/groff")) GTEST_SKIP() << "groff is not installed";
  std::string warnings;
  EXPECT_FALSE(Render(dir, warnings).empty());
  EXPECT_EQ(warnings, "");

  if (!fs::exists("/usr/bin/man")) GTEST_SKIP() << "man is not installed";
  ProgramOptions man;
  man.argv = {"/usr/bin/man", "--warnings", "-E", "UTF-8", "-l", kManualPage.string()};
  man.env = {"MANPAGER=cat", "MANWIDTH=80"};
  man.stdout_path = dir.path() / "man.txt";
  man.stderr_path = dir.path() / "man.err";
  EXPECT_EQ(RunToEnd(man).shell(), 0);
  EXPECT_EQ(ReadBytes(dir.path() / "man.err"), "");
  EXPECT_FALSE(ReadBytes(dir.path() / "man.txt").empty());
}

// Every failure kind's code and message stand in the page, so the documented exit statuses
// cannot drift from the program's table.
TEST(ManualPageTest, NamesEveryExitStatusAndItsFailureKind) {
  testing::ScopedTempDir dir;
  if (!fs::exists("/usr/bin/groff")) GTEST_SKIP() << "groff is not installed";
  std::string warnings;
  std::string page = Render(dir, warnings);
  // Lines joined, so a message broken across two lines still reads whole.
  std::string text;
  for (char c : page) {
    if (c == '\n') c = ' ';
    if (c == ' ' && !text.empty() && text.back() == ' ') continue;
    text += c;
  }
  int kinds = 0;
  for (int code = 1; code < 256; ++code) {
    const std::string_view message = FailureMessage(static_cast<FailureKind>(code));
    if (message == "Unprintable error") continue;
    ++kinds;
    EXPECT_NE(text.find(std::to_string(code) + " " + std::string(message)), std::string::npos)
        << code << " " << message;
  }
  EXPECT_GT(kinds, 0);
}

}  // namespace
}  // namespace quentix::faults
