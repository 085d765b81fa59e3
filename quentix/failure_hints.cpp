#include "quentix/failure_hints.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "files/device_name.h"
#include "files/path_folding.h"
#include "files/upper_case.h"
#include "quentix/command_options.h"
#include "quentix/line_end_remedies.h"
#include "quentix/missing_drive_remedy.h"
#include "quentix/report_text.h"
#include "quentix/working_directory_remedies.h"

namespace quentix {
namespace {

struct HintCase {
  const Failure& failure;
  const RunPlace& place;
  files::FileSystem* file_system;

  FailureKind kind() const { return failure.kind(); }
  bool Opening() const {
    return place.stage == RunStage::kOpeningConfiguration || place.stage == RunStage::kOpeningCallerLog ||
           place.stage == RunStage::kOpeningBill;
  }
  char CurrentDrive() const { return file_system != nullptr ? file_system->CurrentDrive() : 'C'; }
  // A drive's current directory; nothing also where asking for it raises (a directory name
  // with no DOS form), as the failure being explained may have.
  std::optional<Text> CurrentDirectory(char drive) const {
    if (file_system == nullptr) return std::nullopt;
    try {
      return file_system->CurrentDirectory(drive);
    } catch (const Failure&) {
      return std::nullopt;
    }
  }
  // What the folding made of the path of the file being opened.
  files::FoldingAccount Folding() const {
    return files::AccountOfFolding(FileOfStage(place)->typed, CurrentDrive(),
                                   [this](char drive) { return CurrentDirectory(drive); });
  }
};

// A path's own part, after a drive it names.
std::string_view WithoutDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
}

bool HasDrive(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

using Hint = std::optional<std::string>;

bool HoldsControlBytes(std::string_view text) {
  for (char byte : text) {
    if (static_cast<unsigned char>(byte) < 32 || byte == 127) return true;
  }
  return false;
}

// The four values for printf: the lines the one long first line holds, where the failure came
// at line 2 (the first line was the whole file); else words that stand for them.
std::string PrintfValues(const RunPlace& place) {
  constexpr std::string_view kStandIns = "LOG BILL NODE PHONE";
  if (place.line != 2) return std::string(kStandIns);
  std::vector<std::string_view> lines;
  std::string_view rest = place.caller_log.typed;  // the first line, as read
  while (lines.size() < 4 && !rest.empty()) {
    const std::size_t end = rest.find('\n');
    lines.push_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  if (lines.size() < 4) return std::string(kStandIns);
  std::string values;
  constexpr std::size_t kLongestValue = 160;  // a longer one would bury the hint
  for (std::string_view line : lines) {
    if (HoldsControlBytes(line) || line.size() > kLongestValue) return std::string(kStandIns);
    if (!values.empty()) values += ' ';
    values += ShellWord(line);
  }
  return values;
}

// A configuration file written with LF line ends reads as one long line: the read of line 2
// finds nothing left.
Hint ConfigurationLinesEndInLineFeeds(const HintCase& c) {
  if (c.place.stage != RunStage::kReadingConfiguration) return {};
  if (c.kind() != FailureKind::kInputPastEndOfFile && c.kind() != FailureKind::kIllegalFunctionCall) return {};
  if (c.place.configuration.line_feeds_in_lines == 0) return {};
  const std::string file = FileWord(c.place.configuration);
  return "its lines seem to end in LF alone, but each of the four lines must end in CR LF or CR: " +
         ConfigurationLineEndRemedy(PrintfValues(c.place), file);
}

// A configuration file that ends before its fourth line: how many it has.
Hint ConfigurationOfFewerThanFourLines(const HintCase& c) {
  if (c.place.stage != RunStage::kReadingConfiguration || c.kind() != FailureKind::kInputPastEndOfFile) return {};
  if (c.place.configuration.line_feeds_in_lines != 0) return {};  // its lines end in LF: the rule above
  const std::uint64_t lines = c.place.line - 1;
  return "a configuration file holds four lines: the caller log's path, the bill file's path, the node's "
         "name and its telephone number; this one " +
         (lines == 0 ? std::string("is empty") : "has " + std::to_string(lines));
}

// A log whose CR LF became LF is one long line, over the limit once it passes 32,766 bytes.
Hint CallerLogLinesEndInLineFeeds(const HintCase& c) {
  if (c.place.stage != RunStage::kReadingCallerLog || c.kind() != FailureKind::kIllegalFunctionCall) return {};
  if (c.place.caller_log.line_feeds_in_lines == 0) return {};
  const bool piped = files::DeviceNameOf(c.place.caller_log.typed).has_value();
  return "the log's lines seem to end in LF alone, and only CR LF or CR ends a line; " +
         CallerLogLineEndRemedy(FileWord(c.place.caller_log), piped);
}

// Nothing on the command line: how the program is started.
Hint NoConfigurationNamed(const HintCase& c) {
  if (c.place.stage != RunStage::kOpeningConfiguration || c.kind() != FailureKind::kBadFileNameOrNumber) return {};
  if (c.place.configuration.typed.find_first_not_of(' ') != std::string::npos) return {};
  return "usage: quentix FILE.CNF, where FILE.CNF is a configuration file of four lines; quentix --help tells more";
}

bool LooksLikeAnOption(std::string_view word) { return (word.size() >= 2 && word.front() == '-') || word == "/?"; }

// An option the program does not have, or one of its own among other arguments, was taken as
// (part of) the configuration file's name.
Hint ArgumentThatLooksLikeAnOption(const HintCase& c) {
  if (c.place.stage != RunStage::kOpeningConfiguration) return {};
  for (const Text& argument : c.place.arguments) {
    if (!LooksLikeAnOption(argument)) continue;
    const std::string word = Printable(argument);
    if (IsOption(argument)) {
      return word + " is an option only on its own (quentix " + word +
             "); with other arguments it is taken as part of the configuration file's name";
    }
    return "quentix has no option " + word +
           ": it takes one argument, the configuration file, and nothing else; quentix --help tells more";
  }
  return {};
}

// Words after the first are not more arguments: the command tail joins them into one name.
Hint SeveralArguments(const HintCase& c) {
  if (c.place.stage != RunStage::kOpeningConfiguration) return {};
  std::size_t words = 0;
  for (const Text& argument : c.place.arguments) words += argument.find_first_not_of(' ') != std::string::npos;
  if (words < 2) return {};
  return "quentix takes one argument, the configuration file; the " + std::to_string(words) +
         " arguments were joined with blanks into one name: give one configuration file per run";
}

Hint BillLockedByAnotherProcess(const HintCase& c) {
  if (c.kind() != FailureKind::kPermissionDenied || FileOfStage(c.place) != &c.place.bill) return {};
  return "another process holds the bill file locked, probably another run of quentix; wait for "
         "it to end, or give this run a bill file of its own";
}

// The run's own file is where a standard stream was redirected (named in the failure's line).
Hint StandardStreamIsARunFile(const HintCase& c) {
  if (c.kind() != FailureKind::kFileAlreadyOpen || c.failure.detail().circumstance.empty()) return {};
  if (c.failure.detail().circumstance.starts_with("standard input")) {
    return "the run would cut the file standard input reads; give standard input another file, or none";
  }
  return "redirect standard output elsewhere, or not at all: the run writes the bill file itself, and its "
         "screen's texts would land in this file";
}

Hint BillWouldOverwriteAnInput(const HintCase& c) {
  if (c.kind() != FailureKind::kFileAlreadyOpen || c.place.stage != RunStage::kOpeningBill) return {};
  return "the bill file would overwrite a file this run reads (the caller log or the configuration "
         "file); give line 2 of the configuration a path of its own";
}

Hint FullPathOverTheLimit(const HintCase& c) {
  if (c.kind() != FailureKind::kBadFileName || !c.Opening() || c.file_system == nullptr) return {};
  const std::optional<std::size_t> length = c.Folding().unlimited_length;
  if (!length || *length <= files::kMaxFullPath) return {};
  std::string hint = "its full path would be " + std::to_string(*length) + " bytes long, over the limit of " +
                     std::to_string(files::kMaxFullPath);
  const Text& typed = FileOfStage(c.place)->typed;
  const std::string_view rest = typed.size() >= 2 && typed[1] == ':' ? std::string_view(typed).substr(2) : typed;
  if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) return hint + "; name the file by a shorter path";
  files::FileSystem& file_system = *c.file_system;
  const std::optional<Text> directory = file_system.CurrentDirectory(file_system.CurrentDrive());
  return hint + ", and the working directory counts towards it (" + std::to_string(directory ? directory->size() : 0) +
         " bytes here); run quentix from a directory with a shorter path";
}

Hint DriveOtherThanTheCurrent(const HintCase& c) {
  if (c.kind() != FailureKind::kDeviceUnavailable && c.kind() != FailureKind::kPathNotFound) return {};
  if (!c.Opening()) return {};
  const Text& typed = FileOfStage(c.place)->typed;
  if (typed.size() < 2 || typed[1] != ':' || files::Upper(typed[0]) == c.CurrentDrive()) return {};
  // Only for a drive the host does not have: a path on another drive that is there fails for
  // reasons of its own.
  if (c.file_system != nullptr && c.file_system->CurrentDirectory(files::Upper(typed[0]))) return {};
  return MissingDriveRemedy(PrintableDosPath(typed.substr(0, 2)));
}

// A working directory on a network share named by its UNC path has no drive letter, and a path
// without one needs the current drive.
Hint WorkingDirectoryOnNoDrive(const HintCase& c) {
  if (c.kind() != FailureKind::kDeviceUnavailable || !c.Opening()) return {};
  if (c.CurrentDrive() != files::kNoCurrentDrive || HasDrive(FileOfStage(c.place)->typed)) return {};
  return WorkingDirectoryOnNoDriveRemedy();
}

// A relative path starts from its drive's current directory, which has a name DOS cannot hold.
Hint CurrentDirectoryWithoutADosName(const HintCase& c) {
  if (c.kind() != FailureKind::kBadFileName || !c.Opening() || c.file_system == nullptr) return {};
  const Text& typed = FileOfStage(c.place)->typed;
  const std::string_view rest = WithoutDrive(typed);
  if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) return {};
  try {
    c.file_system->CurrentDirectory(HasDrive(typed) ? files::Upper(typed[0]) : c.CurrentDrive());
    return {};
  } catch (const Failure& failure) {
    if (failure.kind() != FailureKind::kBadFileName) return {};
  }
  return CurrentDirectoryWithoutDosNameRemedy();
}

// A shell expands "~" on a command line; in a configuration line, or quoted, it is a name.
Hint HomeDirectoryNotExpanded(const HintCase& c) {
  if (!c.Opening() || (c.kind() != FailureKind::kFileNotFound && c.kind() != FailureKind::kPathNotFound)) return {};
  const Text& typed = FileOfStage(c.place)->typed;
  if (typed.empty() || typed.front() != '~') return {};
  std::string hint = "quentix does not expand \"~\" as a shell does: write the path from the root";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0' && typed.size() >= 2 && (typed[1] == '/' || typed[1] == '\\')) {
    std::string_view directory = home;
    while (directory.size() > 1 && directory.back() == '/') directory.remove_suffix(1);
    hint += ", e.g. ";
    hint += Printable(std::string(directory) + typed.substr(1));
  }
  return hint;
}

// The host's name of the folder `levels` above the file at `host_path`, and the file's path
// from there; nothing where the path has fewer separators.
struct FolderAbove {
  std::string folder;
  std::string rest;
};
std::optional<FolderAbove> HostFolderAbove(std::string_view host_path, std::size_t levels) {
  std::size_t end = host_path.size();
  for (std::size_t level = 0; level < levels; ++level) {
    end = end == 0 ? std::string_view::npos : host_path.find_last_of("/\\", end - 1);
    if (end == std::string_view::npos) return std::nullopt;
  }
  std::string folder(host_path.substr(0, end));
  // The root keeps its separator: "/", "C:\".
  if (folder.empty() || folder.back() == ':') folder += host_path[end];
  return FolderAbove{folder, std::string(host_path.substr(end + 1))};
}

// A relative path that names no file from the working directory, but does from the
// configuration file's folder or one above it: it was written for a run from there (the
// shipped example's paths start above its folder).
Hint RelativeToAnotherFolder(const HintCase& c) {
  if (c.file_system == nullptr || (c.kind() != FailureKind::kFileNotFound && c.kind() != FailureKind::kPathNotFound)) {
    return {};
  }
  if (c.place.stage != RunStage::kOpeningCallerLog && c.place.stage != RunStage::kOpeningBill) return {};
  const Text& typed = FileOfStage(c.place)->typed;
  if (typed.empty() || typed.front() == '\\' || typed.front() == '/' || (typed.size() >= 2 && typed[1] == ':')) {
    return {};
  }
  files::FoldedPath configuration;
  try {
    configuration = files::FoldPath(c.place.configuration.typed, c.CurrentDrive(),
                                    [&c](char drive) { return c.CurrentDirectory(drive); });
  } catch (const Failure&) {
    return {};
  }
  // The configuration's folders as DOS spells them, "HOME\OP\EXAMPLES" up to the root's "".
  const char drive = configuration.full[0];
  const std::string_view path = std::string_view(configuration.typed).substr(3);  // after "C:\"
  std::vector<std::size_t> folder_ends;  // where each folder's path ends in `path`, nearest first
  for (std::size_t at = path.find_last_of("/\\"); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : path.find_last_of("/\\", at - 1)) {
    folder_ends.push_back(at);
  }
  folder_ends.push_back(0);
  for (std::size_t level = 0; level < folder_ends.size(); ++level) {
    const Text folder(path.substr(0, folder_ends[level]));
    files::FoldedPath candidate;
    try {
      candidate = files::FoldPath(typed, drive, [&](char asked) -> std::optional<Text> {
        if (asked == drive) return folder;
        return std::nullopt;
      });
    } catch (const Failure&) {
      continue;
    }
    if (!c.file_system->IdentifyFile(candidate)) continue;
    const std::optional<FolderAbove> above = HostFolderAbove(c.place.configuration.host_path, level + 1);
    if (!above) return {};
    const bool log = c.place.stage == RunStage::kOpeningCallerLog;
    return "relative paths start in the working directory, not in the configuration file's folder, and \"" +
           Printable(typed) + "\" names a file from " + Printable(above->folder) + ": run quentix there, as quentix " +
           Printable(above->rest) + ", or give line " + (log ? "1" : "2") + " a path from the root";
  }
  return {};
}

// A name longer than DOS allows is folded to eight and three bytes: the name looked for is not
// the one typed (File not found, Path not found), or its own "." came after the one its ninth
// byte put in (Bad file name). Shown both ways, the DOS path on the failure's line explains itself.
Hint NamesLongerThanDosAllows(const HintCase& c) {
  if (!c.Opening()) return {};
  const files::FoldingAccount folding = c.Folding();
  std::vector<files::ShortenedName> names;
  std::string why;
  if (c.kind() == FailureKind::kBadFileName) {
    if (!folding.own_dot_after_ninth_byte) return {};
    names.push_back(folding.shortened.back());
    why = " (its ninth byte began the extension), so its own \".\" was a second one";
  } else if (c.kind() == FailureKind::kFileNotFound || c.kind() == FailureKind::kPathNotFound) {
    if (folding.shortened.empty()) return {};
    names = folding.shortened;
  } else {
    return {};
  }
  std::string hint;
  for (const files::ShortenedName& name : names) {
    if (!hint.empty()) hint += " and ";
    hint += '"';
    hint += PrintableDosPath(name.typed);
    hint += "\" became ";
    hint += PrintableDosPath(name.folded);
  }
  hint += why;
  hint += ": DOS names hold at most 8 characters and a 3-character extension; ";
  hint += names.size() == 1 ? "rename it, or use its 8.3 form" : "rename them, or use their 8.3 forms";
  return hint;
}

// The first rule that knows the cause gives the hint.
constexpr std::array<Hint (*)(const HintCase&), 16> kHintRules = {
    ConfigurationLinesEndInLineFeeds,
    ConfigurationOfFewerThanFourLines,
    CallerLogLinesEndInLineFeeds,
    NoConfigurationNamed,
    ArgumentThatLooksLikeAnOption,
    SeveralArguments,
    BillLockedByAnotherProcess,
    StandardStreamIsARunFile,
    BillWouldOverwriteAnInput,
    WorkingDirectoryOnNoDrive,
    CurrentDirectoryWithoutADosName,
    FullPathOverTheLimit,
    DriveOtherThanTheCurrent,
    HomeDirectoryNotExpanded,
    RelativeToAnotherFolder,
    NamesLongerThanDosAllows,
};

}  // namespace

std::optional<std::string> HintFor(const Failure& failure, const RunPlace& place,
                                   files::FileSystem* file_system) {
  const HintCase hint_case{failure, place, file_system};
  for (const auto rule : kHintRules) {
    if (Hint hint = rule(hint_case)) return hint;
  }
  return std::nullopt;
}

}  // namespace quentix
