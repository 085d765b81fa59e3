#include "quentix/run_sequence.h"

#include "files/failure.h"
#include "quentix/scanner.h"

namespace quentix {
namespace {

constexpr int kConfigurationChannel = 1;

// Where a failure came from while the failure screen was active, for the plain report.
constexpr const char* kWhereFailureScreen = "showing the failure screen";
constexpr const char* kWhereClosing = "closing the files";

// Steps 3 to 12 of the run; raises every failure to the trap of RunSequence.
int RunTrapped(const Text& command_tail, files::ChannelTable& channels, RunScreens& screens,
               const std::function<int()>& pending_stop_signal) {
  const Text configuration_path = command_tail;
  channels.OpenFile(configuration_path, kConfigurationChannel, files::FileMode::kInput);
  // The four lines, each whole as read; there is no end-of-file test between them.
  const Text callers_file = channels.ReadLine(kConfigurationChannel);
  const Text bill_file = channels.ReadLine(kConfigurationChannel);
  const Text node_number = channels.ReadLine(kConfigurationChannel);  // read and kept, not used
  const Text node_phone = channels.ReadLine(kConfigurationChannel);
  static_cast<void>(node_number);

  channels.OpenFile(callers_file, kCallerLogChannel, files::FileMode::kInput);
  channels.OpenFile(bill_file, kBillChannel, files::FileMode::kOutput);
  screens.DrawProgressScreen();

  Scanner scanner(channels, screens, node_phone);
  for (;;) {
    // A stop signal ends the run between two scan steps, with the files closed.
    if (int signal = pending_stop_signal(); signal != 0) {
      channels.CloseAll();
      return kStopSignalStatusBase + signal;
    }
    if (channels.AtEndOfFile(kCallerLogChannel)) break;
    scanner.ScanStep();
  }

  channels.CloseAll();
  screens.ShowCompletion(scanner.log_node());
  return 0;
}

}  // namespace

int RunSequence(const Text& command_tail, files::ChannelTable& channels, RunScreens& screens,
                const std::function<int()>& pending_stop_signal) {
  screens.PrepareScreen();
  try {
    return RunTrapped(command_tail, channels, screens, pending_stop_signal);
  } catch (const Failure& failure) {
    // The failure screen is active from here on: a further failure is not brought back to it
    // but ends the run with a plain report of that failure.
    const char* where = kWhereFailureScreen;
    try {
      screens.ShowFailure();
      where = kWhereClosing;
      channels.CloseAll();
    } catch (const Failure& second) {
      try {
        screens.ShowPlainReport(second.code(), Text(second.what()), Text(where));
      } catch (const Failure&) {
        // Nothing is left to report it on; the status still tells.
      }
      return second.code();
    }
    return failure.code();
  }
}

}  // namespace quentix
