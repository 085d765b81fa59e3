#include "quentix/run_sequence.h"

#include "files/failure.h"
#include "files/stop_request.h"
#include "quentix/bill_writer.h"
#include "quentix/scanner.h"

namespace quentix {
namespace {

constexpr int kConfigurationChannel = 1;

// Where an untrapped failure came from, for the plain report.
constexpr const char* kWherePreparing = "clearing the screen";
constexpr const char* kWhereFailureScreen = "showing the failure screen";
constexpr const char* kWhereClosing = "closing the files";

// A failure that no trap takes: the plain report of its kind and where it came from, with the
// files closed as far as they can be. Returns its code as the exit status.
int ReportPlainly(const Failure& failure, const char* where, files::ChannelTable& channels,
                  RunScreens& screens) {
  try {
    channels.CloseAll();
  } catch (const Failure&) {
    // A failed write-out has closed its channel; the others are closed by the table's end.
  }
  try {
    screens.ShowPlainReport(failure.code(), Text(failure.what()), Text(where));
  } catch (const Failure&) {
    // Nothing is left to report it on; the exit status still tells.
  }
  return failure.code();
}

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
  // A stop signal ends the run between two scan steps, with the files closed. It is looked at
  // whenever a block of the log has been read since the last look, and at the end of the log,
  // so a stop waits at most for one block's lines.
  std::uint64_t blocks_looked_at = ~std::uint64_t{0};
  for (;;) {
    const bool at_end = channels.AtEndOfFile(kCallerLogChannel);
    if (const std::uint64_t blocks = channels.BlocksRead(kCallerLogChannel); blocks != blocks_looked_at || at_end) {
      blocks_looked_at = blocks;
      if (int signal = pending_stop_signal(); signal != 0) {
        channels.CloseAll();
        return kStopSignalStatusBase + signal;
      }
    }
    if (at_end) break;
    scanner.ScanStep();
  }

  channels.CloseAll();
  screens.ShowCompletion(scanner.log_node());
  // A stop signal also ends the key wait early; the status tells it from a key press.
  if (int signal = pending_stop_signal(); signal != 0) return kStopSignalStatusBase + signal;
  return 0;
}

}  // namespace

int RunSequence(const Text& command_tail, files::ChannelTable& channels, RunScreens& screens,
                const std::function<int()>& pending_stop_signal) {
  try {
    screens.PrepareScreen();
  } catch (const Failure& failure) {
    // Before the trap is armed a failure is not trapped either.
    return ReportPlainly(failure, kWherePreparing, channels, screens);
  }
  try {
    return RunTrapped(command_tail, channels, screens, pending_stop_signal);
  } catch (const files::StopRequest& stop) {
    // A stop signal that came while the host waited: the files closed as between two scan steps.
    try {
      channels.CloseAll();
    } catch (const Failure& failure) {
      return ReportPlainly(failure, kWhereClosing, channels, screens);
    }
    return kStopSignalStatusBase + stop.signal;
  } catch (const Failure& failure) {
    // The failure screen is active from here on: a further failure is not brought back to it.
    const char* where = kWhereFailureScreen;
    try {
      screens.ShowFailure();
      where = kWhereClosing;
      channels.CloseAll();
    } catch (const Failure& second) {
      return ReportPlainly(second, where, channels, screens);
    }
    return failure.code();
  }
}

}  // namespace quentix
