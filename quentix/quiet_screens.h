#pragma once

#include "quentix/run_screens.h"

namespace quentix {

// Screens that draw nothing: the run goes on without any display.
class QuietScreens final : public RunScreens {
 public:
  void PrepareScreen() override {}
  void DrawProgressScreen() override {}
  void ShowCall(const BillRecord&) override {}
  void ShowCompletion(const Text&) override {}
  void ShowFailure() override {}
  void ShowPlainReport(int, const Text&, const Text&) override {}
};

}  // namespace quentix
