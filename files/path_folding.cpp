#include "files/path_folding.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "files/failure.h"
#include "files/upper_case.h"

namespace quentix::files {
namespace {

constexpr std::size_t kNameBytes = 8;
constexpr std::size_t kExtensionBytes = 3;
// A full path always begins with the drive, ":" and the root separator.
constexpr std::size_t kRootSeparator = 2;
constexpr std::string_view kRejectedBytes = "\"+,:;<=>[]|";

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }

bool IsRejected(char byte) {
  return static_cast<unsigned char>(byte) < 32 || kRejectedBytes.find(byte) != std::string_view::npos;
}

// A shortened name with where it begins in the full path, so that ".." can take it away.
struct NotedName {
  std::size_t full_start;
  ShortenedName name;
};

// Builds a full path byte by byte under the folding rules. It sets no limit on the length: it
// keeps the longest the path has been instead (a byte the extension rule drops counts as it is
// read), for the caller to hold against the limit. Where asked, it notes the shortened names.
class Folder {
 public:
  explicit Folder(std::vector<NotedName>* shortened = nullptr) : shortened_(shortened) {}

  // Appends bytes that are not folded (drive, current directory).
  void PutUnfolded(std::string_view bytes) {
    full_.append(bytes);
    typed_.append(bytes);
    Grew(full_.size());
  }

  // Folds typed bytes after what is there; false when a rule other than the length rejects them.
  bool Fold(std::string_view bytes) {
    bytes_ = bytes;
    component_ = Component{full_.size(), 0};
    for (at_ = 0; at_ < bytes.size(); ++at_) {
      if (!Byte(bytes[at_])) {
        NoteIfShortened();
        return false;
      }
    }
    return Finish();
  }

  // The longest the full path has been while it was built.
  std::size_t peak() const { return peak_; }
  bool own_dot_after_ninth_byte() const { return own_dot_after_ninth_byte_; }
  std::size_t size() const { return full_.size(); }

  FoldedPath Result() && { return FoldedPath{std::move(full_), std::move(typed_)}; }

 private:
  struct Component {
    std::size_t full_start = 0;   // where it begins in the full path
    std::size_t typed_start = 0;  // and in the typed bytes
    bool empty = true;
    int dots = 0;  // 1 for a component ".", 2 for ".."
    bool has_dot = false;
    bool ninth_byte_dot = false;  // the ninth name byte began the extension
    bool dropped = false;         // extension bytes past the third were dropped
    std::size_t name = 0;
    std::size_t extension = 0;
    bool wildcard = false;
  };

  void Grew(std::size_t length) { peak_ = std::max(peak_, length); }

  void Put(char typed_byte) {
    full_.push_back(Upper(typed_byte));
    typed_.push_back(typed_byte);
    Grew(full_.size());
  }

  bool Byte(char byte) {
    if (IsSeparator(byte)) {
      if (component_.dots != 0) {
        if (!CloseDotComponent()) return false;
      } else {
        NoteIfShortened();
        Put(byte);
      }
      component_ = Component{full_.size(), at_ + 1};
      return true;
    }
    if (IsRejected(byte)) return false;
    if (byte == '.') return Dot();
    if (component_.dots != 0) return false;  // "." or ".." followed by another byte
    component_.empty = false;
    if (byte == '*' || byte == '?') component_.wildcard = true;
    if (!component_.has_dot) {
      if (component_.name < kNameBytes) {
        ++component_.name;
        Put(byte);
        return true;
      }
      // A ninth name byte starts the extension.
      component_.has_dot = true;
      component_.ninth_byte_dot = true;
      Put('.');
    }
    if (component_.extension < kExtensionBytes) {
      ++component_.extension;
      Put(byte);
      return true;
    }
    // Dropped, but it still counts towards the limit as it is read.
    component_.dropped = true;
    Grew(full_.size() + 1);
    return true;
  }

  // The end of the path: a last "." or ".." is taken as closed by a separator.
  bool Finish() {
    if (component_.dots != 0) return CloseDotComponent();
    NoteIfShortened();
    return !component_.wildcard;
  }

  bool Dot() {
    if (component_.empty) {
      component_.empty = false;
      component_.dots = 1;
      Put('.');
      return true;
    }
    if (component_.dots == 1) {
      component_.dots = 2;
      Put('.');
      return true;
    }
    if (component_.dots == 2) return false;  // "..."
    if (component_.has_dot) {
      own_dot_after_ninth_byte_ = component_.ninth_byte_dot;
      return false;  // a second "."
    }
    component_.has_dot = true;
    Put('.');
    return true;
  }

  // Removes a "." with its separator, or a ".." with the component before it.
  bool CloseDotComponent() {
    const std::size_t dots = static_cast<std::size_t>(component_.dots);
    const std::size_t separator = full_.size() - dots - 1;
    if (dots == 1) {
      Truncate(separator + 1);
      return true;
    }
    if (separator <= kRootSeparator) return false;  // ".." at the root
    Truncate(full_.find_last_of("\\/", separator - 1) + 1);
    return true;
  }

  void Truncate(std::size_t length) {
    full_.resize(length);
    typed_.resize(length);
    if (shortened_ != nullptr) {
      std::erase_if(*shortened_, [length](const NotedName& noted) { return noted.full_start >= length; });
    }
  }

  // Notes the current component, up to where the folding is, when the eight-and-three rule
  // changed it.
  void NoteIfShortened() {
    if (shortened_ == nullptr || !(component_.ninth_byte_dot || component_.dropped)) return;
    const std::size_t end = bytes_.find_first_of("\\/", component_.typed_start);
    shortened_->push_back(NotedName{
        component_.full_start,
        ShortenedName{Text(bytes_.substr(component_.typed_start, end - component_.typed_start)),
                      full_.substr(component_.full_start)}});
  }

  Text full_;
  Text typed_;
  std::size_t peak_ = 0;
  std::vector<NotedName>* shortened_;
  bool own_dot_after_ninth_byte_ = false;
  std::string_view bytes_;
  std::size_t at_ = 0;
  Component component_;
};

// Where a path's own part begins: after a drive it names, if any.
struct PathStart {
  char drive;
  std::string_view rest;
  bool relative;
  // The path has no drive of its own and there is no current drive for it.
  bool no_drive;
};

PathStart StartOf(std::string_view path, char current_drive) {
  PathStart start{current_drive, path, false, current_drive == kNoCurrentDrive};
  if (path.size() >= 2 && path[1] == ':') {
    start.drive = Upper(path[0]);
    start.rest = path.substr(2);
    start.no_drive = false;
  }
  start.relative = start.rest.empty() || !IsSeparator(start.rest.front());
  return start;
}

// The drive and, for a relative path, its current directory, as the full path begins.
void PutStart(Folder& folder, const PathStart& start, const std::optional<Text>& directory) {
  const char drive_text[] = {start.drive, ':'};
  folder.PutUnfolded(std::string_view(drive_text, 2));
  if (!start.relative) return;
  // Piece by piece: GCC 12 at -O3 warns (-Wrestrict) on a sum of a literal and a temporary.
  folder.PutUnfolded("\\");
  if (directory && !directory->empty()) {
    folder.PutUnfolded(*directory);
    if (directory->back() != '\\') folder.PutUnfolded("\\");
  }
}

}  // namespace

FoldedPath FoldPath(std::string_view path, char current_drive,
                    const CurrentDirectoryLookup& current_directory) {
  const PathStart start = StartOf(path, current_drive);
  // As a drive that does not exist: found before the name is looked at.
  if (start.no_drive) RaiseFailure(FailureKind::kDeviceUnavailable);
  std::optional<Text> directory;
  if (start.relative) {
    directory = current_directory(start.drive);
    if (!directory) RaiseFailure(FailureKind::kDeviceUnavailable);
  }
  Folder folder;
  PutStart(folder, start, directory);
  if (!folder.Fold(start.rest) || folder.peak() > kMaxFullPath) RaiseFailure(FailureKind::kBadFileName);
  return std::move(folder).Result();
}

FoldingAccount AccountOfFolding(std::string_view path, char current_drive,
                                const CurrentDirectoryLookup& current_directory) {
  const PathStart start = StartOf(path, current_drive);
  std::optional<Text> directory;
  if (start.relative && !start.no_drive) directory = current_directory(start.drive);
  // Without a current directory the names are still folded, from the root.
  std::vector<NotedName> noted;
  Folder folder(&noted);
  PutStart(folder, start, directory);
  const bool accepted = folder.Fold(start.rest);

  FoldingAccount account;
  if (accepted && !start.no_drive && (directory || !start.relative)) account.unlimited_length = folder.size();
  for (NotedName& name : noted) account.shortened.push_back(std::move(name.name));
  account.own_dot_after_ninth_byte = !accepted && folder.own_dot_after_ninth_byte();
  return account;
}

std::optional<Text> FoldComponent(std::string_view name) {
  if (name.find_first_of("\\/") != std::string_view::npos) return std::nullopt;
  Folder folder;
  folder.PutUnfolded("C:\\");
  if (!folder.Fold(name) || folder.peak() > kMaxFullPath) return std::nullopt;
  Text full = std::move(folder).Result().full;
  if (full.size() == kRootSeparator + 1) return std::nullopt;  // "." names no entry
  return full.substr(kRootSeparator + 1);
}

}  // namespace quentix::files
