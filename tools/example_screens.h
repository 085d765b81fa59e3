#pragma once

#include <filesystem>

#include "console/text_screen.h"

namespace quentix::tools {

// Screens of the real program, run in memory on copies of the example files.
struct ExampleScreens {
  // A run of examples/NODE1.CNF while it waits for the key: the completion window over the
  // progress screen with the last call's values.
  console::TextScreen completion;
  // A run whose configuration file is missing: the failure screen on black.
  console::TextScreen failure;
};

// Runs the program twice in a scratch directory holding copies of NODE1.CNF and CALLER1 from
// `examples`; raises std::runtime_error when a run does not end as described above.
ExampleScreens RunExamples(const std::filesystem::path& examples);

}  // namespace quentix::tools
