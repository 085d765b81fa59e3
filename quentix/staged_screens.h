#pragma once

#include "quentix/run_place.h"
#include "quentix/run_screens.h"

namespace quentix {

// The run's screens with the run's place kept up to date inside a scan step: a call is
// shown, then written to the bill file, so a failure in the step after ShowCall has returned
// came from writing the bill file. Everything else is passed on as it is.
class StagedScreens final : public RunScreens {
 public:
  StagedScreens(RunScreens& screens, RunPlace& place) : screens_(screens), place_(place) {}

  void PrepareScreen() override { screens_.PrepareScreen(); }
  void DrawProgressScreen() override { screens_.DrawProgressScreen(); }
  void ShowCall(const BillRecord& call) override {
    ++place_.calls_shown;
    place_.stage = RunStage::kShowingCall;
    screens_.ShowCall(call);
    place_.stage = RunStage::kWritingBill;
  }
  void ShowCompletion(const Text& log_node) override { screens_.ShowCompletion(log_node); }
  void ShowFailure() override { screens_.ShowFailure(); }
  void ShowPlainReport(int code, const Text& message, const Text& where) override {
    screens_.ShowPlainReport(code, message, where);
  }

 private:
  RunScreens& screens_;
  RunPlace& place_;
};

}  // namespace quentix
