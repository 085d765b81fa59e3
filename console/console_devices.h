#pragma once

#include <memory>
#include <optional>

#include "console/console.h"
#include "files/file_system.h"

namespace quentix::console {

// The host's file services with the screen devices in the console's hands: SCRN:, CONS: and
// PIPE: opened for output write through the console, so that a bill on them neither reaches
// the terminal raw nor overtakes the console's own texts. Where the screen is shown, each byte
// lands at the cursor in the current colours by the console's rules for characters; where the
// output is redirected, the console's texts so far go out first and then the block, through
// the host's device. Everything else, identities included, is the host's.
class ConsoleDevices final : public files::FileSystem {
 public:
  ConsoleDevices(files::FileSystem& host, Console& console, bool shows_screen)
      : host_(host), console_(console), shows_screen_(shows_screen) {}

  char CurrentDrive() override { return host_.CurrentDrive(); }
  std::optional<Text> CurrentDirectory(char drive) override {
    return host_.CurrentDirectory(drive);
  }
  std::optional<files::FileIdentity> IdentifyFile(const files::FoldedPath& path) override {
    return host_.IdentifyFile(path);
  }
  std::optional<files::FileIdentity> IdentifyDevice(files::DeviceName device,
                                                    files::FileMode mode) override {
    return host_.IdentifyDevice(device, mode);
  }
  std::unique_ptr<files::HostFile> OpenFile(const files::FoldedPath& path,
                                            files::FileMode mode) override {
    return host_.OpenFile(path, mode);
  }
  std::unique_ptr<files::HostFile> OpenDevice(files::DeviceName device,
                                              files::FileMode mode) override;

 private:
  files::FileSystem& host_;
  Console& console_;
  const bool shows_screen_;
};

}  // namespace quentix::console
