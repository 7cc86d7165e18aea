/*
 * Rounds an interval's length by a round trip through decimal text, so the noise of binary
 * subtraction does not survive.
 */
#include "compile/properties/observers_time.h"

#include <charconv>
#include <system_error>

namespace velc {

std::optional<double> roundedLength(double lo, double hi) {
  char text[64];
  auto [end, written] = std::to_chars(text, text + sizeof text, hi - lo, std::chars_format::general, 12);
  if (written != std::errc()) return std::nullopt;
  double value = 0;
  auto [stop, read] = std::from_chars(text, end, value);
  // Requiring stop to equal end rejects text that was read only in part.
  if (read != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace velc
