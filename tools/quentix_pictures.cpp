// quentix-pictures EXAMPLES_DIR OUTPUT_DIR: draws the program's two screens from runs on the
// example files and writes them as progress.svg and failure.svg.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/example_screens.h"
#include "tools/screen_svg.h"

namespace {

// Returns false if the file can't be opened or any byte fails to reach it. The explicit close
// flushes the buffer before the stream state is tested; a flush left to the destructor would fail
// unseen.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s EXAMPLES_DIR OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    // Resolved before the runs, so a relative OUTPUT_DIR keeps its meaning even if the working
    // directory changes during them.
    const std::filesystem::path output = std::filesystem::absolute(argv[2]);
    const quentix::tools::ExampleScreens screens = quentix::tools::RunExamples(argv[1]);
    // An existing directory is accepted; a failure throws and ends in the handler below with
    // status 1.
    std::filesystem::create_directories(output);
    if (!WriteFile(output / "progress.svg", quentix::tools::ScreenToSvg(screens.completion)) ||
        !WriteFile(output / "failure.svg", quentix::tools::ScreenToSvg(screens.failure))) {
      std::fprintf(stderr, "cannot write the pictures into %s\n", output.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
