#pragma once

#include "files/text.h"
#include "quentix/bill_record.h"

namespace quentix {

// The screen steps of the run sequence: the progress screen and the failure screen.
class RunScreens {
 public:
  virtual ~RunScreens() = default;
  // Clears the whole screen in the colours in force at start.
  virtual void PrepareScreen() = 0;
  // Draws the main window, header line and the seven labelled boxes.
  virtual void DrawProgressScreen() = 0;
  // Shows one completed call's values in the boxes.
  virtual void ShowCall(const BillRecord& call) = 0;
  // Draws the completion window naming the node, waits for a key and clears the screen.
  virtual void ShowCompletion(const Text& log_node) = 0;
  // Clears the screen in the current colours and writes the help text of the failure screen.
  virtual void ShowFailure() = 0;
  // Writes the plain report for a failure while the failure screen is active, then waits for a key.
  virtual void ShowPlainReport(int code, const Text& message, const Text& where) = 0;
};

}  // namespace quentix
