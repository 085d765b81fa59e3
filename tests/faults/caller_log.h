#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/faults/program.h"

namespace quentix::faults {

// A caller log of `calls` completed calls for node 1, in the board's format: lines of 62
// characters padded with blanks, CR LF, a line of asterisks between calls. The same count gives
// the same bytes.
std::string MakeCallerLog(std::size_t calls);

// A configuration file of the four lines.
std::string Configuration(std::string_view callers_file, std::string_view bill_file,
                          std::string_view node_phone = "555-0100");

// Writes a file of exactly these bytes.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
// A file's whole content; empty when it does not exist.
std::string ReadBytes(const std::filesystem::path& path);

// The program's options for a run in a directory: `quentix <configuration>`, standard input
// from /dev/null, standard output to the file "stdout" there.
ProgramOptions QuentixRun(const std::filesystem::path& directory,
                          std::string_view configuration = "NODE1.CNF");

// Where each record of a bill ends (just after its CR LF), for bills whose texts hold no CR LF.
std::vector<std::size_t> RecordEnds(std::string_view bill);
// True when `part` is `full` cut after one of its records (or empty).
bool IsWholeRecordPrefix(std::string_view part, std::string_view full);

}  // namespace quentix::faults
