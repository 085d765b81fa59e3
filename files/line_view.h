#pragma once

#include <string_view>

#include "files/text.h"

namespace quentix::files {

// A line as an input channel delivers it: a view valid until the channel is next read, tested
// or closed. A caller that keeps the line copies it into a Text, which the view converts to.
class LineView : public std::string_view {
 public:
  constexpr LineView() = default;
  constexpr explicit LineView(std::string_view bytes) : std::string_view(bytes) {}
  operator Text() const { return Text(data(), size()); }
};

}  // namespace quentix::files
