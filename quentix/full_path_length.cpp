#include "quentix/full_path_length.h"

#include <vector>

#include "files/text.h"

namespace quentix {
namespace {

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }

char Upper(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte; }

// The names of a path between its separators, an empty one for each doubled or closing separator.
std::vector<std::string_view> Names(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = path.find_first_of("\\/", begin);
    names.push_back(path.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    if (end == std::string_view::npos) return names;
    begin = end + 1;
  }
}

}  // namespace

std::optional<std::size_t> FullPathLength(std::string_view typed, char current_drive,
                                          const files::CurrentDirectoryLookup& current_directory) {
  char drive = current_drive;
  std::string_view rest = typed;
  if (typed.size() >= 2 && typed[1] == ':') {
    drive = Upper(typed[0]);
    rest = typed.substr(2);
  }
  // The full path is the drive, ":" and a separator before each of these names.
  std::vector<std::size_t> lengths;
  if (rest.empty() || !IsSeparator(rest.front())) {
    const std::optional<Text> directory = current_directory(drive);
    if (!directory) return std::nullopt;
    // The current directory's names stand as the host reports them, not folded.
    if (!directory->empty()) {
      for (std::string_view name : Names(*directory)) {
        if (!name.empty()) lengths.push_back(name.size());
      }
    }
  } else {
    rest.remove_prefix(1);  // the root's separator
  }
  for (std::string_view name : Names(rest)) {
    if (name == ".") continue;
    if (name == "..") {
      if (lengths.empty()) return std::nullopt;  // ".." at the root
      lengths.pop_back();
      continue;
    }
    if (name.empty()) {
      lengths.push_back(0);
      continue;
    }
    const std::optional<Text> folded = files::FoldComponent(name);
    if (!folded) return std::nullopt;
    lengths.push_back(folded->size());
  }
  std::size_t length = 2;
  for (std::size_t name : lengths) length += 1 + name;
  return lengths.empty() ? 3 : length;
}

}  // namespace quentix
