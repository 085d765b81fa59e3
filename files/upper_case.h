#pragma once

namespace quentix::files {

// The one case rule of DOS names and the command tail: a-z become A-Z, every other byte stays.
constexpr char Upper(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte; }

}  // namespace quentix::files
