#pragma once

namespace quentix::files {

enum class FileMode { kInput, kOutput };

// The host's file services under the channel layer.
// PROVISIONAL interface, to be completed by the file layer's implementation.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
};

}  // namespace quentix::files
