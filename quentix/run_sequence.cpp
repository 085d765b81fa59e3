#include "quentix/run_sequence.h"

#include <algorithm>
#include <new>

#include "files/command_tail.h"
#include "files/failure.h"
#include "files/stop_request.h"
#include "quentix/bill_writer.h"
#include "quentix/failure_report.h"
#include "quentix/run_place.h"
#include "quentix/run_warnings.h"
#include "quentix/scanner.h"
#include "quentix/staged_screens.h"

namespace quentix {
namespace {

constexpr int kConfigurationChannel = 1;

// Where an untrapped failure came from, for the plain report.
constexpr const char* kWherePreparing = "clearing the screen";
constexpr const char* kWhereFailureScreen = "showing the failure screen";
constexpr const char* kWhereClosing = "closing the files";

// Where the run takes its command tail from: the arguments, at its step 3, or a tail formed
// already (then also shown as typed).
struct CommandSource {
  std::span<const char* const> arguments;
  const Text* tail = nullptr;
};

// The command tail with its letters as typed: the arguments joined by single blanks, leading
// blanks skipped.
Text TypedTail(std::span<const char* const> arguments) { return files::JoinedArguments(arguments); }

RunOutcome Reported(int status, std::vector<std::string> report) {
  RunOutcome outcome;
  outcome.status = status;
  outcome.report_lost = report.empty();
  outcome.report = std::move(report);
  return outcome;
}

// Closes every channel on a way out that has nothing left to tell a failure to: the table
// closes them all even when one fails.
void CloseAllQuietly(files::ChannelTable& channels) noexcept {
  try {
    channels.CloseAll();
  } catch (...) {
    // Every channel is closed by now; the exit status tells what ended the run.
  }
}

// A failure that no trap takes: the plain report of its kind and where it came from, with the
// files closed as far as they can be. Returns its code as the exit status, or 128 plus the
// signal's number when a stop signal ended a wait of the closing or of the report.
int ReportPlainly(const Failure& failure, const char* where, files::ChannelTable& channels,
                  RunScreens& screens) {
  try {
    channels.CloseAll();
  } catch (const Failure&) {
    // A failed write-out has closed its channel; the others are closed as well.
  } catch (const files::StopRequest& stop) {
    return kStopSignalStatusBase + stop.signal;  // the files are closed; no key wait after a stop
  }
  try {
    screens.ShowPlainReport(failure.code(), Text(failure.what()), Text(where));
  } catch (const Failure&) {
    // Nothing is left to report it on; the exit status and standard error still tell.
  } catch (const std::bad_alloc&) {
    // The same.
  } catch (const files::StopRequest& stop) {
    return kStopSignalStatusBase + stop.signal;
  }
  return failure.code();
}

// One run, with what it knows of where it is for the report of a failure.
class Run {
 public:
  Run(files::ChannelTable& channels, RunScreens& screens, const std::function<int()>& pending_stop_signal,
      files::FileSystem* file_system)
      : channels_(channels), screens_(screens), pending_stop_signal_(pending_stop_signal), file_system_(file_system) {}

  RunOutcome Sequence(const CommandSource& command) {
    try {
      screens_.PrepareScreen();
    } catch (const Failure& failure) {
      // Before the trap is armed a failure is not trapped either.
      return Untrapped(failure, kWherePreparing);
    } catch (const std::bad_alloc&) {
      return Untrapped(Failure(FailureKind::kOutOfStringSpace), kWherePreparing);
    } catch (const files::StopRequest& stop) {
      return StatusOnly(kStopSignalStatusBase + stop.signal);
    }
    try {
      const int status = Steps(command);
      RunOutcome outcome;
      outcome.status = status;
      if (status == 0) outcome.report = RunWarnings(place_, calls_found_);
      return outcome;
    } catch (const files::StopRequest& stop) {
      return Stopped(stop);
    } catch (const Failure& failure) {
      return Trapped(failure);
    } catch (const std::bad_alloc&) {
      // Whatever ran out of room, it is the text store's failure, and the bill file keeps the
      // records completed before it.
      return Trapped(Failure(FailureKind::kOutOfStringSpace));
    }
  }

 private:
  // Steps 3 to 12 of the run; raises every failure to the trap of Sequence.
  int Steps(const CommandSource& command) {
    place_.stage = RunStage::kReadingCommandLine;
    const Text configuration_path = command.tail != nullptr ? *command.tail : files::CommandTail(command.arguments);
    place_.configuration.typed = command.tail != nullptr ? *command.tail : TypedTail(command.arguments);
    place_.arguments.assign(command.arguments.begin(), command.arguments.end());

    place_.stage = RunStage::kOpeningConfiguration;
    channels_.OpenFile(configuration_path, kConfigurationChannel, files::FileMode::kInput);
    place_.configuration.host_path = channels_.HostPathOf(kConfigurationChannel);
    // The four lines, each whole as read; there is no end-of-file test between them.
    place_.stage = RunStage::kReadingConfiguration;
    place_.line = 1;
    const Text callers_file = channels_.ReadLine(kConfigurationChannel);
    place_.caller_log.typed = callers_file;
    place_.line = 2;
    const Text bill_file = channels_.ReadLine(kConfigurationChannel);
    place_.bill.typed = bill_file;
    place_.line = 3;
    const Text node_number = channels_.ReadLine(kConfigurationChannel);  // read and kept, not used
    static_cast<void>(node_number);
    place_.line = 4;
    const Text node_phone = channels_.ReadLine(kConfigurationChannel);

    place_.stage = RunStage::kOpeningCallerLog;
    channels_.OpenFile(callers_file, kCallerLogChannel, files::FileMode::kInput);
    place_.caller_log.host_path = channels_.HostPathOf(kCallerLogChannel);
    place_.stage = RunStage::kOpeningBill;
    channels_.OpenFile(bill_file, kBillChannel, files::FileMode::kOutput);
    place_.bill.host_path = channels_.HostPathOf(kBillChannel);
    place_.stage = RunStage::kDrawingProgressScreen;
    screens_.DrawProgressScreen();

    StagedScreens staged_screens(screens_, place_);
    Scanner scanner(channels_, staged_screens, node_phone);
    place_.stage = RunStage::kReadingCallerLog;
    try {
      // A stop signal ends the run between two scan steps, with the files closed. It is looked
      // at whenever a block of the log has been read since the last look, and at the end of the
      // log, so a stop waits at most for one block's lines.
      std::uint64_t blocks_looked_at = ~std::uint64_t{0};
      for (;;) {
        const bool at_end = channels_.AtEndOfFile(kCallerLogChannel);
        if (const std::uint64_t blocks = channels_.BlocksRead(kCallerLogChannel); blocks != blocks_looked_at || at_end) {
          blocks_looked_at = blocks;
          if (int signal = pending_stop_signal_(); signal != 0) {
            place_.stage = RunStage::kClosingFiles;
            channels_.CloseAll();
            return kStopSignalStatusBase + signal;
          }
        }
        if (at_end) break;
        scanner.ScanBufferedLines();
      }
    } catch (...) {
      // Where the scan was, told only now: a step that read its lines without a call in hand
      // failed reading the log; else the screens told whether it was showing or writing.
      place_.line = scanner.step_line();
      if (place_.stage != RunStage::kClosingFiles && place_.calls_shown == scanner.calls_found()) {
        place_.stage = RunStage::kReadingCallerLog;
      }
      throw;
    }

    calls_found_ = scanner.calls_found();
    NoteLineFeeds();
    place_.stage = RunStage::kClosingFiles;
    channels_.CloseAll();
    place_.stage = RunStage::kShowingCompletion;
    screens_.ShowCompletion(scanner.log_node());
    // A stop signal also ends the key wait early; the status tells it from a key press.
    if (int signal = pending_stop_signal_(); signal != 0) return kStopSignalStatusBase + signal;
    return 0;
  }

  // The line feeds inside lines of the two input files, while their channels are still open.
  void NoteLineFeeds() {
    place_.configuration.line_feeds_in_lines = channels_.LineFeedsInLines(kConfigurationChannel);
    place_.caller_log.line_feeds_in_lines = channels_.LineFeedsInLines(kCallerLogChannel);
  }

  RunOutcome Untrapped(const Failure& failure, const char* where) {
    const int status = ReportPlainly(failure, where, channels_, screens_);
    return Reported(status, FailureReport(failure, place_, file_system_));
  }

  static RunOutcome StatusOnly(int status) {
    RunOutcome outcome;
    outcome.status = status;
    return outcome;
  }

  // A stop signal that came while the host waited: the files closed as between two scan steps.
  RunOutcome Stopped(const files::StopRequest& stop) {
    place_.stage = RunStage::kClosingFiles;
    try {
      channels_.CloseAll();
    } catch (const Failure& failure) {
      return Untrapped(failure, kWhereClosing);
    } catch (const files::StopRequest&) {
      // A second stop while the last block was written out; every channel is closed.
    }
    return StatusOnly(kStopSignalStatusBase + stop.signal);
  }

  RunOutcome Trapped(const Failure& failure) {
    NoteLineFeeds();
    // The failure screen is active from here on: a further failure is not brought back to it.
    RunStage second_stage = RunStage::kShowingFailureScreen;
    const char* where = kWhereFailureScreen;
    try {
      screens_.ShowFailure();
      second_stage = RunStage::kClosingFiles;
      where = kWhereClosing;
      channels_.CloseAll();
    } catch (const Failure& second) {
      return SecondFailure(failure, second, second_stage, where);
    } catch (const std::bad_alloc&) {
      return SecondFailure(failure, Failure(FailureKind::kOutOfStringSpace), second_stage, where);
    } catch (const files::StopRequest& stop) {
      // A stop cut the failure screen short: the files are closed all the same, and the
      // failure is still told.
      CloseAllQuietly(channels_);
      return Reported(kStopSignalStatusBase + stop.signal, FailureReport(failure, place_, file_system_));
    }
    return Reported(failure.code(), FailureReport(failure, place_, file_system_));
  }

  RunOutcome SecondFailure(const Failure& first, const Failure& second, RunStage second_stage,
                           const char* where) {
    const int status = ReportPlainly(second, where, channels_, screens_);
    return Reported(status, SecondFailureReport(first, place_, second, second_stage));
  }

  files::ChannelTable& channels_;
  RunScreens& screens_;
  const std::function<int()>& pending_stop_signal_;
  files::FileSystem* file_system_;
  RunPlace place_;
  std::uint64_t calls_found_ = 0;
};

}  // namespace

RunOutcome RunSequence(std::span<const char* const> arguments, files::FileSystem& file_system,
                       files::ChannelTable& channels, RunScreens& screens,
                       const std::function<int()>& pending_stop_signal) {
  Run run(channels, screens, pending_stop_signal, &file_system);
  return run.Sequence(CommandSource{arguments, nullptr});
}

int RunSequence(const Text& command_tail, files::ChannelTable& channels, RunScreens& screens,
                const std::function<int()>& pending_stop_signal) {
  Run run(channels, screens, pending_stop_signal, nullptr);
  return run.Sequence(CommandSource{{}, &command_tail}).status;
}

}  // namespace quentix
