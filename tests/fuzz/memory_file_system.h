#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "files/failure.h"
#include "files/file_system.h"
#include "files/text.h"

namespace quentix::fuzz {

// A file's bytes; shared by the file system and the channels that have it open.
struct MemoryFile {
  std::string bytes;
  std::uint64_t inode = 0;
  bool written = false;  // opened for output at least once
};

// What one opening for input delivered: the bytes, and how the channel reads them.
struct InputOpening {
  std::string bytes;
  bool disk = true;
  bool looks_past_return = true;
};

// The host files of a fuzz run, all in memory: drive C: only, its current directory
// C:\QUENTIX, a few directories, files keyed by their folded full path, and one input stream
// behind the device names. Reads hand out at most `read_chunk` bytes at a time (a short read,
// as a pipe gives); writes to disk files store until `capacity` bytes are used up (a full disk).
class MemoryFileSystem final : public files::FileSystem {
 public:
  MemoryFileSystem() {
    directories_ = {"C:\\", "C:\\QUENTIX", "C:\\QUENTIX\\EXAMPLES"};
  }

  std::shared_ptr<MemoryFile> AddFile(const Text& full_path, std::string bytes) {
    auto file = std::make_shared<MemoryFile>();
    file->bytes = std::move(bytes);
    file->inode = ++last_inode_;
    files_[HostPath(full_path)] = file;
    return file;
  }
  std::shared_ptr<MemoryFile> Find(const Text& full_path) const {
    auto found = files_.find(HostPath(full_path));
    return found == files_.end() ? nullptr : found->second;
  }

  // A full path as the host compares it: either separator, runs of them as one, none at the
  // end but the root's.
  static Text HostPath(const Text& full_path) {
    Text host;
    for (char byte : full_path) {
      const bool separator = byte == '\\' || byte == '/';
      if (separator && !host.empty() && host.back() == '\\') continue;
      host.push_back(separator ? '\\' : byte);
    }
    if (host.size() > 3 && host.back() == '\\') host.pop_back();
    return host;
  }

  // What the input devices (KYBD:, CONS:, PIPE:) deliver.
  std::string device_input;
  // Everything written to an output device.
  std::string device_output;
  std::size_t read_chunk = files::kBlockSize;
  std::uint64_t capacity = std::numeric_limits<std::uint64_t>::max();
  // The file last opened for output, if it was a disk file.
  std::shared_ptr<MemoryFile> last_output;
  int output_device_opens = 0;
  // Every opening for input, in order.
  std::vector<InputOpening> input_openings;

  char CurrentDrive() override { return 'C'; }
  std::optional<Text> CurrentDirectory(char drive) override {
    if (drive != 'C') return std::nullopt;
    return Text("QUENTIX");
  }

  std::optional<files::FileIdentity> IdentifyFile(const files::FoldedPath& path) override {
    if (auto file = Find(path.full)) return files::FileIdentity{1, file->inode};
    return std::nullopt;
  }
  std::optional<files::FileIdentity> IdentifyDevice(files::DeviceName, files::FileMode) override {
    return std::nullopt;
  }

  std::unique_ptr<files::HostFile> OpenFile(const files::FoldedPath& path,
                                            files::FileMode mode) override {
    const Text full = HostPath(path.full);
    if (directories_.count(full) != 0) {
      RaiseFailure(mode == files::FileMode::kInput ? FailureKind::kFileNotFound
                                                   : FailureKind::kPathFileAccessError);
    }
    const std::size_t last = full.find_last_of('\\');
    if (last == Text::npos || directories_.count(HostPath(full.substr(0, last + 1))) == 0) {
      RaiseFailure(FailureKind::kPathNotFound);
    }
    std::shared_ptr<MemoryFile> file = Find(full);
    if (!file) {
      if (mode == files::FileMode::kInput) RaiseFailure(FailureKind::kFileNotFound);
      file = AddFile(full, {});
    }
    if (mode == files::FileMode::kOutput) {
      file->written = true;
      last_output = file;
    } else {
      input_openings.push_back({file->bytes, true, true});
    }
    return std::make_unique<Handle>(*this, file, nullptr);
  }

  std::unique_ptr<files::HostFile> OpenDevice(files::DeviceName device,
                                              files::FileMode mode) override {
    if (mode == files::FileMode::kInput) {
      input_openings.push_back({device_input, false, device == files::DeviceName::kPipe});
      return std::make_unique<Handle>(*this, nullptr, &device_input);
    }
    ++output_device_opens;
    return std::make_unique<Handle>(*this, nullptr, &device_output);
  }

 private:
  // An open file or device: input reads from the start, output writes at its end.
  class Handle final : public files::HostFile {
   public:
    Handle(MemoryFileSystem& owner, std::shared_ptr<MemoryFile> file, std::string* device)
        : owner_(owner), file_(std::move(file)), device_(device) {}

    std::size_t Read(char* bytes, std::size_t size) override {
      const std::string& data = file_ ? file_->bytes : *device_;
      if (position_ >= data.size()) return 0;
      const std::size_t count =
          std::min({size, data.size() - position_, std::max<std::size_t>(owner_.read_chunk, 1)});
      std::copy_n(data.data() + position_, count, bytes);
      position_ += count;
      return count;
    }

    std::size_t ReadAt(std::uint64_t offset, char* bytes, std::size_t size) override {
      const std::string& data = file_ ? file_->bytes : *device_;
      if (offset >= data.size()) return 0;
      const std::size_t start = static_cast<std::size_t>(offset);
      const std::size_t count =
          std::min({size, data.size() - start, std::max<std::size_t>(owner_.read_chunk, 1)});
      std::copy_n(data.data() + start, count, bytes);
      return count;
    }

    files::WriteResult Write(const char* bytes, std::size_t size) override {
      if (!file_) {
        device_->append(bytes, size);  // a device takes everything
        return {size, std::nullopt};
      }
      std::string& data = file_->bytes;
      const std::uint64_t room = owner_.capacity - std::min(owner_.capacity, owner_.used_);
      const std::size_t stored = static_cast<std::size_t>(std::min<std::uint64_t>(size, room));
      data.append(bytes, stored);
      owner_.used_ += stored;
      if (stored < size) return {stored, FailureKind::kDiskFull};
      return {stored, std::nullopt};
    }

    std::optional<FailureKind> Truncate(std::uint64_t length) override {
      if (!file_) return std::nullopt;
      if (length < file_->bytes.size()) {
        owner_.used_ -= std::min<std::uint64_t>(owner_.used_, file_->bytes.size() - length);
      }
      file_->bytes.resize(static_cast<std::size_t>(length));
      return std::nullopt;
    }

    std::optional<FailureKind> Sync() override { return std::nullopt; }
    bool IsRegularFile() const override { return file_ != nullptr; }
    std::optional<files::FileIdentity> Identity() const override {
      if (!file_) return std::nullopt;
      return files::FileIdentity{1, file_->inode};
    }

   private:
    MemoryFileSystem& owner_;
    std::shared_ptr<MemoryFile> file_;
    std::string* device_;
    std::size_t position_ = 0;
  };

  std::set<Text> directories_;
  std::map<Text, std::shared_ptr<MemoryFile>> files_;
  std::uint64_t used_ = 0;
  std::uint64_t last_inode_ = 0;
};

}  // namespace quentix::fuzz
