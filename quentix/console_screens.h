#pragma once

#include "console/console.h"
#include "quentix/progress_screen.h"
#include "quentix/run_screens.h"
#include "window/direct_video.h"

namespace quentix {

// The program's screens on the console and the direct video routines: the progress screen of
// a normal run and the failure screen.
class ConsoleScreens final : public RunScreens {
 public:
  ConsoleScreens(console::Console& console, window::DirectVideo& video);

  void PrepareScreen() override;
  void DrawProgressScreen() override;
  void ShowCall(const BillRecord& call) override;
  void ShowCompletion(const Text& log_node) override;
  void ShowFailure() override;
  void ShowPlainReport(int code, const Text& message, const Text& where) override;

 private:
  console::Console& console_;
  ProgressScreen progress_;
};

}  // namespace quentix
