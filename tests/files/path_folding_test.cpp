#include "files/path_folding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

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
