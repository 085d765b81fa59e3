#include "console/posix_terminal_capabilities.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace quentix::console {
namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The character set of the locale that LC_ALL, LC_CTYPE or LANG names. The locale is taken up
// only for the look and then put back, so nothing else in the program reads bytes by it.
std::string EnvironmentCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    codeset = nl_langinfo(CODESET);
  } else {
    // The named locale is not installed: its name still says what the terminal was set up for.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const std::string_view value = Variable(name);
      if (value.empty()) continue;
      codeset = CodesetOfLocaleName(value);
      break;
    }
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return codeset;
}

}  // namespace

TerminalCapabilities ReadTerminalCapabilities() {
  return CapabilitiesFrom(Variable, EnvironmentCodeset());
}

}  // namespace quentix::console
