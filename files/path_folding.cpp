#include "files/path_folding.h"

#include <string_view>

#include "files/failure.h"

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

char Upper(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte; }

// Builds a full path byte by byte under the folding rules; every step answers false when the
// path is rejected.
class Folder {
 public:
  // Appends a byte to both forms, or refuses it when the full path would grow past the limit.
  bool Put(char typed_byte) {
    if (full_.size() >= kMaxFullPath) return false;
    full_.push_back(Upper(typed_byte));
    typed_.push_back(typed_byte);
    return true;
  }

  // Appends bytes that are not folded (drive, current directory).
  bool PutUnfolded(std::string_view bytes) {
    if (full_.size() + bytes.size() > kMaxFullPath) return false;
    full_.append(bytes);
    typed_.append(bytes);
    return true;
  }

  bool Byte(char byte) {
    if (IsSeparator(byte)) {
      if (component_.dots != 0) return CloseDotComponent();
      component_ = Component{};
      return Put(byte);
    }
    if (IsRejected(byte)) return false;
    if (byte == '.') return Dot();
    if (component_.dots != 0) return false;  // "." or ".." followed by another byte
    component_.empty = false;
    if (byte == '*' || byte == '?') component_.wildcard = true;
    if (!component_.has_dot) {
      if (component_.name < kNameBytes) {
        ++component_.name;
        return Put(byte);
      }
      // A ninth name byte starts the extension.
      component_.has_dot = true;
      if (!Put('.')) return false;
    }
    if (component_.extension < kExtensionBytes) {
      ++component_.extension;
      return Put(byte);
    }
    // Dropped, but it still counts towards the limit as it is read.
    return full_.size() + 1 <= kMaxFullPath;
  }

  // The end of the path: a last "." or ".." is taken as closed by a separator.
  bool Finish() {
    if (component_.dots != 0) return CloseDotComponent();
    return !component_.wildcard;
  }

  FoldedPath Result() && { return FoldedPath{std::move(full_), std::move(typed_)}; }

 private:
  struct Component {
    bool empty = true;
    int dots = 0;  // 1 for a component ".", 2 for ".."
    bool has_dot = false;
    std::size_t name = 0;
    std::size_t extension = 0;
    bool wildcard = false;
  };

  bool Dot() {
    if (component_.empty) {
      component_.empty = false;
      component_.dots = 1;
      return Put('.');
    }
    if (component_.dots == 1) {
      component_.dots = 2;
      return Put('.');
    }
    if (component_.dots == 2 || component_.has_dot) return false;  // "..." or a second "."
    component_.has_dot = true;
    return Put('.');
  }

  // Removes a "." with its separator, or a ".." with the component before it.
  bool CloseDotComponent() {
    const std::size_t dots = static_cast<std::size_t>(component_.dots);
    component_ = Component{};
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
  }

  Text full_;
  Text typed_;
  Component component_;
};

bool FoldInto(Folder& folder, std::string_view bytes) {
  for (char byte : bytes) {
    if (!folder.Byte(byte)) return false;
  }
  return folder.Finish();
}

}  // namespace

FoldedPath FoldPath(std::string_view path, char current_drive,
                    const CurrentDirectoryLookup& current_directory) {
  char drive = current_drive;
  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':') {
    drive = Upper(path[0]);
    rest = path.substr(2);
  }
  Folder folder;
  const char drive_text[] = {drive, ':'};
  folder.PutUnfolded(std::string_view(drive_text, 2));
  if (rest.empty() || !IsSeparator(rest.front())) {
    std::optional<Text> directory = current_directory(drive);
    if (!directory) RaiseFailure(FailureKind::kDeviceUnavailable);
    Text prefix = "\\" + *directory;
    if (prefix.back() != '\\') prefix.push_back('\\');
    if (!folder.PutUnfolded(prefix)) RaiseFailure(FailureKind::kBadFileName);
  }
  if (!FoldInto(folder, rest)) RaiseFailure(FailureKind::kBadFileName);
  return std::move(folder).Result();
}

std::optional<Text> FoldComponent(std::string_view name) {
  if (name.find_first_of("\\/") != std::string_view::npos) return std::nullopt;
  Folder folder;
  folder.PutUnfolded("C:\\");
  if (!FoldInto(folder, name)) return std::nullopt;
  Text full = std::move(folder).Result().full;
  if (full.size() == kRootSeparator + 1) return std::nullopt;  // "." names no entry
  return full.substr(kRootSeparator + 1);
}

}  // namespace quentix::files
