#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "files/text.h"

namespace quentix::files {

// The longest full path the folding accepts.
inline constexpr std::size_t kMaxFullPath = 129;

// A path folded into a full path such as "C:\PCB\CALLER1". `full` is what the layer compares
// and hands to the host; `typed` is the same path byte for byte with every letter in the case
// it was typed in (the current directory's bytes are the same in both).
struct FoldedPath {
  Text full;
  Text typed;
};

// The current drive of a host whose working directory is on no drive (a network share named by
// its UNC path): a path without a drive of its own has none to be on.
inline constexpr char kNoCurrentDrive = '\0';

// The current directory of a drive as DOS reports it, or nothing when the drive does not exist.
using CurrentDirectoryLookup = std::function<std::optional<Text>(char drive)>;

// Folds a path into a full path: drive, current directory for a relative path, "." and ".."
// removed, letters upper-cased, names cut to eight and three bytes. Raises "Bad file name" for
// a path the rules reject, and "Device unavailable" for a relative path on a drive that does
// not exist and for a path without a drive when there is no current drive.
FoldedPath FoldPath(std::string_view path, char current_drive,
                    const CurrentDirectoryLookup& current_directory);

// A name of a typed path that the eight-and-three rule changed: its ninth byte began the
// extension, or bytes past the extension's third were dropped.
struct ShortenedName {
  Text typed;   // the name whole, as typed
  Text folded;  // what the folding made of it, up to a byte it rejected
};

// What FoldPath makes of a path, told without raising, for a report of why an open failed.
struct FoldingAccount {
  // The full path's length with no limit on it; nothing when the drive has no current
  // directory for a relative path, or a rule other than the length rejects the path.
  std::optional<std::size_t> unlimited_length;
  // The typed path's shortened names in order, up to the one a rejection came in; a name that
  // ".." took away again is not among them.
  std::vector<ShortenedName> shortened;
  // The rejection was a "." of the last shortened name: a second one, because the name's
  // ninth byte had begun its extension already.
  bool own_dot_after_ninth_byte = false;
};

FoldingAccount AccountOfFolding(std::string_view path, char current_drive,
                                const CurrentDirectoryLookup& current_directory);

// One directory entry's name folded by the same rules, as a single component; nothing when the
// rules reject it (so such an entry can only be found by its exact bytes).
std::optional<Text> FoldComponent(std::string_view name);

}  // namespace quentix::files
