#include "console/console_devices.h"

#include <string>
#include <string_view>
#include <utility>

#include "files/stop_request.h"

namespace quentix::console {
namespace {

// The devices that stand for the user's screen when written.
bool IsScreenDevice(files::DeviceName device) {
  return device == files::DeviceName::kScreen || device == files::DeviceName::kConsole ||
         device == files::DeviceName::kPipe;
}

// A device channel whose blocks go through the console. The host's own device stays open
// beneath it, for redirected output and for what the channel layer asks of a device.
class ConsoleDeviceFile final : public files::HostFile {
 public:
  ConsoleDeviceFile(std::unique_ptr<files::HostFile> host, Console& console, bool shows_screen)
      : host_(std::move(host)), console_(console), shows_screen_(shows_screen) {}

  std::size_t Read(char* bytes, std::size_t size) override { return host_->Read(bytes, size); }

  void Write(const char* bytes, std::size_t size, std::size_t& stored) override {
    if (!shows_screen_) {
      // The texts the console wrote before this block come before it.
      console_.Present();
      host_->Write(bytes, size, stored);
      return;
    }
    try {
      console_.PutBytes(std::string_view(bytes, size));
    } catch (const files::StopRequest&) {
      // The block is on the screen; a stop cut only the showing of it, and the run ends at
      // its next step.
    }
    stored = size;
  }

  void Truncate(std::uint64_t length) override { host_->Truncate(length); }
  void Sync() override { host_->Sync(); }
  bool IsRegularFile() const override { return host_->IsRegularFile(); }
  std::optional<files::FileIdentity> Identity() const override { return host_->Identity(); }
  std::string HostPath() const override { return host_->HostPath(); }
  void PublishWholeRecords(std::uint64_t length) override { host_->PublishWholeRecords(length); }

 private:
  std::unique_ptr<files::HostFile> host_;
  Console& console_;
  const bool shows_screen_;
};

}  // namespace

std::unique_ptr<files::HostFile> ConsoleDevices::OpenDevice(files::DeviceName device,
                                                            files::FileMode mode) {
  std::unique_ptr<files::HostFile> host = host_.OpenDevice(device, mode);
  if (mode != files::FileMode::kOutput || !IsScreenDevice(device)) return host;
  return std::make_unique<ConsoleDeviceFile>(std::move(host), console_, shows_screen_);
}

}  // namespace quentix::console
