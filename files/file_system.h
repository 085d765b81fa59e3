#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "files/device_name.h"
#include "files/failure.h"
#include "files/path_folding.h"
#include "files/text.h"

namespace quentix::files {

enum class FileMode { kInput, kOutput };

// Names one host file, whatever path it was reached by: device and inode (on Windows the
// volume and the 128-bit file id, whose high half is 0 where the host gives 64 bits).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t inode_high = 0;
  bool operator==(const FileIdentity&) const = default;
};

// One open host file under a channel. Every refusal is raised as a Failure carrying the host's
// error number and the file's host path; a read while a stop signal is pending, and a wait for
// a pipe, terminal or device that a stop signal ends, raise a StopRequest. Destroying it closes
// the file and never raises.
class HostFile {
 public:
  virtual ~HostFile() = default;

  // Reads up to `size` bytes; 0 means the data has ended, as of now: asked again later, a file
  // that grew meanwhile gives more.
  virtual std::size_t Read(char* bytes, std::size_t size) = 0;
  // Writes all `size` bytes, retrying short writes, or raises the refusal that stopped it.
  // `stored` counts the bytes that reached the file, also when it raises.
  virtual void Write(const char* bytes, std::size_t size, std::size_t& stored) = 0;
  // Cuts the file to `length` bytes; later writes go on from there.
  virtual void Truncate(std::uint64_t length) = 0;
  // Makes what was written durable.
  virtual void Sync() = 0;
  // True for an ordinary file, which can be cut and synced; false for a device, pipe or terminal.
  virtual bool IsRegularFile() const = 0;
  // The identity of an ordinary file, to find the same file open under another spelling.
  virtual std::optional<FileIdentity> Identity() const = 0;
  // Where the file is on the host, for reports; empty when the host has no name for it.
  virtual std::string HostPath() const { return {}; }
  // The length up to the end of the last whole record that has reached the file: should the
  // process end at once (a fatal signal, a crash), the file is cut back to it. Only an ordinary
  // file is cut; the others ignore it.
  virtual void PublishWholeRecords(std::uint64_t /*length*/) {}
};

// The host's file services under the channel layer. Host errors become failure kinds here.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The drive a path without a drive letter is on; kNoCurrentDrive when the working directory
  // is on none.
  virtual char CurrentDrive() = 0;
  // The current directory of a drive as DOS reports it: no leading "\", components joined by
  // "\"; the empty text for the root. Nothing when the drive does not exist.
  virtual std::optional<Text> CurrentDirectory(char drive) = 0;

  // The identity of the ordinary file a folded path names now, if there is one.
  virtual std::optional<FileIdentity> IdentifyFile(const FoldedPath& path) = 0;
  // The identity of the ordinary file behind a device, if there is one (a redirected stream).
  virtual std::optional<FileIdentity> IdentifyDevice(DeviceName device, FileMode mode) = 0;

  // Opens the file a folded path names: for input an existing file, for output an existing
  // file (not cut) or a new empty one. Raises the failure kind of a refusal.
  virtual std::unique_ptr<HostFile> OpenFile(const FoldedPath& path, FileMode mode) = 0;
  // Opens a character device. Raises the failure kind of a refusal.
  virtual std::unique_ptr<HostFile> OpenDevice(DeviceName device, FileMode mode) = 0;
};

}  // namespace quentix::files
