/*
 * Writes and reads whole files in binary mode, so that line ends and control bytes come back
 * exactly as given.
 */
#include "tests/support/scoped_temp_dir.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quentix::testing {

std::filesystem::path ScopedTempDir::WriteFile(std::string_view name, std::string_view bytes) const {
  std::filesystem::path file = path_ / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed through the write, so this check catches that too, for
  // example a missing subdirectory.
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

std::string ScopedTempDir::ReadFile(std::string_view name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + (path_ / name).string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quentix::testing
