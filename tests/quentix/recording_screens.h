#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/text.h"
#include "quentix/bill_record.h"
#include "quentix/run_screens.h"

namespace quentix::testing {

// A call as it was shown, its texts copied: what the screens were given stays valid only while
// they show it.
struct RecordedCall {
  explicit RecordedCall(const BillRecord& call)
      : date_on(call.date_on),
        time_on(call.time_on),
        node_phone(call.node_phone),
        caller_name(call.caller_name),
        minutes_used(call.minutes_used),
        date_off(call.date_off),
        time_off(call.time_off) {}

  Text date_on;
  Text time_on;
  Text node_phone;
  Text caller_name;
  std::int16_t minutes_used;
  Text date_off;
  Text time_off;
};

// Screens that draw nothing and record each step, with the calls shown in full.
class RecordingScreens : public RunScreens {
 public:
  void PrepareScreen() override {
    steps.push_back("PrepareScreen");
    if (on_prepare_screen) on_prepare_screen();
  }
  void DrawProgressScreen() override { steps.push_back("DrawProgressScreen"); }
  void ShowCall(const BillRecord& call) override {
    // The screens copy the texts: none may be a null pointer, empty or not.
    for (std::string_view text : {call.date_on, call.time_on, call.node_phone, call.caller_name, call.date_off,
                                  call.time_off}) {
      if (text.data() == nullptr) ADD_FAILURE() << "a text of the call shown is a null pointer";
    }
    steps.push_back("ShowCall " + Text(call.caller_name));
    calls.emplace_back(call);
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
  std::vector<RecordedCall> calls;
  // Runs inside PrepareScreen; may raise a failure.
  std::function<void()> on_prepare_screen;
  // Runs inside ShowCall, after the call is recorded; may raise a failure.
  std::function<void(const BillRecord&)> on_show_call;
  // Runs inside ShowFailure; may raise a failure.
  std::function<void()> on_show_failure;
};

}  // namespace quentix::testing
