#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "files/channel_table.h"
#include "tests/support/host_file_system.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::files {

// Runs a test inside a fresh temporary directory, the process's working directory for the
// test, with a channel table over the real file services of the host.
class TempDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    channels_.CloseAll();
    std::filesystem::current_path(previous_);
  }

  std::filesystem::path Write(std::string_view name, std::string_view bytes) { return dir_.WriteFile(name, bytes); }
  std::string Read(std::string_view name) { return dir_.ReadFile(name); }
  std::uintmax_t Size(std::string_view name) { return std::filesystem::file_size(dir_.path() / name); }

  quentix::testing::ScopedTempDir dir_;
  std::unique_ptr<FileSystem> file_system_ = quentix::testing::MakeHostFileSystem();
  ChannelTable channels_{*file_system_};

 private:
  std::filesystem::path previous_;
};

}  // namespace quentix::files
