/*
 * Holds one process-wide flag: withholding starts off and, once switched on, lasts until exit.
 */
#include "files/standard_streams.h"

namespace quentix::files {
namespace {

bool g_standard_output_withheld = false;

}  // namespace

void WithholdStandardOutput() { g_standard_output_withheld = true; }

bool StandardOutputWithheld() { return g_standard_output_withheld; }

}  // namespace quentix::files
