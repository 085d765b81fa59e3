#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/text_screen.h"
#include "tools/example_screens.h"
#include "tools/screen_svg.h"

namespace quentix::tools {
namespace {

TEST(ScreenSvgTest, OneRectPerBackgroundRunAndOneTextPerAttributeRun) {
  console::TextScreen screen;  // blanks in 07h
  screen.At(1, 1) = {'A', 0x1E};
  screen.At(1, 2) = {'<', 0x1E};
  screen.At(1, 3) = {'&', 0x1E};
  screen.At(1, 4) = {201, 0x9C};  // blinking light red on blue: the same background as 1Eh
  screen.At(2, 80) = {'z', 0x70};
  for (int col = 5; col <= 9; ++col) screen.At(3, col) = {' ', 0x1F};
  screen.At(3, 6).ch = 'a';
  screen.At(3, 8).ch = 'b';

  const std::string svg = ScreenToSvg(screen);
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"40\" height=\"19\" fill=\"#0000AA\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"40\" y=\"0\" width=\"760\" height=\"19\" fill=\"#000000\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"790\" y=\"19\" width=\"10\" height=\"19\" fill=\"#AAAAAA\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find("<text x=\"0\" y=\"15\" textLength=\"30\" "
                     "lengthAdjust=\"spacingAndGlyphs\" fill=\"#FFFF55\">A&lt;&amp;</text>"),
            std::string::npos);
  EXPECT_NE(svg.find("<text x=\"30\" y=\"15\" textLength=\"10\" "
                     "lengthAdjust=\"spacingAndGlyphs\" fill=\"#FF5555\">\u2554</text>"),
            std::string::npos);
  EXPECT_NE(svg.find("fill=\"#000000\">z</text>"), std::string::npos);
  // A text runs from its first glyph to its last; the blanks between stay.
  EXPECT_NE(svg.find("<text x=\"50\" y=\"53\" textLength=\"30\" "
                     "lengthAdjust=\"spacingAndGlyphs\" fill=\"#FFFFFF\">a b</text>"),
            std::string::npos);
  auto count = [&svg](std::string_view element) {
    std::size_t n = 0;
    for (std::size_t at = svg.find(element); at != std::string::npos;
         at = svg.find(element, at + 1)) {
      ++n;
    }
    return n;
  };
  // Runs of blanks show no glyph and get no text element.
  EXPECT_EQ(count("<text"), 4u);
  // 25 rows, one rect each, and one more for each change of background within a row.
  EXPECT_EQ(count("<rect"), 25u + 1u + 1u + 2u);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The pictures in docs/ are what the program draws now; redraw them with the pictures target.
TEST(PicturesTest, DocsShowWhatTheProgramDrawsNow) {
  const std::filesystem::path source = QUENTIX_SOURCE_DIR;
  const ExampleScreens screens = RunExamples(source / "examples");
  EXPECT_TRUE(ScreenToSvg(screens.completion) == ReadFile(source / "docs" / "progress.svg"))
      << "docs/progress.svg is out of date: cmake --build <build dir> --target pictures";
  EXPECT_TRUE(ScreenToSvg(screens.failure) == ReadFile(source / "docs" / "failure.svg"))
      << "docs/failure.svg is out of date: cmake --build <build dir> --target pictures";
}

}  // namespace
}  // namespace quentix::tools
