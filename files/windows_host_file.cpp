#include "files/windows_host_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "files/host_error_kinds.h"
#include "files/host_reason.h"
#include "files/stop_request.h"
#include "files/windows_crash_rescue.h"

namespace quentix::files {
namespace {

// The most one ReadFile or WriteFile call is given; the channels' blocks are far smaller.
constexpr std::size_t kLargestCall = std::numeric_limits<DWORD>::max() / 2;
// A console's read that Ctrl-C ends answers no bytes, and the stop may reach the handler a
// moment later: a stop within this time is what ended the read, not the end of the data.
constexpr DWORD kConsoleStopDelay = 100;  // milliseconds

// What a handle is, for whether its calls may wait and how a read's end is told.
enum class HandleKind { kDisk, kPipe, kConsole, kOther };

HandleKind KindOf(HANDLE handle) {
  if (GetFileType(handle) == FILE_TYPE_DISK) return HandleKind::kDisk;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) return HandleKind::kConsole;
  if (GetFileType(handle) == FILE_TYPE_PIPE) return HandleKind::kPipe;
  return HandleKind::kOther;
}

bool IsOrdinaryFile(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  return GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// What a call made and what it answered.
struct CallResult {
  bool done = false;
  DWORD count = 0;
  DWORD error = ERROR_SUCCESS;
};

class WindowsHostFile final : public HostFile {
 public:
  WindowsHostFile(HANDLE handle, files::HostPath host_path, const HostWaits& waits, WindowsStopPolicy& stop)
      : handle_(handle), host_path_(std::move(host_path)), waits_(waits), stop_(stop), kind_(KindOf(handle)),
        regular_(IsOrdinaryFile(handle)) {
    if (regular_) identity_ = IdentityOfHandle(handle_);
  }
  ~WindowsHostFile() override {
    WithdrawWholeRecords(handle_);
    CloseHandle(handle_);
  }
  WindowsHostFile(const WindowsHostFile&) = delete;
  WindowsHostFile& operator=(const WindowsHostFile&) = delete;

  std::size_t Read(char* bytes, std::size_t size) override {
    const auto read = [&] {
      CallResult result;
      result.done = ReadFile(handle_, bytes, static_cast<DWORD>(std::min(size, kLargestCall)), &result.count, nullptr);
      if (!result.done) result.error = GetLastError();
      return result;
    };
    if (kind_ != HandleKind::kDisk && ReadMayWait() && waits_.before_blocking) waits_.before_blocking();
    const CallResult result = kind_ == HandleKind::kDisk ? read() : stop_.CancellableCall(read);
    if (result.done) {
      if (result.count == 0 && kind_ == HandleKind::kConsole && stop_.StopWithin(kConsoleStopDelay)) {
        throw StopRequest{stop_.Pending()};
      }
      return result.count;
    }
    StopIfAborted(result.error);
    // The writing end of a pipe closed: its data has ended.
    if (result.error == ERROR_BROKEN_PIPE || result.error == ERROR_HANDLE_EOF) return 0;
    RaiseFailure(FailureKind::kPathFileAccessError, HostDetail(static_cast<int>(result.error), host_path_));
  }

  void Write(const char* bytes, std::size_t size, std::size_t& stored) override {
    stored = 0;
    while (stored < size) {
      // What went out is counted in the call, also where a stop ends it right after.
      const auto write = [&] {
        CallResult result;
        result.done = WriteFile(handle_, bytes + stored, static_cast<DWORD>(std::min(size - stored, kLargestCall)),
                                &result.count, nullptr);
        if (!result.done) result.error = GetLastError();
        stored += result.count;
        return result;
      };
      const CallResult result = kind_ == HandleKind::kDisk ? write() : stop_.CancellableCall(write);
      if (!result.done) RaiseWriteFailure(result.error);
      // A write that stores nothing and says nothing: no room is left.
      if (result.count == 0) RaiseFailure(FailureKind::kDiskFull, HostDetail(0, host_path_));
    }
  }

  void Truncate(std::uint64_t length) override {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(length);
    // The file ends where the file pointer is; later writes go on from there.
    if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_)) {
      RaiseWriteFailure(GetLastError());
    }
  }

  void Sync() override {
    if (FlushFileBuffers(handle_)) return;
    const DWORD error = GetLastError();
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_HANDLE) return;  // cannot be flushed
    RaiseWriteFailure(error);
  }

  bool IsRegularFile() const override { return regular_; }
  std::optional<FileIdentity> Identity() const override { return identity_; }
  std::string HostPath() const override { return HostPathText(host_path_); }
  void PublishWholeRecords(std::uint64_t length) override {
    if (regular_) files::PublishWholeRecords(handle_, length);
  }

 private:
  // Whether a read may have to wait for another program: a pipe with nothing in it now, a
  // console (whose read waits for a whole line) or a device.
  bool ReadMayWait() const {
    if (kind_ != HandleKind::kPipe) return true;
    DWORD available = 0;
    // A pipe whose writer has gone answers at once.
    return PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr) && available == 0;
  }

  // A call that was cancelled with a stop pending, whatever the handle: the stop ended it.
  void StopIfAborted(DWORD error) {
    if (error != ERROR_OPERATION_ABORTED) return;
    if (const int stop = stop_.Pending(); stop != 0) throw StopRequest{stop};
  }

  [[noreturn]] void RaiseWriteFailure(DWORD error) {
    StopIfAborted(error);
    RaiseFailure(WriteFailure(static_cast<int>(error)), HostDetail(static_cast<int>(error), host_path_));
  }

  HANDLE handle_;
  files::HostPath host_path_;
  const HostWaits& waits_;
  WindowsStopPolicy& stop_;
  HandleKind kind_;
  bool regular_;
  std::optional<FileIdentity> identity_;
};

}  // namespace

std::unique_ptr<HostFile> MakeWindowsHostFile(HANDLE handle, HostPath host_path, const HostWaits& waits,
                                              WindowsStopPolicy& stop) {
  // Owns the handle until the file object does, so a failed allocation closes it too.
  struct Owner {
    HANDLE handle;
    ~Owner() {
      if (handle != nullptr) CloseHandle(handle);
    }
  } owner{handle};
  auto file = std::make_unique<WindowsHostFile>(handle, std::move(host_path), waits, stop);
  owner.handle = nullptr;
  return file;
}

std::optional<FileIdentity> IdentityOfHandle(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
  if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  // The 128-bit id, unique on every volume (ReFS too) where the host gives it; an id of all
  // zeros is none.
  FILE_ID_INFO id{};
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    static_assert(sizeof id.FileId.Identifier == sizeof low + sizeof high);
    std::memcpy(&low, id.FileId.Identifier, sizeof low);
    std::memcpy(&high, id.FileId.Identifier + sizeof low, sizeof high);
    if (low != 0 || high != 0) return FileIdentity{id.VolumeSerialNumber, low, high};
  }
  return FileIdentity{information.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace quentix::files
