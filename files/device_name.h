#pragma once

#include <optional>
#include <string_view>

#include "files/text.h"

namespace quentix::files {

// The character devices a path can name instead of a disk file.
enum class DeviceName { kKeyboard, kScreen, kConsole, kCom1, kCom2, kLpt1, kLpt2, kLpt3, kPipe };

// The device a path names: at least five bytes, the fifth a ":", the first four (in any case)
// KYBD, SCRN, CONS, COM1, COM2, LPT1, LPT2, LPT3 or PIPE. Whatever follows the ":" is ignored.
std::optional<DeviceName> DeviceNameOf(std::string_view path);

// The device's name as the channel records it, such as "CONS:".
Text DeviceText(DeviceName device);

}  // namespace quentix::files
