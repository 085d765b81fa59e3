#pragma once

#include <string>
#include <string_view>

#include "quentix/run_place.h"

namespace quentix {

// Every line the program writes to standard error begins with its name.
inline constexpr std::string_view kReportPrefix = "quentix: ";

// Bytes from a file or the command line made safe to print on a terminal: control bytes in
// caret form (^M for a carriage return, ^J for a line feed, ^[ for escape, ^? for DEL), bytes
// that are not printable UTF-8 as M- and the low seven bits, as cat -v shows them; UTF-8
// characters from U+00A0 up as they are. Past `limit` bytes the rest is left out and "..."
// stands for it.
std::string Printable(std::string_view bytes, std::size_t limit = 160);

// Code page 437 bytes made safe to print: control bytes in caret form, as Printable shows them,
// and every byte from 128 up as the UTF-8 of its character (82h as e-acute). Past `limit`
// bytes the rest is left out and "..." stands for it.
std::string PrintableCp437(std::string_view bytes, std::size_t limit = 160);

// A DOS path's bytes (as typed, or folded) made safe to print, as the host names its files:
// on Windows they are code page 437 characters (PrintableCp437); on a POSIX host they are the
// host's own bytes (Printable). Each host gives it in its own file, with FileWord.
std::string PrintableDosPath(std::string_view bytes, std::size_t limit = 160);

// A word for a shell command line: as it is when it holds only bytes no shell treats
// specially, else in single quotes (a quote inside as '\''), with Printable's rules inside.
std::string ShellWord(std::string_view bytes);

// A file as a report names it: its path as typed in double quotes (PrintableDosPath), then where it led in
// parentheses when that is known (`where` is printable already).
std::string NamedFile(std::string_view typed, std::string_view where);

// One of the run's files as a remedy names it, for the user to type or look for: the host file
// where it was found, else the path as typed. On a POSIX host a shell word (ShellWord); on
// Windows the path itself, in double quotes where it holds a blank. Each host gives it in its
// own file, with PrintableDosPath.
std::string FileWord(const RunFile& file);

}  // namespace quentix
