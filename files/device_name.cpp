/*
 * Matches the start of a path against a table of five-byte device names, and turns a device back
 * into its name from the same table, so the two directions agree.
 */
#include "files/device_name.h"

#include <array>

#include "files/upper_case.h"

namespace quentix::files {
namespace {

struct DeviceEntry {
  DeviceName device;
  std::string_view name;
};

constexpr std::array kDevices = {
    DeviceEntry{DeviceName::kKeyboard, "KYBD:"}, DeviceEntry{DeviceName::kScreen, "SCRN:"},
    DeviceEntry{DeviceName::kConsole, "CONS:"},  DeviceEntry{DeviceName::kCom1, "COM1:"},
    DeviceEntry{DeviceName::kCom2, "COM2:"},     DeviceEntry{DeviceName::kLpt1, "LPT1:"},
    DeviceEntry{DeviceName::kLpt2, "LPT2:"},     DeviceEntry{DeviceName::kLpt3, "LPT3:"},
    DeviceEntry{DeviceName::kPipe, "PIPE:"},
};

}  // namespace

std::optional<DeviceName> DeviceNameOf(std::string_view path) {
  // The size test comes first, so path[4] and the four bytes compared below exist. "COM1" without
  // the colon is no device, while "com1:9600" gives kCom1.
  if (path.size() < 5 || path[4] != ':') return std::nullopt;
  for (const DeviceEntry& entry : kDevices) {
    bool same = true;
    for (std::size_t i = 0; i < 4; ++i) same = same && Upper(path[i]) == entry.name[i];
    if (same) return entry.device;
  }
  return std::nullopt;
}

Text DeviceText(DeviceName device) {
  for (const DeviceEntry& entry : kDevices) {
    if (entry.device == device) return Text(entry.name);
  }
  return Text();
}

}  // namespace quentix::files
