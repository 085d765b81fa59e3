#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/stop_policy.h"
#include "quentix/run_host.h"
#include "tests/support/scoped_current_directory.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix {
namespace {

std::string ExampleBytes(const char* name) {
  std::ifstream in(std::filesystem::path(QUENTIX_SOURCE_DIR) / "examples" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Standard output and standard error both into one file for a scope, as `quentix ... >f 2>&1`
// would have them: what reaches the file first was written first.
class OneFileForOutputAndErrors {
 public:
  explicit OneFileForOutputAndErrors(const std::filesystem::path& file)
      : saved_output_(dup(STDOUT_FILENO)), saved_error_(dup(STDERR_FILENO)) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~OneFileForOutputAndErrors() {
    dup2(saved_output_, STDOUT_FILENO);
    dup2(saved_error_, STDERR_FILENO);
    close(saved_output_);
    close(saved_error_);
  }
  OneFileForOutputAndErrors(const OneFileForOutputAndErrors&) = delete;
  OneFileForOutputAndErrors& operator=(const OneFileForOutputAndErrors&) = delete;

 private:
  int saved_output_;
  int saved_error_;
};

class RunHostTest : public ::testing::Test {
 protected:
  void SetUp() override { files::InstallStopPolicy(); }

  // Builds the run's owner, runs it and lets it go, with output and errors in one file.
  int RunToTheEnd(const std::vector<std::string>& arguments) {
    const testing::ScopedCurrentDirectory here(dir_.path());
    const OneFileForOutputAndErrors output(dir_.path() / "output");
    RunHost host;
    return host.Run(arguments);
  }

  testing::ScopedTempDir dir_;
};

// A whole run through the owner the program builds: the failure screen's texts, then the one
// report line, which ends the output.
TEST_F(RunHostTest, AFailedRunsReportFollowsItsTexts) {
  dir_.WriteFile("RUN.CNF", "CALLER1\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n");
  EXPECT_EQ(RunToTheEnd({"run.cnf"}), 53);
  const std::string output = dir_.ReadFile("output");
  const std::size_t report = output.find("quentix: opening the caller log \"CALLER1\"");
  ASSERT_NE(report, std::string::npos) << output;
  EXPECT_NE(output.find("QUENTIX"), std::string::npos);
  EXPECT_LT(output.find("QUENTIX"), report);
  EXPECT_EQ(output.find('\n', report), output.size() - 1) << output.substr(report);
}

TEST_F(RunHostTest, ACompletedRunLeavesTheWholeBillAndSaysNothing) {
  dir_.WriteFile("CALLER1", ExampleBytes("CALLER1"));
  dir_.WriteFile("RUN.CNF", "CALLER1\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n");
  EXPECT_EQ(RunToTheEnd({"RUN.CNF"}), 0);
  const std::string bill = dir_.ReadFile("BILL.DAT");
  EXPECT_EQ(bill.substr(0, 43), "\"11-02-93\",\"17:02\",\"555-0100\",\"MARTHA QUILL");
  EXPECT_EQ(static_cast<std::size_t>(std::count(bill.begin(), bill.end(), '\n')), 32u);
  const std::string output = dir_.ReadFile("output");
  EXPECT_NE(output.find("Callers Database software..."), std::string::npos);
  EXPECT_EQ(output.find("quentix: "), std::string::npos) << output;
}

}  // namespace
}  // namespace quentix
