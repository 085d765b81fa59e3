#include "files/path_folding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/dos_name.h"
#include "tests/support/failure_matchers.h"

namespace quentix::files {
namespace {

// Current drive C with current directory \PCB; no other drive has one.
FoldedPath Fold(std::string_view path, std::string_view directory = "PCB") {
  return FoldPath(path, 'C', [directory](char drive) -> std::optional<Text> {
    if (drive != 'C') return std::nullopt;
    return Text(directory);
  });
}

TEST(PathFoldingTest, FoldsIntoFullPaths) {
  struct Case {
    std::string_view path;
    std::string_view full;
  };
  constexpr Case kCases[] = {
      // Relative paths start from the current directory.
      {"caller1", "C:\\PCB\\CALLER1"},
      {"..\\x.dat", "C:\\X.DAT"},
      {"longfilename", "C:\\PCB\\LONGFILE.NAM"},
      {"cfg.cnfx", "C:\\PCB\\CFG.CNF"},
      {"cfg.cnf x", "C:\\PCB\\CFG.CNF"},
      {"c:caller1", "C:\\PCB\\CALLER1"},
      {"sub/a.b", "C:\\PCB\\SUB/A.B"},
      {".\\a\\.\\b", "C:\\PCB\\A\\B"},
      {"a\\..\\b", "C:\\PCB\\B"},
      {"a\\b\\..\\..\\..\\c", "C:\\C"},
      {".", "C:\\PCB\\"},
      {"..", "C:\\"},
      {"a\\..", "C:\\PCB\\"},
      // Blanks are ordinary bytes; a dropped extension byte is gone.
      {"caller1 ", "C:\\PCB\\CALLER1 "},
      {"bill.dat ", "C:\\PCB\\BILL.DAT"},
      {"my file.txt", "C:\\PCB\\MY FILE.TXT"},
      {"caller1.", "C:\\PCB\\CALLER1."},
      // Bytes above 127 and other punctuation pass unchanged.
      {"\x82t\xe9-_!~", "C:\\PCB\\\x82T\xE9-_!~"},
      // Absolute paths: separators as typed, the drive upper-cased.
      {"\\bill\\x.dat", "C:\\BILL\\X.DAT"},
      {"c:/pcb/bill.dat", "C:/PCB/BILL.DAT"},
      {"/", "C:/"},
      {"d:\\x", "D:\\X"},
      // A wildcard before the last component is passed on.
      {"*\\x", "C:\\PCB\\*\\X"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Fold(c.path).full, c.full);
  }
}

TEST(PathFoldingTest, KeepsTheTypedCaseAndTheCurrentDirectoryBytes) {
  const FoldedPath folded = Fold("Sub\\LongFileName", "home\\Op");
  EXPECT_EQ(folded.full, "C:\\home\\Op\\SUB\\LONGFILE.NAM");
  EXPECT_EQ(folded.typed, "C:\\home\\Op\\Sub\\LongFile.Nam");
  EXPECT_EQ(Fold("x", "").full, "C:\\X");
}

TEST(PathFoldingTest, RejectsBadNames) {
  constexpr std::string_view kRejected[] = {
      "a.b.c",  "*.cnf", "bill<1>.dat", "\\..\\x", "..\\..\\x", "a?", "x\\*",   "\\..",
      ".x",     "..x",   "...",         "a..",     "a\tb",      "a\"b", "a+b",  "a,b",
      "ab:c",   "a;b",   "a<b",         "a=b",     "a>b",       "a[b", "a]b",  "a|b",
      "a\x01", "longfilename.txt", "abcdefghi.",
  };
  for (std::string_view path : kRejected) {
    SCOPED_TRACE(path);
    EXPECT_FAILURE(Fold(path), FailureKind::kBadFileName);
  }
}

TEST(PathFoldingTest, RelativePathOnAnotherDriveIsDeviceUnavailable) {
  EXPECT_FAILURE(Fold("d:x"), FailureKind::kDeviceUnavailable);
  EXPECT_FAILURE(Fold("d:"), FailureKind::kDeviceUnavailable);
  // The drive is found before the name is looked at.
  EXPECT_FAILURE(Fold("d:a<b"), FailureKind::kDeviceUnavailable);
}

// A working directory on no drive (a network share): a path needs a drive of its own.
TEST(PathFoldingTest, WithoutACurrentDrivePathsWithoutADriveAreDeviceUnavailable) {
  const CurrentDirectoryLookup c_only = [](char drive) -> std::optional<Text> {
    if (drive != 'C') return std::nullopt;
    return Text("PCB");
  };
  for (std::string_view path : {"caller1", "\\pcb\\caller1", "/x", "..", "a<b"}) {
    SCOPED_TRACE(path);
    EXPECT_FAILURE(FoldPath(path, kNoCurrentDrive, c_only), FailureKind::kDeviceUnavailable);
    EXPECT_EQ(AccountOfFolding(path, kNoCurrentDrive, c_only).unlimited_length, std::nullopt);
  }
  EXPECT_EQ(FoldPath("c:\\pcb\\caller1", kNoCurrentDrive, c_only).full, "C:\\PCB\\CALLER1");
  EXPECT_EQ(FoldPath("c:caller1", kNoCurrentDrive, c_only).full, "C:\\PCB\\CALLER1");
  EXPECT_FAILURE(FoldPath("d:caller1", kNoCurrentDrive, c_only), FailureKind::kDeviceUnavailable);
}

TEST(PathFoldingTest, FullPathHoldsAtMost129Bytes) {
  // "C:" and thirteen components of nine bytes: 120 bytes.
  std::string directories = "\\";
  for (int i = 0; i < 13; ++i) directories += "AAAAAAAA\\";
  ASSERT_EQ(Fold(directories).full.size(), 120u);

  EXPECT_EQ(Fold(directories + "ABCDE.FGH").full.size(), 129u);
  EXPECT_FAILURE(Fold(directories + "ABCDEF.GHI"), FailureKind::kBadFileName);
  // A dropped byte counts as it is read: at 129 it is one too many, at 128 it is not.
  EXPECT_FAILURE(Fold(directories + "ABCDE.FGHI"), FailureKind::kBadFileName);
  EXPECT_EQ(Fold(directories + "ABCD.EFGH").full, "C:" + directories + "ABCD.EFG");
  // ".." shortens the path again, but its bytes count as they are read.
  EXPECT_EQ(Fold(directories + "AB\\..\\ABCDE.FGH").full.size(), 129u);
  EXPECT_FAILURE(Fold(directories + "ABCDEFGH\\..\\A"), FailureKind::kBadFileName);
  // The current directory counts too.
  EXPECT_FAILURE(Fold("x", std::string(127, 'D')), FailureKind::kBadFileName);
}

FoldingAccount Account(std::string_view path, std::string_view directory = "PCB") {
  return AccountOfFolding(path, 'C', [directory](char drive) -> std::optional<Text> {
    if (drive != 'C') return std::nullopt;
    return Text(directory);
  });
}

// The account's length is FoldPath's own where it accepts the path, and goes on past the limit.
TEST(FoldingAccountTest, UnlimitedLengthIsTheFoldedOneAndGoesOnPastTheLimit) {
  for (std::string_view path : {"caller1", "..\\x.dat", "longfilename", "cfg.cnfx", "\\a\\b\\", "a\\.\\b",
                                "C:bill.dat", "c:\\pcb\\..\\main\\caller1.", "sub/dir/file.txt", "a\\\\b"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Account(path, "PCB\\MAIN").unlimited_length, Fold(path, "PCB\\MAIN").full.size());
  }
  const std::string deep(120, 'D');
  EXPECT_FAILURE(Fold("bill.dat", deep), FailureKind::kBadFileName);
  EXPECT_EQ(Account("bill.dat", deep).unlimited_length, 3 + 120 + 1 + 8u);
  EXPECT_EQ(Account("\\bill.dat", deep).unlimited_length, 11u);
  std::string long_absolute;
  for (int i = 0; i < 20; ++i) long_absolute += "\\directory";
  EXPECT_EQ(Account(long_absolute).unlimited_length, 2 + 20 * std::string_view("\\DIRECTOR.Y").size());
  // Nothing where another rule rejects the path, or a relative path's drive does not exist.
  for (std::string_view path : {"bill<1>.dat", "a.b.c", "\\..\\x", "D:x"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Account(path).unlimited_length, std::nullopt);
  }
}

TEST(FoldingAccountTest, NamesTheShortenedNamesAsTypedAndAsFolded) {
  using Names = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::string_view path;
    Names shortened;
    bool own_dot_after_ninth_byte;
  };
  const Case kCases[] = {
      // The ninth byte began the extension, so the name's own "." is a second one.
      {"sub\\caller-log.txt", {{"caller-log.txt", "CALLER-L.OG"}}, true},
      {"callerlognode1.txt", {{"callerlognode1.txt", "CALLERLO.GNO"}}, true},
      {"abcdefghi.", {{"abcdefghi.", "ABCDEFGH.I"}}, true},
      // Accepted, but not the names typed.
      {"NOSUCHDIR\\BILL.DAT", {{"NOSUCHDIR", "NOSUCHDI.R"}}, false},
      {"LongDirectory/caller1.text", {{"LongDirectory", "LONGDIRE.CTO"}, {"caller1.text", "CALLER1.TEX"}}, false},
      {"cfg.cnf x", {{"cfg.cnf x", "CFG.CNF"}}, false},
      // Without a current directory the names are folded all the same.
      {"d:verylongname\\x", {{"verylongname", "VERYLONG.NAM"}}, false},
      // ".." takes a shortened name away; the current directory's names are not the user's.
      {"longdirectory\\..\\bill.dat", {}, false},
      {"bill.dat", {}, false},
      // A rejection that the shortening did not cause.
      {"a.b.c", {}, false},
      {"longdirectory\\a<b", {{"longdirectory", "LONGDIRE.CTO"}}, false},
      {"longnamex<b", {{"longnamex<b", "LONGNAME.X"}}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    const FoldingAccount account = Account(c.path, "Very Long Directory Name");
    Names shortened;
    for (const ShortenedName& name : account.shortened) shortened.emplace_back(name.typed, name.folded);
    EXPECT_EQ(shortened, c.shortened);
    EXPECT_EQ(account.own_dot_after_ninth_byte, c.own_dot_after_ninth_byte);
  }
}

TEST(PathFoldingTest, FoldsOneDirectoryEntryName) {
  struct Case {
    std::string_view name;
    std::optional<std::string_view> folded;
  };
  constexpr Case kCases[] = {
      {"caller1", "CALLER1"},   {"longfilename", "LONGFILE.NAM"}, {"billing.data", "BILLING.DAT"},
      {"a b", "A B"},           {".profile", std::nullopt},       {"a.b.c", std::nullopt},
      {"a+b", std::nullopt},    {"a\\b", std::nullopt},           {"*", std::nullopt},
      {".", std::nullopt},      {"..", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<Text> folded = FoldComponent(c.name);
    ASSERT_EQ(folded.has_value(), c.folded.has_value());
    if (folded) {
      EXPECT_EQ(*folded, *c.folded);
    }
  }
}

TEST(DosNameTest, ComparesNameAndExtensionWithoutTrailingBlanks) {
  EXPECT_EQ(DosDirectoryName("BILL .DAT "), "BILL.DAT");
  EXPECT_EQ(DosDirectoryName("CALLER1."), "CALLER1");
  EXPECT_EQ(DosDirectoryName("LongFile.Nam"), "LongFile.Nam");
  EXPECT_TRUE(SameDosName("CALLER1", "CALLER1."));
  EXPECT_TRUE(SameDosName("CALLER1 ", "CALLER1"));
  EXPECT_TRUE(SameDosName("A.  ", "A"));
  EXPECT_FALSE(SameDosName("BILL.DA", "BILL.DAT"));
  EXPECT_FALSE(SameDosName(" A", "A"));
}

}  // namespace
}  // namespace quentix::files
