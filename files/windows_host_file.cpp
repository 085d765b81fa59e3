#include "files/windows_host_file.h"

#include <limits>
#include <utility>

#include "files/host_error_kinds.h"
#include "files/host_reason.h"
#include "files/stop_policy.h"
#include "files/stop_request.h"

namespace quentix::files {
namespace {

// The most one ReadFile or WriteFile call is given; the channels' blocks are far smaller.
constexpr std::size_t kLargestCall = std::numeric_limits<DWORD>::max() / 2;

bool IsDiskFile(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  return GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

class WindowsHostFile final : public HostFile {
 public:
  WindowsHostFile(HANDLE handle, files::HostPath host_path)
      : handle_(handle), host_path_(std::move(host_path)), regular_(IsDiskFile(handle)) {
    if (regular_) identity_ = IdentityOfHandle(handle_);
  }
  ~WindowsHostFile() override { CloseHandle(handle_); }
  WindowsHostFile(const WindowsHostFile&) = delete;
  WindowsHostFile& operator=(const WindowsHostFile&) = delete;

  std::size_t Read(char* bytes, std::size_t size) override {
    StopIfAsked();
    DWORD count = 0;
    const bool read = ReadFile(handle_, bytes, static_cast<DWORD>(std::min(size, kLargestCall)), &count, nullptr);
    const DWORD error = read ? ERROR_SUCCESS : GetLastError();
    // A cancelled read fails with ERROR_OPERATION_ABORTED; a console's read that Ctrl-C ends
    // may instead answer no bytes. Either way the stop ends it, not the data.
    StopIfAsked();
    if (read) return count;
    // The writing end of a pipe closed: its data has ended.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    RaiseFailure(FailureKind::kPathFileAccessError, HostDetail(static_cast<int>(error), host_path_));
  }

  void Write(const char* bytes, std::size_t size, std::size_t& stored) override {
    stored = 0;
    while (stored < size) {
      StopIfAsked();
      DWORD count = 0;
      if (!WriteFile(handle_, bytes + stored, static_cast<DWORD>(std::min(size - stored, kLargestCall)), &count,
                     nullptr)) {
        const DWORD error = GetLastError();
        StopIfAsked();  // a pipe that took nothing for long, its write cancelled by the stop
        RaiseFailure(WriteFailure(static_cast<int>(error)), HostDetail(static_cast<int>(error), host_path_));
      }
      // A write that stores nothing and says nothing: no room is left.
      if (count == 0) RaiseFailure(FailureKind::kDiskFull, HostDetail(0, host_path_));
      stored += count;
    }
  }

  void Truncate(std::uint64_t length) override {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(length);
    // The file ends where the file pointer is; later writes go on from there.
    if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_)) {
      const DWORD error = GetLastError();
      RaiseFailure(WriteFailure(static_cast<int>(error)), HostDetail(static_cast<int>(error), host_path_));
    }
  }

  void Sync() override {
    if (FlushFileBuffers(handle_)) return;
    const DWORD error = GetLastError();
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_HANDLE) return;  // cannot be flushed
    RaiseFailure(WriteFailure(static_cast<int>(error)), HostDetail(static_cast<int>(error), host_path_));
  }

  bool IsRegularFile() const override { return regular_; }
  std::optional<FileIdentity> Identity() const override { return identity_; }
  std::string HostPath() const override { return HostPathText(host_path_); }

 private:
  // A disk file never keeps a call waiting, so only the others end on a stop, as on POSIX.
  void StopIfAsked() const {
    if (regular_) return;
    if (const int signal = PendingStop(); signal != 0) throw StopRequest{signal};
  }

  HANDLE handle_;
  files::HostPath host_path_;
  bool regular_;
  std::optional<FileIdentity> identity_;
};

}  // namespace

std::unique_ptr<HostFile> MakeWindowsHostFile(HANDLE handle, HostPath host_path) {
  // Owns the handle until the file object does, so a failed allocation closes it too.
  struct Owner {
    HANDLE handle;
    ~Owner() {
      if (handle != nullptr) CloseHandle(handle);
    }
  } owner{handle};
  auto file = std::make_unique<WindowsHostFile>(handle, std::move(host_path));
  owner.handle = nullptr;
  return file;
}

std::optional<FileIdentity> IdentityOfHandle(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
  if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace quentix::files
