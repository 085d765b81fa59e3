#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/text.h"

namespace quentix {

// The step the run is at, for the report of a failure.
enum class RunStage {
  kPreparingScreen,
  kReadingCommandLine,
  kOpeningConfiguration,
  kReadingConfiguration,
  kOpeningCallerLog,
  kOpeningBill,
  kDrawingProgressScreen,
  kReadingCallerLog,
  kShowingCall,
  kWritingBill,
  kClosingFiles,
  kShowingCompletion,
  kShowingFailureScreen,
};

// One of the run's three files as the run knows it.
struct RunFile {
  Text typed;             // its path as typed: on the command line, or the configuration's line
  std::string host_path;  // where it was found on the host once open; empty before
  std::uint64_t line_feeds_in_lines = 0;  // noted when the run ends or fails
};

// What the run knew when it ended: the step it was at and its files.
struct RunPlace {
  RunStage stage = RunStage::kPreparingScreen;
  // Reading the configuration: the line being read. Reading the caller log: the first line of
  // the scan step, which reads one more line after a "Minutes Used:" line.
  std::uint64_t line = 0;
  // Calls handed to the screen so far (each is shown, then written to the bill file).
  std::uint64_t calls_shown = 0;
  // The words after the program's name as given, before they were joined into the command
  // tail; none for a run given its tail whole.
  std::vector<Text> arguments;
  RunFile configuration;
  RunFile caller_log;
  RunFile bill;
};

// The file a stage works on, or nothing for a screen step.
const RunFile* FileOfStage(const RunPlace& place);

}  // namespace quentix
