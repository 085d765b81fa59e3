#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "files/file_system.h"

namespace quentix::testing {

// A host on drive C: whose current directory has a name with no DOS form: asking for it raises
// "Bad file name" with the directory's host path, as the Windows host does where the volume
// keeps no short name for it. It has no files.
class UnnamedDirectoryFileSystem final : public files::FileSystem {
 public:
  explicit UnnamedDirectoryFileSystem(std::string host_path) : host_path_(std::move(host_path)) {}

  char CurrentDrive() override { return 'C'; }
  std::optional<Text> CurrentDirectory(char) override { RaiseFailure(FailureKind::kBadFileName, Detail()); }
  std::optional<files::FileIdentity> IdentifyFile(const files::FoldedPath&) override { return std::nullopt; }
  std::optional<files::FileIdentity> IdentifyDevice(files::DeviceName, files::FileMode) override {
    return std::nullopt;
  }
  std::unique_ptr<files::HostFile> OpenFile(const files::FoldedPath&, files::FileMode) override {
    RaiseFailure(FailureKind::kFileNotFound);
  }
  std::unique_ptr<files::HostFile> OpenDevice(files::DeviceName, files::FileMode) override {
    RaiseFailure(FailureKind::kFileNotFound);
  }

  // The failure asking for the current directory raises.
  FailureDetail Detail() const { return {0, host_path_, ""}; }

 private:
  std::string host_path_;
};

}  // namespace quentix::testing
