/*
 * Splits a component at its first dot, trims the blanks that end each part and joins them again,
 * so two names compare as plain bytes.
 */
#include "files/dos_name.h"

namespace quentix::files {
namespace {

std::string_view WithoutTrailingBlanks(std::string_view bytes) {
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  return bytes;
}

}  // namespace

Text DosDirectoryName(std::string_view component) {
  const std::size_t dot = component.find('.');
  Text name(WithoutTrailingBlanks(component.substr(0, dot)));
  if (dot == std::string_view::npos) return name;
  // Later dots stay in the extension: "A.B.C" gives "B.C" here.
  const std::string_view extension = WithoutTrailingBlanks(component.substr(dot + 1));
  if (!extension.empty()) {
    name.push_back('.');
    name.append(extension);
  }
  return name;
}

bool SameDosName(std::string_view a, std::string_view b) { return DosDirectoryName(a) == DosDirectoryName(b); }

}  // namespace quentix::files
