#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quentix/run_screens.h"

namespace quentix::testing {

// Screens that draw nothing and record each step, with the calls shown in full.
class RecordingScreens : public RunScreens {
 public:
  void PrepareScreen() override {
    steps.push_back("PrepareScreen");
    if (on_prepare_screen) on_prepare_screen();
  }
  void DrawProgressScreen() override { steps.push_back("DrawProgressScreen"); }
  void ShowCall(const BillRecord& call) override {
    steps.push_back("ShowCall " + call.caller_name);
    calls.push_back(call);
    if (on_show_call) on_show_call(call);
  }
  void ShowCompletion(const Text& log_node) override {
    steps.push_back("ShowCompletion " + log_node);
  }
  void ShowFailure() override {
    steps.push_back("ShowFailure");
    if (on_show_failure) on_show_failure();
  }
  void ShowPlainReport(int code, const Text& message, const Text& where) override {
    steps.push_back("ShowPlainReport " + std::to_string(code) + " " + message + " " + where);
  }

  std::vector<std::string> steps;
  std::vector<BillRecord> calls;
  // Runs inside PrepareScreen; may raise a failure.
  std::function<void()> on_prepare_screen;
  // Runs inside ShowCall, after the call is recorded; may raise a failure.
  std::function<void(const BillRecord&)> on_show_call;
  // Runs inside ShowFailure; may raise a failure.
  std::function<void()> on_show_failure;
};

}  // namespace quentix::testing
