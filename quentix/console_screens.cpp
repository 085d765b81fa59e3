#include "quentix/console_screens.h"

#include "quentix/failure_screen.h"

namespace quentix {

ConsoleScreens::ConsoleScreens(console::Console& console, window::DirectVideo& video)
    : console_(console), progress_(console, video) {}

void ConsoleScreens::PrepareScreen() { progress_.PrepareScreen(); }

void ConsoleScreens::DrawProgressScreen() { progress_.DrawProgressScreen(); }

void ConsoleScreens::ShowCall(const BillRecord& call) { progress_.ShowCall(call); }

void ConsoleScreens::ShowCompletion(const Text& log_node) { progress_.ShowCompletion(log_node); }

// The program ends right after the help text, so it is put on the display at once.
void ConsoleScreens::ShowFailure() {
  ShowFailureScreen(console_);
  console_.Present();
}

void ConsoleScreens::ShowPlainReport(int code, const Text& message, const Text& where) {
  quentix::ShowPlainReport(console_, code, message, where);
}

}  // namespace quentix
