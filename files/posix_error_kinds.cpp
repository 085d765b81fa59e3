/*
 * Turns host error numbers into failure kinds, where the same number can mean different things
 * depending on the operation and the mode. Each switch ends in a default, so an unlisted number
 * still gets a kind.
 */
#include <cerrno>

#include "files/host_error_kinds.h"

namespace quentix::files {

FailureKind WriteFailure(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureKind::kDiskFull;
    default:
      return FailureKind::kPathFileAccessError;
  }
}

namespace {

FailureKind InputOpenFailure(int error) {
  switch (error) {
    case ENOTDIR:
      return FailureKind::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return FailureKind::kPathFileAccessError;
    case EBUSY:
    case EWOULDBLOCK:
      return FailureKind::kPermissionDenied;
    // ENOENT lands here, along with EMFILE and ENFILE, which an output open reports as too many
    // files.
    default:
      return FailureKind::kFileNotFound;
  }
}

FailureKind OutputOpenFailure(int error) {
  switch (error) {
    // An output open creates a missing file, so ENOENT points to a missing directory on the way.
    case ENOENT:
    case ENOTDIR:
      return FailureKind::kPathNotFound;
    case EMFILE:
    case ENFILE:
    case ENOSPC:
    case EDQUOT:
      return FailureKind::kTooManyFiles;
    case EBUSY:
    // OpenPath also passes this number when another process holds the file's lock.
    case EWOULDBLOCK:
      return FailureKind::kPermissionDenied;
    default:
      return FailureKind::kPathFileAccessError;
  }
}

}  // namespace

FailureKind OpenFailure(int error, FileMode mode) {
  return mode == FileMode::kInput ? InputOpenFailure(error) : OutputOpenFailure(error);
}

FailureKind DeviceOpenFailure(int error, FileMode mode) {
  switch (error) {
    case EBADF:  // the standard stream is closed
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return FailureKind::kDeviceUnavailable;
    case EACCES:
    case EPERM:
      return FailureKind::kPathFileAccessError;
    case EBUSY:
      return FailureKind::kPermissionDenied;
    case EMFILE:
    case ENFILE:
      // For input this equals the default; only output tells exhausted descriptors apart.
      return mode == FileMode::kOutput ? FailureKind::kTooManyFiles : FailureKind::kFileNotFound;
    default:
      return mode == FileMode::kOutput ? FailureKind::kPathFileAccessError : FailureKind::kFileNotFound;
  }
}

}  // namespace quentix::files
