/*
 * Turns raw bytes into text a terminal can show, and builds quoted words and file names from it.
 * Printable and PrintableCp437 walk the input from the front, share PutLowByte for bytes below
 * 0x80 and differ above it: one looks for UTF-8 characters, the other maps each byte alone.
 * ShellWord puts quotes around Printable's result, and NamedFile around PrintableDosPath's. No
 * state is kept between calls.
 */
#include "quentix/report_text.h"

#include <cstdint>

#include "console/cp437.h"

namespace quentix {
namespace {

constexpr std::string_view kEllipsis = "...";

void PutCaret(std::string& out, unsigned char byte) {
  out += '^';
  // Adding '@' (0x40) turns 0x1B into '['. DEL would leave ASCII that way, so it has its own case.
  out += byte == 0x7F ? '?' : static_cast<char>(byte + '@');
}

// Bytes cat -v leaves alone in the low half: printable ASCII.
bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

void PutLowByte(std::string& out, unsigned char byte) {
  if (IsPrintableAscii(byte)) {
    out += static_cast<char>(byte);
  } else {
    PutCaret(out, byte);
  }
}

// The length of the printable UTF-8 character at the front of `bytes`, 0 when there is none:
// a well-formed sequence of the shortest form, not a surrogate, from U+00A0 (past the C1
// controls, which some terminals act upon) to U+10FFFF.
std::size_t PrintableUtf8Length(std::string_view bytes) {
  // The caller must pass at least one byte.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || bytes.size() < length || lead > 0xF4) return 0;
  // The mask keeps the lead byte's payload bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  std::uint32_t code = lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  // Indexed by length: C1 81 decodes to 0x41, below 0x80, so the overlong form is refused.
  constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kShortest[length] || code < 0xA0 || code > 0x10FFFF) return 0;
  if (code >= 0xD800 && code <= 0xDFFF) return 0;
  return length;
}

// Bytes the shells take literally in a word.
bool IsShellSafe(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         std::string_view("_-./:@%+,=").find(byte) != std::string_view::npos;
}

}  // namespace

std::string Printable(std::string_view bytes, std::size_t limit) {
  std::string out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    // The limit counts input bytes and is tested only between characters, so a UTF-8 character
    // that starts before it is written whole.
    if (at >= limit) {
      out += kEllipsis;
      break;
    }
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      PutLowByte(out, byte);
      ++at;
      continue;
    }
    if (const std::size_t length = PrintableUtf8Length(bytes.substr(at)); length != 0) {
      out.append(bytes.substr(at, length));
      at += length;
      continue;
    }
    // Only one byte is consumed here, so the next is tried afresh as a lead: a lone 9B becomes
    // M-^[.
    out += "M-";
    PutLowByte(out, static_cast<unsigned char>(byte & 0x7F));
    ++at;
  }
  return out;
}

std::string PrintableCp437(std::string_view bytes, std::size_t limit) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (at >= limit) {
      out += kEllipsis;
      break;
    }
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      PutLowByte(out, byte);
    } else {
      console::AppendGlyphUtf8(out, byte);
    }
  }
  return out;
}

std::string ShellWord(std::string_view bytes) {
  // An empty word must be quoted, or the shell would see no argument.
  bool safe = !bytes.empty();
  for (char byte : bytes) safe = safe && IsShellSafe(byte);
  if (safe) return std::string(bytes);
  std::string word = "'";
  // With the full size as limit, nothing is cut off.
  for (char byte : Printable(bytes, bytes.size())) {
    if (byte == '\'') {
      // Closes the quotes, adds an escaped quote and reopens them.
      word += "'\\''";
    } else {
      word += byte;
    }
  }
  word += '\'';
  return word;
}

std::string NamedFile(std::string_view typed, std::string_view where) {
  std::string named = "\"";
  named += PrintableDosPath(typed);
  named += '"';
  if (!where.empty()) {
    named += " (";
    named += where;
    named += ')';
  }
  return named;
}

}  // namespace quentix
