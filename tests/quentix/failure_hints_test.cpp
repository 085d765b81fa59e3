/*
 * Each test describes a failed run as a RunPlace (its stage, the failing line, the files as typed
 * and opened), pairs it with a FailureKind and compares what HintFor returns, a sentence or
 * nullopt, with the expected outcome. PlaceAt fills in a place for a stage, and the tests then
 * overwrite the fields their case turns on. The tables set near misses that must get no hint
 * beside the real causes, so a rule that grows too broad fails too. The tests on relative paths
 * and path length pass a real file system and must enter their working directory before HintFor
 * runs; the others pass null.
 */
#include "quentix/failure_hints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/host_file_system.h"
#include "tests/quentix/run_place_at.h"
#include "tests/support/posix_scoped_environment_variable.h"
#include "tests/support/scoped_current_directory.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix {
namespace {

using testing::PlaceAt;

// A configuration file with LF line ends: its first line is the whole file.
RunPlace LineFeedConfiguration(std::string_view whole_file) {
  RunPlace place = PlaceAt(RunStage::kReadingConfiguration);
  place.line = 2;
  place.caller_log = {std::string(whole_file), "", 0};
  place.configuration.line_feeds_in_lines = 4;
  return place;
}

TEST(FailureHintTest, LineFeedConfigurationGetsAPrintfOfItsOwnFourLines) {
  const RunPlace place = LineFeedConfiguration("examples\\CALLER1\nexamples\\bill.dat\nNode 1\n555-0100\n");
  // A shell's printf repeats its format for each argument, so one '%s\r\n' writes four lines. The
  // arguments with a backslash or a blank stand in single quotes, which keep the shell from
  // changing or splitting them; 555-0100 needs none.
  EXPECT_EQ(HintFor(Failure(FailureKind::kInputPastEndOfFile), place, nullptr),
            "its lines seem to end in LF alone, but each of the four lines must end in CR LF or CR: "
            "printf '%s\\r\\n' 'examples\\CALLER1' 'examples\\bill.dat' 'Node 1' 555-0100 > "
            "/home/op/NODE1.CNF (or unix2dos /home/op/NODE1.CNF, from the dos2unix package)");
  // Fewer than four lines in it, or one that would bury the hint: words that stand for them.
  for (const std::string& whole_file : {std::string("A\nB\n"), "A\nB\nC\n" + std::string(500, 'D') + "\n"}) {
    // Both texts come with the same LF count of 4, so it is the text itself that rules out a ready
    // command: the first splits into two lines, and the second has a fourth line of 500 bytes. The
    // target path is still filled in.
    const std::optional<std::string> hint =
        HintFor(Failure(FailureKind::kInputPastEndOfFile), LineFeedConfiguration(whole_file), nullptr);
    ASSERT_TRUE(hint.has_value());
    EXPECT_NE(hint->find("printf '%s\\r\\n' LOG BILL NODE PHONE > /home/op/NODE1.CNF"), std::string::npos) << *hint;
  }
}

// Some rows share a stage and a kind and differ in one fact only, so a hint has to follow from
// that fact and not from the failure kind alone.
TEST(FailureHintTest, ComesOnlyWhereTheCauseIsKnown) {
  struct Case {
    std::string_view name;
    RunPlace place;
    FailureKind kind;
    std::string_view hint_part;  // empty: no hint
  };
  RunPlace log_with_line_feeds = PlaceAt(RunStage::kReadingCallerLog);
  // This count is what sets the place apart from the plain one in the table's second row, which
  // has the same stage and kind but gets no hint.
  log_with_line_feeds.caller_log.line_feeds_in_lines = 900;
  RunPlace other_drive = PlaceAt(RunStage::kOpeningCallerLog);
  other_drive.caller_log.typed = "d:\\pcb\\caller1";
  RunPlace other_drive_relative = PlaceAt(RunStage::kOpeningBill);
  // No backslash follows the colon, so in DOS terms the path is relative to the current directory
  // of drive E:. It fails with another kind than d:\pcb\caller1, yet both get the advice to drop
  // the drive, spelled in the case in which it was typed.
  other_drive_relative.bill.typed = "E:BILL.DAT";
  RunPlace missing_on_c = PlaceAt(RunStage::kOpeningCallerLog);
  // C: is the one drive there is, so the letter cannot be the cause, and a directory that is
  // simply missing gets no hint.
  missing_on_c.caller_log.typed = "C:\\NODIR\\CALLER1";

  const std::vector<Case> cases = {
      {"log lines ending in LF", log_with_line_feeds, FailureKind::kIllegalFunctionCall,
       "convert it with sed -i 's/$/\\r/' /home/op/examples/CALLER1 (or unix2dos /home/op/examples/CALLER1, "
       "from the dos2unix package)"},
      {"long log line without LF", PlaceAt(RunStage::kReadingCallerLog), FailureKind::kIllegalFunctionCall, ""},
      {"bill locked", PlaceAt(RunStage::kOpeningBill), FailureKind::kPermissionDenied,
       "another process holds the bill file locked, probably another run of quentix"},
      {"bill locked while writing", PlaceAt(RunStage::kWritingBill), FailureKind::kPermissionDenied,
       "another process holds the bill file locked"},
      {"caller log refused", PlaceAt(RunStage::kOpeningCallerLog), FailureKind::kPermissionDenied, ""},
      {"bill is an input", PlaceAt(RunStage::kOpeningBill), FailureKind::kFileAlreadyOpen,
       "the bill file would overwrite a file this run reads"},
      {"another drive", other_drive, FailureKind::kPathNotFound,
       "the only drive here is C:, the root directory /; write the path without d:, or with C: instead"},
      {"another drive, relative", other_drive_relative, FailureKind::kDeviceUnavailable,
       "write the path without E:"},
      {"missing directory on C:", missing_on_c, FailureKind::kPathNotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> hint = HintFor(Failure(c.kind), c.place, nullptr);
    // An empty part needs its own branch: find("") succeeds in any string, so the check below
    // would accept an unwanted hint.
    if (c.hint_part.empty()) {
      EXPECT_EQ(hint, std::nullopt);
    } else {
      ASSERT_TRUE(hint.has_value());
      EXPECT_NE(hint->find(c.hint_part), std::string::npos) << *hint;
    }
  }
}

// The command line and the configuration's length: what a new user types first.
TEST(FailureHintTest, CommandLineAndShortConfigurationSayWhatTheProgramTakes) {
  // Appended straight after the option as it was typed, hence the colon at the front.
  constexpr std::string_view kNoOption =
      ": it takes one argument, the configuration file, and nothing else; quentix --help tells more";
  // The text breaks off where the count goes. A read that fails on line n has found n - 1 lines: 4
  // gives "has 3", 2 gives "has 1", and 1 gives "is empty" rather than "has 0".
  constexpr std::string_view kFourLines =
      "a configuration file holds four lines: the caller log's path, the bill file's path, the node's name and "
      "its telephone number; this one ";
  struct Case {
    std::vector<Text> arguments;  // the configuration's path is these joined
    RunStage stage;
    std::uint64_t line;  // reading the configuration: the line that failed
    FailureKind kind;
    std::string hint;  // empty: none
  };
  // The rows also fix which cause wins. A first word that looks like an option comes before the
  // number of words, so {"-v", "NODE1.CNF"} is told about -v and not about two arguments. A lone
  // "-" does not count as an option. In the last row the string space ran out, which says nothing
  // about the file's length, so the four-line rule stays out.
  const std::vector<Case> cases = {
      // No argument, or only blanks: the usage.
      {{}, RunStage::kOpeningConfiguration, 0, FailureKind::kBadFileNameOrNumber,
       "usage: quentix FILE.CNF, where FILE.CNF is a configuration file of four lines; quentix --help tells more"},
      {{"  "}, RunStage::kOpeningConfiguration, 0, FailureKind::kBadFileNameOrNumber,
       "usage: quentix FILE.CNF, where FILE.CNF is a configuration file of four lines; quentix --help tells more"},
      // Words that look like options, which the program does not have.
      {{"-v"}, RunStage::kOpeningConfiguration, 0, FailureKind::kFileNotFound,
       "quentix has no option -v" + std::string(kNoOption)},
      {{"--bogus"}, RunStage::kOpeningConfiguration, 0, FailureKind::kFileNotFound,
       "quentix has no option --bogus" + std::string(kNoOption)},
      {{"/?"}, RunStage::kOpeningConfiguration, 0, FailureKind::kBadFileName,
       "quentix has no option /?" + std::string(kNoOption)},
      {{"--HELP"}, RunStage::kOpeningConfiguration, 0, FailureKind::kFileNotFound,
       "quentix has no option --HELP" + std::string(kNoOption)},
      {{"-v", "NODE1.CNF"}, RunStage::kOpeningConfiguration, 0, FailureKind::kFileNotFound,
       "quentix has no option -v" + std::string(kNoOption)},
      // One of its own options, but not alone.
      {{"--help", "x"}, RunStage::kOpeningConfiguration, 0, FailureKind::kFileNotFound,
       "--help is an option only on its own (quentix --help); with other arguments it is taken as part of the "
       "configuration file's name"},
      // More than one word: they are joined into one name. Blank words do not count.
      {{"A.CNF", "B.CNF"}, RunStage::kOpeningConfiguration, 0, FailureKind::kBadFileName,
       "quentix takes one argument, the configuration file; the 2 arguments were joined with blanks into one "
       "name: give one configuration file per run"},
      {{"", "a.cnf", " ", "b", "c"}, RunStage::kOpeningConfiguration, 0, FailureKind::kFileNotFound,
       "quentix takes one argument, the configuration file; the 3 arguments were joined with blanks into one "
       "name: give one configuration file per run"},
      {{"", "none.cnf"}, RunStage::kOpeningConfiguration, 0, FailureKind::kFileNotFound, ""},
      {{"-"}, RunStage::kOpeningConfiguration, 0, FailureKind::kFileNotFound, ""},
      // A configuration file that ends before its fourth line.
      {{"NODE1.CNF"}, RunStage::kReadingConfiguration, 4, FailureKind::kInputPastEndOfFile,
       std::string(kFourLines) + "has 3"},
      {{"NODE1.CNF"}, RunStage::kReadingConfiguration, 2, FailureKind::kInputPastEndOfFile,
       std::string(kFourLines) + "has 1"},
      {{"NODE1.CNF"}, RunStage::kReadingConfiguration, 1, FailureKind::kInputPastEndOfFile,
       std::string(kFourLines) + "is empty"},
      {{"NODE1.CNF"}, RunStage::kReadingConfiguration, 3, FailureKind::kOutOfStringSpace, ""},
  };
  for (const Case& c : cases) {
    RunPlace place = PlaceAt(c.stage);
    place.arguments = c.arguments;
    // Whatever PlaceAt put here would otherwise stay in front of the joined words.
    place.configuration.typed.clear();
    for (const Text& argument : c.arguments) {
      // A blank goes in only once there is text before it, so a leading empty argument leaves no
      // trace. {"", "a.cnf", " ", "b", "c"} becomes "a.cnf", three blanks, "b c": the blank
      // argument adds itself to the separators around it, while the hint counts 3 arguments.
      if (!place.configuration.typed.empty()) place.configuration.typed += ' ';
      place.configuration.typed += argument;
    }
    place.line = c.line;
    SCOPED_TRACE("\"" + place.configuration.typed + "\" line " + std::to_string(c.line));
    const std::optional<std::string> hint = HintFor(Failure(c.kind), place, nullptr);
    if (c.hint.empty()) {
      EXPECT_EQ(hint, std::nullopt);
    } else {
      // The whole sentence is compared, not a part of it, so a change of wording in HintFor has to
      // be made in this table too.
      EXPECT_EQ(hint, c.hint);
    }
  }
}

TEST(FailureHintTest, LineFeedLogReadFromAPipeIsConvertedInThePipe) {
  RunPlace place = PlaceAt(RunStage::kReadingCallerLog);
  // The stage, kind and count match the file case that is told to use sed -i, but a pipe has no
  // file to edit in place. The hint therefore gives a filter and names no path.
  place.caller_log = {"PIPE:", "standard input", 900};
  EXPECT_EQ(HintFor(Failure(FailureKind::kIllegalFunctionCall), place, nullptr),
            "the log's lines seem to end in LF alone, and only CR LF or CR ends a line; convert them on their way "
            "in, with sed 's/$/\\r/' in the pipe before quentix");
}

TEST(FailureHintTest, TildeIsNotExpandedAndTheHomeDirectoryIsSpelledOut) {
  // A fixed HOME keeps the expected paths the same on every machine. Its closing slash must not be
  // doubled: "~/pcb/CALLER1" gives /home/op/pcb/CALLER1.
  testing::ScopedEnvironmentVariable home("HOME", "/home/op/");
  constexpr std::string_view kRule = "quentix does not expand \"~\" as a shell does: write the path from the root";
  struct Case {
    RunStage stage;
    std::string typed;
    FailureKind kind;
    std::string hint;  // empty: none
  };
  // An example path is given only when a separator follows the "~", and the rest is kept as typed,
  // so "~\bill.dat" gives /home/op\bill.dat. A bare "~" and "~op", which a shell would read as
  // another user's home, get the rule alone.
  const std::vector<Case> cases = {
      {RunStage::kOpeningCallerLog, "~/pcb/CALLER1", FailureKind::kPathNotFound,
       std::string(kRule) + ", e.g. /home/op/pcb/CALLER1"},
      {RunStage::kOpeningBill, "~\\bill.dat", FailureKind::kPathNotFound, std::string(kRule) + ", e.g. /home/op\\bill.dat"},
      {RunStage::kOpeningConfiguration, "~", FailureKind::kFileNotFound, std::string(kRule)},
      {RunStage::kOpeningCallerLog, "~op/CALLER1", FailureKind::kPathNotFound, std::string(kRule)},
      // Only where the path was not found; and a "~" inside a path is a name like any other.
      {RunStage::kOpeningBill, "~/bill.dat", FailureKind::kPathFileAccessError, ""},
      {RunStage::kOpeningCallerLog, "pcb/~/CALLER1", FailureKind::kPathNotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RunPlace place = PlaceAt(c.stage);
    // This must be a reference into place, since a copy would leave the typed path out of what
    // HintFor sees. The stage picks the file, and the other two keep what PlaceAt gave them.
    RunFile& opened = c.stage == RunStage::kOpeningConfiguration ? place.configuration
                      : c.stage == RunStage::kOpeningCallerLog   ? place.caller_log
                                                                 : place.bill;
    opened.typed = c.typed;
    const std::optional<std::string> hint = HintFor(Failure(c.kind), place, nullptr);
    if (c.hint.empty()) {
      EXPECT_EQ(hint, std::nullopt);
    } else {
      EXPECT_EQ(hint, c.hint);
    }
  }
}

// A relative path written for a run from the configuration file's folder, or from one above
// it as the shipped example's are, names that folder and the command to run there.
TEST(FailureHintTest, RelativePathFoundFromTheConfigurationsFolderOrAboveNamesWhereToRun) {
  testing::ScopedTempDir dir;
  // A temporary directory may lie behind a symbolic link, while the system reports the working
  // directory with links resolved. The expected texts are built from root, so it has to be the
  // resolved spelling.
  const std::filesystem::path root = std::filesystem::canonical(dir.path());
  std::filesystem::create_directories(root / "examples");
  std::filesystem::create_directories(root / "cfg" / "out");
  dir.WriteFile("examples/NODE1.CNF", "");
  dir.WriteFile("examples/CALLER1", "");
  dir.WriteFile("cfg/NODE1.CNF", "");
  dir.WriteFile("cfg/caller1", "");
  dir.WriteFile("cfg/out/BILL.DAT", "");
  files::HostFileSystem file_system;
  const auto hint_from = [&](const std::filesystem::path& working, std::string_view configuration, RunStage stage,
                             std::string_view typed, FailureKind kind) {
    // The change of directory comes first and lasts until the return expression has been
    // evaluated, because relative paths are looked up from there during HintFor.
    testing::ScopedCurrentDirectory in(working);
    RunPlace place = PlaceAt(stage);
    // The configuration is given both as typed and as a full path, here working joined with it:
    // "cfg/NODE1.CNF" run from root opens root/cfg/NODE1.CNF. The folder the hint names is this
    // one or one above it.
    place.configuration = {Text(configuration), (working / configuration).lexically_normal().string(), 0};
    (stage == RunStage::kOpeningCallerLog ? place.caller_log : place.bill).typed = typed;
    return HintFor(Failure(kind), place, &file_system);
  };
  // The shared beginning of the expected hints; what follows it is the typed path, the folder to
  // run from, the command as it reads from that folder, and the configuration line to change.
  const std::string start = "relative paths start in the working directory, not in the configuration file's folder, and ";

  // Run from inside examples/: its paths start in the folder above.
  EXPECT_EQ(hint_from(root / "examples", "NODE1.CNF", RunStage::kOpeningCallerLog, "examples\\CALLER1",
                      FailureKind::kPathNotFound),
            start + "\"examples\\CALLER1\" names a file from " + root.string() +
                ": run quentix there, as quentix examples/NODE1.CNF, or give line 1 a path from the root");
  // Paths written from the configuration's own folder; names found without regard to case.
  EXPECT_EQ(hint_from(root, "cfg/NODE1.CNF", RunStage::kOpeningCallerLog, "CALLER1", FailureKind::kFileNotFound),
            start + "\"CALLER1\" names a file from " + (root / "cfg").string() +
                ": run quentix there, as quentix NODE1.CNF, or give line 1 a path from the root");
  EXPECT_EQ(hint_from(root, "cfg/NODE1.CNF", RunStage::kOpeningBill, "out\\BILL.DAT", FailureKind::kPathNotFound),
            start + "\"out\\BILL.DAT\" names a file from " + (root / "cfg").string() +
                ": run quentix there, as quentix NODE1.CNF, or give line 2 a path from the root");
  // Nowhere above either, an absolute path, or a failure of another kind: no hint.
  EXPECT_EQ(hint_from(root / "examples", "NODE1.CNF", RunStage::kOpeningCallerLog, "nolog\\CALLER1",
                      FailureKind::kPathNotFound),
            std::nullopt);
  // The leading backslash makes the path start at the root, so no working directory could change
  // what it names, although examples/CALLER1 does exist under root.
  EXPECT_EQ(hint_from(root / "examples", "NODE1.CNF", RunStage::kOpeningCallerLog, "\\examples\\CALLER1",
                      FailureKind::kPathNotFound),
            std::nullopt);
  // The same call with kFileNotFound gets a hint above. An access error means that the cause is
  // not a wrong starting folder.
  EXPECT_EQ(hint_from(root, "cfg/NODE1.CNF", RunStage::kOpeningCallerLog, "CALLER1", FailureKind::kPathFileAccessError),
            std::nullopt);
}

// A name longer than 8.3 explains the DOS path on the failure's line, or the rejection.
TEST(FailureHintTest, NamesLongerThanDosAllowsAreShownAsTypedAndAsFolded) {
  // The wording for one name; when two names of a path were changed, the ending is in the plural
  // and is spelled out in its row.
  constexpr std::string_view kRule =
      ": DOS names hold at most 8 characters and a 3-character extension; rename it, or use its 8.3 form";
  struct Case {
    RunStage stage;
    std::string typed;
    FailureKind kind;
    std::string hint;  // empty: no hint
  };
  // Folding keeps eight bytes, and without a "." by then the ninth starts the extension:
  // "caller-log.txt" gives CALLER-L, then OG, and then meets its own "." as a second one.
  // "NOSUCHDIR" has nine bytes and becomes NOSUCHDI.R. "LongDirectory" fills the extension with
  // CTO and loses "ry", and "caller1.text" loses its last "t". Each part of a path is folded on
  // its own, so one hint can name two.
  const std::vector<Case> cases = {
      {RunStage::kOpeningCallerLog, "sub\\caller-log.txt", FailureKind::kBadFileName,
       "\"caller-log.txt\" became CALLER-L.OG (its ninth byte began the extension), so its own \".\" was a "
       "second one" + std::string(kRule)},
      {RunStage::kOpeningCallerLog, "callerlognode1.txt", FailureKind::kBadFileName,
       "\"callerlognode1.txt\" became CALLERLO.GNO (its ninth byte began the extension), so its own \".\" was a "
       "second one" + std::string(kRule)},
      {RunStage::kOpeningConfiguration, "caller_log_node1.txt", FailureKind::kBadFileName,
       "\"caller_log_node1.txt\" became CALLER_L.OG_ (its ninth byte began the extension), so its own \".\" "
       "was a second one" + std::string(kRule)},
      {RunStage::kOpeningBill, "NOSUCHDIR\\BILL.DAT", FailureKind::kPathNotFound,
       "\"NOSUCHDIR\" became NOSUCHDI.R" + std::string(kRule)},
      {RunStage::kOpeningCallerLog, "LongDirectory\\caller1.text", FailureKind::kFileNotFound,
       "\"LongDirectory\" became LONGDIRE.CTO and \"caller1.text\" became CALLER1.TEX: DOS names hold at most 8 "
       "characters and a 3-character extension; rename them, or use their 8.3 forms"},
      // A name that fits, a rejection the shortening did not cause, and a failure of another kind.
      {RunStage::kOpeningBill, "missing\\BILL.DAT", FailureKind::kPathNotFound, ""},
      {RunStage::kOpeningCallerLog, "a.b.c", FailureKind::kBadFileName, ""},
      {RunStage::kOpeningCallerLog, "longdirectory\\bill<1>.dat", FailureKind::kBadFileName, ""},
      {RunStage::kOpeningBill, "longdirectory\\BILL.DAT", FailureKind::kPathFileAccessError, ""},
      // Another drive is the more likely cause.
      {RunStage::kOpeningCallerLog, "D:\\longdirectory\\x", FailureKind::kPathNotFound,
       "the only drive here is C:, the root directory /; write the path without D:, or with C: instead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RunPlace place = PlaceAt(c.stage);
    RunFile& opened = c.stage == RunStage::kOpeningConfiguration ? place.configuration
                      : c.stage == RunStage::kOpeningCallerLog   ? place.caller_log
                                                                 : place.bill;
    opened.typed = c.typed;
    const std::optional<std::string> hint = HintFor(Failure(c.kind), place, nullptr);
    if (c.hint.empty()) {
      EXPECT_EQ(hint, std::nullopt);
    } else {
      EXPECT_EQ(hint, c.hint);
    }
  }
}

// The working directory is what makes a short relative path too long.
TEST(FailureHintTest, FullPathOverTheLimitCountsTheWorkingDirectory) {
  testing::ScopedTempDir dir;
  // Grown until it has at least 125 bytes, so that even the short name "bill.dat" ends up over the
  // limit of 129.
  std::filesystem::path deep = dir.path();
  while (deep.string().size() < 125) deep /= "directory";
  std::filesystem::create_directories(deep);
  // The directories must exist before they can be entered. Declared after dir, this object is
  // destroyed before it.
  testing::ScopedCurrentDirectory in_deep(deep);
  files::HostFileSystem file_system;
  // The DOS form of the working directory has no leading separator.
  const std::size_t directory = std::filesystem::current_path().string().size() - 1;

  RunPlace place = PlaceAt(RunStage::kOpeningBill);
  place.bill.typed = "bill.dat";
  const std::optional<std::string> hint = HintFor(Failure(FailureKind::kBadFileName), place, &file_system);
  ASSERT_TRUE(hint.has_value());
  // The sum is 3 for the drive and its separator, the working directory, 1 for the next separator
  // and 8 for "bill.dat". A working directory of 125 bytes counts as 124 without its leading
  // slash, which makes 136.
  EXPECT_EQ(*hint, "its full path would be " + std::to_string(3 + directory + 1 + 8) +
                       " bytes long, over the limit of 129, and the working directory counts towards it (" +
                       std::to_string(directory) + " bytes here); run quentix from a directory with a shorter path");

  // A path rejected for its bytes gets none, however deep the directory.
  place.bill.typed = "bill<1>.dat";
  // Only the typed name differs from the call above; the directory and the failure kind are the
  // same, so the "<" and ">" must be recognised as the cause before any length is counted.
  EXPECT_EQ(HintFor(Failure(FailureKind::kBadFileName), place, &file_system), std::nullopt);
}

}  // namespace
}  // namespace quentix
