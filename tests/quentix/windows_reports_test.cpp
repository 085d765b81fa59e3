// What the program says on Windows, in Windows' own terms: the usage text, the code page 437
// letters of a path as characters, and the remedy for a log of LF lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "quentix/failure_hints.h"
#include "quentix/failure_report.h"
#include "quentix/run_warnings.h"
#include "quentix/usage_text.h"

namespace quentix {
namespace {

// What only a POSIX host has: its commands, its paths, its signals and its manual.
constexpr std::string_view kPosixTerms[] = {
    "man quentix", "unix2dos", "sed -i", "printf", "dpkg", "/usr/", "/dev/", "/home/",
    "root directory /", "signal", "128 plus", "SIGINT", "SIGTERM",
};

void ExpectNoPosixTerms(std::string_view text) {
  for (std::string_view term : kPosixTerms) EXPECT_EQ(text.find(term), std::string_view::npos) << term << " in:\n" << text;
}

TEST(WindowsReportsTest, TheUsageTextSpeaksOfWindowsDrivesStatusesAndManual) {
  const std::string_view usage = UsageText();
  ExpectNoPosixTerms(usage);
  for (std::string_view term : {"Usage: quentix FILE.CNF", "current drive", "%ERRORLEVEL%", "$LASTEXITCODE",
                                "-1073741510", "0xC000013A", "MANUAL.txt"}) {
    EXPECT_NE(usage.find(term), std::string_view::npos) << term << " not in:\n" << usage;
  }
}

TEST(WindowsReportsTest, CodePage437LettersOfAPathShowAsCharacters) {
  RunPlace place;
  place.stage = RunStage::kOpeningConfiguration;
  place.configuration.typed = "caf\x82.cnf";
  const Failure missing(FailureKind::kFileNotFound, {0, "C:\\users\\op", "C:\\USERS\\OP\\CAF\x82.CNF"});
  EXPECT_EQ(FailureLine(missing, place),
            "quentix: opening the configuration file \"caf\xc3\xa9.cnf\" (C:\\USERS\\OP\\CAF\xc3\xa9.CNF, looked for "
            "in C:\\users\\op): File not found (53)");

  // The hint that names a name too long for DOS, as typed and as folded.
  place.stage = RunStage::kOpeningCallerLog;
  place.caller_log.typed = "\\r\x82pertoire\\caller1";
  const std::vector<std::string> report = FailureReport(Failure(FailureKind::kPathNotFound), place, nullptr);
  ASSERT_EQ(report.size(), 2u);
  EXPECT_NE(report[1].find("\"r\xc3\xa9pertoire\" became R\xc3\xa9PERTOI.RE"), std::string::npos) << report[1];
  for (const std::string& line : report) EXPECT_EQ(line.find("M-"), std::string::npos) << line;
}

TEST(WindowsReportsTest, ALogOfLineFeedLinesGetsTheWindowsRemedy) {
  RunPlace place;
  place.caller_log = {"CALLER1", "C:\\users\\op\\CALLER1", 242};
  place.bill = {"BILL.DAT", "C:\\users\\op\\BILL.DAT", 0};
  const std::vector<std::string> warnings = RunWarnings(place, 0);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("held 242 line feeds that ended no line"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("save C:\\users\\op\\CALLER1 with Windows (CR LF) line ends"), std::string::npos)
      << warnings[0];
  ExpectNoPosixTerms(warnings[0]);
  // A path with a blank is quoted as Windows quotes it.
  place.caller_log.host_path = "C:\\Users\\Jane Doe\\CALLER1";
  const std::vector<std::string> quoted = RunWarnings(place, 1);
  ASSERT_EQ(quoted.size(), 1u);
  EXPECT_NE(quoted[0].find("save \"C:\\Users\\Jane Doe\\CALLER1\" with"), std::string::npos) << quoted[0];
}

}  // namespace
}  // namespace quentix
