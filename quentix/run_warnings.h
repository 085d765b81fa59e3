#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quentix/run_place.h"

namespace quentix {

// What a run that completed says on standard error: nothing when it found calls in a log whose
// lines all ended in CR LF or CR. Else a warning that the log held line feeds that ended no
// line (a log whose CR LF became LF reads as one long line without a call), and one that no
// completed call was found, so the bill file is empty. Never raises: without room for the
// lines it answers none.
std::vector<std::string> RunWarnings(const RunPlace& place, std::uint64_t calls_found) noexcept;

// The warning of a run whose standard output refused its texts (a full disk, a closed pipe):
// how many bytes went out before, and the host's reason. The run's status stays its own: the
// bill is the product.
std::string StandardOutputRefusedWarning(std::uint64_t bytes_written, int host_error);

// The warning of a run started with its standard output closed: the texts went nowhere.
std::string StandardOutputClosedWarning();

}  // namespace quentix
