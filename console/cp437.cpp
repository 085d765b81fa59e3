#include "console/cp437.h"

#include <array>
#include <string_view>

namespace quentix::console {
namespace {

// Codes 0-31 and 127-255, eight to a line; 32-126 are ASCII.
// clang-format off
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr std::array<char16_t, 129> kHigh = {
    0x2302,  // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The byte of every code where only ASCII may go, sixteen to a line. Codes 179-218 are the box
// lines, given as their line-drawing characters (j-x: corners, tees, cross and the two lines);
// double lines take the single-line shape, the only one that set has.
constexpr std::string_view kAscii =
    " oO****o#o#*****"  // 0-15: blank, faces, suits, bullets, signs
    "><|!PS-|^v><L-^v"  // 16-31: triangles, arrows, pilcrow, section
    " !\"#$%&'()*+,-./"  // 32-126: ASCII itself
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"  // 127: the house as a caret
    "CueaaaaceeeiiiAA"  // 128-143: accented letters
    "EaAooouuyOUcLYPf"  // 144-159
    "aiounNao?--//!<>"  // 160-175
    ".:#xuuukkuxkjjjk"  // 176-191: shades, then box lines
    "mvwtqnttmlvwtqnv"  // 192-207
    "vwwmmllnnjl#####"  // 208-223: box lines, then blocks
    "aBGnEoutOOOd8oen"  // 224-239: Greek letters and signs
    "=+><||/~o..vn2# "; // 240-255
static_assert(kAscii.size() == 256);
constexpr int kFirstBoxLine = 179;
constexpr int kLastBoxLine = 218;
// clang-format on

// The UTF-8 form of every glyph, built once.
struct Utf8Table {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> sizes{};

  Utf8Table() {
    for (int code = 0; code < 256; ++code) {
      const auto u = static_cast<std::uint32_t>(Cp437Glyph(static_cast<std::uint8_t>(code)));
      auto& b = bytes[static_cast<std::size_t>(code)];
      auto& n = sizes[static_cast<std::size_t>(code)];
      if (u < 0x80) {
        b[0] = static_cast<char>(u);
        n = 1;
      } else if (u < 0x800) {
        b[0] = static_cast<char>(0xC0 | (u >> 6));
        b[1] = static_cast<char>(0x80 | (u & 0x3F));
        n = 2;
      } else {
        b[0] = static_cast<char>(0xE0 | (u >> 12));
        b[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        b[2] = static_cast<char>(0x80 | (u & 0x3F));
        n = 3;
      }
    }
  }
};

const Utf8Table& Utf8() {
  static const Utf8Table table;
  return table;
}

}  // namespace

char32_t Cp437Glyph(std::uint8_t code) {
  if (code < 32) return kLow[code];
  if (code < 127) return code;
  return kHigh[static_cast<std::size_t>(code - 127)];
}

void AppendGlyphUtf8(std::string& out, std::uint8_t code) {
  const Utf8Table& table = Utf8();
  out.append(table.bytes[code].data(), table.sizes[code]);
}

AsciiGlyph Cp437AsciiGlyph(std::uint8_t code) {
  return {kAscii[code], code >= kFirstBoxLine && code <= kLastBoxLine};
}

}  // namespace quentix::console
