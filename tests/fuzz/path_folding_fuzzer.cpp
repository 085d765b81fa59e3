// The path folding over arbitrary paths: every call either rejects the path with one of its
// two failure kinds or gives a full path of at most 129 bytes that folds to itself.
//
// Input: one control byte (bits 0-2 choose the current directory of drive C:), then the path.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/failure.h"
#include "files/path_folding.h"
#include "files/text.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using quentix::Failure;
using quentix::FailureKind;
using quentix::Text;
using quentix::files::FoldedPath;
using quentix::files::FoldPath;

struct CurrentDirectory {
  std::string_view directory;
  // Already in folded form, so a full path made with it folds to itself.
  bool folded;
};

// The root, short and deep directories, one that leaves only a few bytes of the 129, and one
// with lower-case letters as a POSIX working directory may have them.
constexpr std::array<CurrentDirectory, 6> kDirectories{{
    {"", true},
    {"PCB", true},
    {"QUENTIX\\EXAMPLES", true},
    {"AAAAAAAA.AAA\\BBBBBBBB.BBB\\CCCCCCCC.CCC\\DDDDDDDD.DDD\\EEEEEEEE.EEE\\FFFFFFFF.FFF\\"
     "GGGGGGGG.GGG\\HHHHHHHH.HHH\\IIIIIII",
     true},
    {"work\\main", false},
    {"PCB\\", true},
}};

char Upper(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte; }

bool Rejected(char byte) {
  return static_cast<unsigned char>(byte) < 32 ||
         std::string_view("\"+,:;<=>[]|").find(byte) != std::string_view::npos;
}

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const CurrentDirectory& current = kDirectories[(data[0] & 7u) % kDirectories.size()];
  const std::string_view path(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto lookup = [&current](char drive) -> std::optional<Text> {
    if (drive != 'C') return std::nullopt;
    return Text(current.directory);
  };

  const bool has_drive = path.size() >= 2 && path[1] == ':';
  const char drive = has_drive ? Upper(path[0]) : 'C';
  const std::string_view rest = has_drive ? path.substr(2) : path;
  const bool relative = rest.empty() || !IsSeparator(rest.front());

  FoldedPath folded;
  try {
    folded = FoldPath(path, 'C', lookup);
  } catch (const Failure& failure) {
    // Only a relative path on another drive is "Device unavailable"; all else is a bad name.
    if (relative && drive != 'C') {
      FUZZ_CHECK(failure.kind() == FailureKind::kDeviceUnavailable);
    } else {
      FUZZ_CHECK(failure.kind() == FailureKind::kBadFileName);
    }
    return 0;
  }
  FUZZ_CHECK(!(relative && drive != 'C'));

  const Text& full = folded.full;
  FUZZ_CHECK(full.size() <= quentix::files::kMaxFullPath);
  FUZZ_CHECK(full.size() >= 3 && full[0] == drive && full[1] == ':' && IsSeparator(full[2]));
  // The typed form is the same path with the letters as typed (the current directory's
  // bytes stand unchanged in both).
  FUZZ_CHECK(folded.typed.size() == full.size());
  for (std::size_t i = 0; i < full.size(); ++i) {
    FUZZ_CHECK(full[i] == folded.typed[i] || full[i] == Upper(folded.typed[i]));
  }
  // Every byte of the path after its drive was looked at: none that the rules reject passed.
  for (char byte : rest) FUZZ_CHECK(!Rejected(byte));
  // No wildcard in the last component.
  const std::size_t last = full.find_last_of("\\/");
  FUZZ_CHECK(full.find_first_of("*?", last) == Text::npos);

  if (current.folded) {
    // The full path, and the typed form too, fold to the full path again.
    const FoldedPath again = FoldPath(full, 'C', lookup);
    FUZZ_CHECK(again.full == full);
    FUZZ_CHECK(FoldPath(folded.typed, 'C', lookup).full == full);
  }
  return 0;
}
