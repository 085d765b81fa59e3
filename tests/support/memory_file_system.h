#pragma once

// The host's file services in memory, for the file layer's tests and the fuzz targets (header
// only, and without GoogleTest, so the fuzz build can use it).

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

namespace quentix::testing {

// One file's bytes and what was done to them; shared by the file system and the channels that
// have the file open, so a test may let it grow or look at it while it is open.
struct MemoryFile {
  std::string bytes;
  std::uint64_t inode = 0;
  // False for a device node on the disk (such as /dev/null): never cut or synced.
  bool regular = true;
  bool read = false;     // opened for input at least once
  bool written = false;  // opened for output at least once
  // A read that would deliver the byte at this offset is refused, as a bad sector would be.
  std::optional<std::uint64_t> refuse_read_at;
  // Where each read began, in order.
  std::vector<std::uint64_t> read_offsets;
};

// What one opening for input delivered: the bytes, and how the channel reads them.
struct InputOpening {
  std::string bytes;
  bool disk = true;
  bool looks_past_return = true;
};

// Drive C: only, its current directory C:\QUENTIX, a few directories, files keyed by their
// folded full path, and one input stream and one output stream behind the device names.
class MemoryFileSystem final : public files::FileSystem {
 public:
  MemoryFileSystem() : directories_{"C:\\", "C:\\QUENTIX", "C:\\QUENTIX\\EXAMPLES"} {}

  std::shared_ptr<MemoryFile> AddFile(const Text& full_path, std::string bytes, bool regular = true) {
    auto file = std::make_shared<MemoryFile>();
    file->bytes = std::move(bytes);
    file->inode = ++last_inode_;
    file->regular = regular;
    files_[HostPath(full_path)] = file;
    return file;
  }
  void AddDirectory(const Text& full_path) { directories_.insert(HostPath(full_path)); }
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

  // Reads give at most this many bytes, as a pipe's short reads do.
  std::size_t read_chunk = std::numeric_limits<std::size_t>::max();
  // What the files written may hold in all; a write beyond it stores what fits and fails as a
  // full disk.
  std::uint64_t capacity = std::numeric_limits<std::uint64_t>::max();
  // Every write to a disk file, and every sync, is refused with these when set.
  std::optional<FailureKind> write_failure;
  std::optional<FailureKind> sync_failure;
  // What the input devices (KYBD:, CONS:, PIPE:) deliver, and everything written to a device.
  std::string device_input;
  std::string device_output;

  // With `log_calls` set, each write, cut, sync and close as "write BILL 512", "cut BILL 0",
  // "sync BILL", "close BILL" (a disk file by its last component, a device by its name).
  bool log_calls = false;
  std::vector<std::string> calls;
  // The file last opened for output, if it was a disk file; how often a device was.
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
    if (auto file = Find(path.full); file && file->regular) return files::FileIdentity{1, file->inode};
    return std::nullopt;
  }
  std::optional<files::FileIdentity> IdentifyDevice(files::DeviceName, files::FileMode) override {
    return std::nullopt;
  }

  std::unique_ptr<files::HostFile> OpenFile(const files::FoldedPath& path, files::FileMode mode) override {
    const Text full = HostPath(path.full);
    if (directories_.count(full) != 0) {
      RaiseFailure(mode == files::FileMode::kInput ? FailureKind::kFileNotFound : FailureKind::kPathFileAccessError);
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
      file->read = true;
      input_openings.push_back({file->bytes, true, true});
    }
    return std::make_unique<Handle>(*this, file, nullptr, full.substr(last + 1));
  }

  std::unique_ptr<files::HostFile> OpenDevice(files::DeviceName device, files::FileMode mode) override {
    if (mode == files::FileMode::kInput) {
      input_openings.push_back({device_input, false, device == files::DeviceName::kPipe});
      return std::make_unique<Handle>(*this, nullptr, &device_input, files::DeviceText(device));
    }
    ++output_device_opens;
    return std::make_unique<Handle>(*this, nullptr, &device_output, files::DeviceText(device));
  }

 private:
  // An open file or device: input reads on from the start, output writes at its end.
  class Handle final : public files::HostFile {
   public:
    Handle(MemoryFileSystem& owner, std::shared_ptr<MemoryFile> file, std::string* device, Text name)
        : owner_(owner), file_(std::move(file)), device_(device), name_(std::move(name)) {}
    ~Handle() override { owner_.Log("close " + name_); }

    std::size_t Read(char* bytes, std::size_t size) override {
      const std::string& data = file_ ? file_->bytes : *device_;
      if (file_) file_->read_offsets.push_back(position_);
      if (position_ >= data.size()) return 0;
      const std::size_t count = std::min({size, data.size() - position_, std::max<std::size_t>(owner_.read_chunk, 1)});
      if (file_ && file_->refuse_read_at && *file_->refuse_read_at >= position_ &&
          *file_->refuse_read_at < position_ + count) {
        RaiseFailure(FailureKind::kPathFileAccessError, {5, name_, {}});  // EIO
      }
      std::copy_n(data.data() + position_, count, bytes);
      position_ += count;
      return count;
    }

    void Write(const char* bytes, std::size_t size, std::size_t& stored) override {
      owner_.Log("write " + name_ + " " + std::to_string(size));
      stored = 0;
      if (!file_) {
        device_->append(bytes, size);  // a device takes everything
        stored = size;
        return;
      }
      if (owner_.write_failure) RaiseFailure(*owner_.write_failure, {13, name_, {}});  // EACCES
      const std::uint64_t room = owner_.capacity - std::min(owner_.capacity, owner_.used_);
      stored = static_cast<std::size_t>(std::min<std::uint64_t>(size, room));
      file_->bytes.append(bytes, stored);
      owner_.used_ += stored;
      if (stored < size) RaiseFailure(FailureKind::kDiskFull, {28, name_, {}});  // ENOSPC
    }

    void Truncate(std::uint64_t length) override {
      owner_.Log("cut " + name_ + " " + std::to_string(length));
      if (!file_) return;
      if (length < file_->bytes.size()) {
        owner_.used_ -= std::min<std::uint64_t>(owner_.used_, file_->bytes.size() - length);
      }
      file_->bytes.resize(static_cast<std::size_t>(length));
    }

    void Sync() override {
      owner_.Log("sync " + name_);
      if (owner_.sync_failure) RaiseFailure(*owner_.sync_failure, {5, name_, {}});
    }

    bool IsRegularFile() const override { return file_ != nullptr && file_->regular; }
    std::optional<files::FileIdentity> Identity() const override {
      if (!IsRegularFile()) return std::nullopt;
      return files::FileIdentity{1, file_->inode};
    }
    std::string HostPath() const override { return name_; }

   private:
    MemoryFileSystem& owner_;
    std::shared_ptr<MemoryFile> file_;
    std::string* device_;
    Text name_;
    std::size_t position_ = 0;
  };

  void Log(std::string call) {
    if (log_calls) calls.push_back(std::move(call));
  }

  std::set<Text> directories_;
  std::map<Text, std::shared_ptr<MemoryFile>> files_;
  std::uint64_t used_ = 0;
  std::uint64_t last_inode_ = 0;
};

}  // namespace quentix::testing
