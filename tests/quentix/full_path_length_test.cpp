#include "quentix/full_path_length.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/path_folding.h"

namespace quentix {
namespace {

files::CurrentDirectoryLookup DriveCIn(const std::string& directory) {
  return [directory](char drive) -> std::optional<Text> {
    if (drive != 'C') return std::nullopt;
    return directory;
  };
}

// Wherever the folding accepts a path, the length is that of the full path it gives.
TEST(FullPathLengthTest, IsTheFoldedFullPathsLengthWhereTheFoldingAcceptsThePath) {
  for (std::string_view path : {"caller1", "..\\x.dat", "longfilename", "cfg.cnfx", "\\a\\b\\", "a\\.\\b",
                                "C:bill.dat", "c:\\pcb\\..\\main\\caller1.", "sub/dir/file.txt", "a\\\\b"}) {
    SCOPED_TRACE(path);
    const std::string directory = "PCB\\MAIN";
    const files::FoldedPath folded = files::FoldPath(path, 'C', DriveCIn(directory));
    EXPECT_EQ(FullPathLength(path, 'C', DriveCIn(directory)), folded.full.size());
  }
}

TEST(FullPathLengthTest, CountsTheWorkingDirectoryPastTheLimit) {
  const std::string deep(120, 'D');
  // C:\ + 120 + \ + BILL.DAT
  EXPECT_EQ(FullPathLength("bill.dat", 'C', DriveCIn(deep)), 132u);
  // An absolute path does not go through the working directory.
  EXPECT_EQ(FullPathLength("\\bill.dat", 'C', DriveCIn(deep)), 11u);
}

TEST(FullPathLengthTest, NothingWhereAnotherRuleRejectsThePath) {
  EXPECT_EQ(FullPathLength("bill<1>.dat", 'C', DriveCIn("PCB")), std::nullopt);
  EXPECT_EQ(FullPathLength("a.b.c", 'C', DriveCIn("PCB")), std::nullopt);
  EXPECT_EQ(FullPathLength("\\..\\x", 'C', DriveCIn("PCB")), std::nullopt);
  EXPECT_EQ(FullPathLength("D:x", 'C', DriveCIn("PCB")), std::nullopt);
}

}  // namespace
}  // namespace quentix
