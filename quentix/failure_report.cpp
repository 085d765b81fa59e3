#include "quentix/failure_report.h"

#include <cerrno>
#include <cstring>

#include "files/host_reason.h"
#include "quentix/failure_hints.h"
#include "quentix/report_text.h"

namespace quentix {
namespace {

// What the run was doing, and what follows the file's name (the line read, where it is not
// certain which one failed).
struct Activity {
  std::string doing;
  std::string after_file;
};

// A scan step reads one line of the log, and one more after a "Minutes Used:" line. Which of
// the two failed is certain only for a few kinds: the number on a "Minutes Used:" line, and a
// log that ends right after one.
Activity CallerLogActivity(const Failure& failure, std::uint64_t step_line) {
  switch (failure.kind()) {
    case FailureKind::kOverflow:
    case FailureKind::kTypeMismatch:
      return {"reading line " + std::to_string(step_line) + " of the caller log", ""};
    case FailureKind::kInputPastEndOfFile:
      return {"reading line " + std::to_string(step_line + 1) + " of the caller log", ""};
    default:
      return {"reading the caller log", step_line > 1 ? " after line " + std::to_string(step_line - 1) : ""};
  }
}

Activity ActivityOf(const Failure& failure, const RunPlace& place) {
  switch (place.stage) {
    case RunStage::kPreparingScreen:
      return {"clearing the screen", ""};
    case RunStage::kReadingCommandLine:
      return {"reading the command line", ""};
    case RunStage::kOpeningConfiguration:
      return {"opening the configuration file", ""};
    case RunStage::kReadingConfiguration:
      return {"reading line " + std::to_string(place.line) + " of the configuration file", ""};
    case RunStage::kOpeningCallerLog:
      return {"opening the caller log", ""};
    case RunStage::kOpeningBill:
      return {"opening the bill file", ""};
    case RunStage::kDrawingProgressScreen:
      return {"drawing the progress screen", ""};
    case RunStage::kReadingCallerLog:
      return CallerLogActivity(failure, place.line);
    case RunStage::kShowingCall:
      return {"showing call " + std::to_string(place.calls_shown) + " on the screen", ""};
    case RunStage::kWritingBill:
      return {"writing the bill file", ""};
    case RunStage::kClosingFiles:
      return {"closing the bill file", ""};
    case RunStage::kShowingCompletion:
      return {"showing the completion window", ""};
    case RunStage::kShowingFailureScreen:
      return {"showing the failure screen", ""};
  }
  return {"running", ""};  // Not reachable: every stage is above.
}

// Why a path is empty: the command line named nothing, or its configuration line is empty.
const char* EmptyPathReason(RunStage stage) {
  switch (stage) {
    case RunStage::kOpeningConfiguration:
      return "none named on the command line";
    case RunStage::kOpeningCallerLog:
      return "line 1 of the configuration file is empty";
    default:
      return "line 2 of the configuration file is empty";
  }
}

// A file or directory that is not there: the open reached no host file.
bool NothingReached(const Failure& failure) {
  const int error = failure.detail().host_error;
  const bool missing_kind =
      failure.kind() == FailureKind::kFileNotFound || failure.kind() == FailureKind::kPathNotFound;
  return missing_kind && (error == 0 || files::HostErrorIsMissingEntry(error));
}

// Where the file's path led: the host file, or the DOS full path when no host file was
// reached (with the host directory it was looked for in, where known).
std::string WhereOf(const Failure& failure, const RunPlace& place, const RunFile& file) {
  if (file.typed.empty()) return EmptyPathReason(place.stage);
  const FailureDetail& detail = failure.detail();
  // A device of the host is no file or folder to be looked for in.
  if (!detail.host_device.empty()) return "the device " + PrintableDosPath(detail.host_device);
  if (NothingReached(failure) && !detail.dos_path.empty()) {
    std::string where = PrintableDosPath(detail.dos_path);
    if (!detail.host_path.empty()) where += ", looked for in " + Printable(detail.host_path);
    return where;
  }
  if (!detail.host_path.empty()) return Printable(detail.host_path);
  if (!file.host_path.empty()) return Printable(file.host_path);
  return PrintableDosPath(detail.dos_path);
}

}  // namespace

std::string FailureLine(const Failure& failure, const RunPlace& place) {
  const Activity activity = ActivityOf(failure, place);
  std::string line = std::string(kReportPrefix) + activity.doing;
  if (const RunFile* file = FileOfStage(place)) {
    line += ' ';
    line += NamedFile(file->typed, WhereOf(failure, place, *file));
  }
  line += activity.after_file;
  if (const std::string& circumstance = failure.detail().circumstance; !circumstance.empty()) {
    line += ": " + circumstance;
  }
  line += ": ";
  line += failure.what();
  line += " (";
  line += std::to_string(failure.code());
  line += ")";
  if (const int error = failure.detail().host_error; error != 0) {
    line += ": " + files::HostReason(error);
  }
  return line;
}

std::vector<std::string> FailureReport(const Failure& failure, const RunPlace& place,
                                       files::FileSystem* file_system) noexcept {
  std::vector<std::string> lines;
  try {
    lines.push_back(FailureLine(failure, place));
  } catch (...) {
    return {};  // no room for the report; the exit status still tells
  }
  // A hint asks the host again, and whatever that raises costs the hint, never the line.
  try {
    if (std::optional<std::string> hint = HintFor(failure, place, file_system)) {
      lines.push_back(std::string(kReportPrefix) + "hint: " + *hint);
    }
  } catch (...) {
    // The line goes alone.
  }
  return lines;
}

std::vector<std::string> SecondFailureReport(const Failure& first, const RunPlace& place,
                                             const Failure& second, RunStage second_stage) noexcept {
  try {
    RunPlace second_place = place;
    second_place.stage = second_stage;
    return {FailureLine(first, place), FailureLine(second, second_place)};
  } catch (...) {
    return {};  // no room for the report; the exit status still tells
  }
}

}  // namespace quentix
