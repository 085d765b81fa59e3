#pragma once

#include <string_view>

#include "files/text.h"

namespace quentix::files {

// The name as a DOS directory holds it: the name part and the extension each without trailing
// blanks, and no "." when the extension is empty ("BILL .DAT " -> "BILL.DAT", "CALLER1." ->
// "CALLER1").
Text DosDirectoryName(std::string_view component);

// True when two folded components name the same DOS directory entry.
bool SameDosName(std::string_view a, std::string_view b);

}  // namespace quentix::files
