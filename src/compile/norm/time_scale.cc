/*
 * Counts the decimal places of time bounds and scales the bounds by a power of ten, so that
 * fractional times become 32-bit integers: with one digit, 2.5 becomes 25.
 */
#include "compile/norm/time_scale.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace velc {

std::int32_t decimalPlaces(double v) {
  if (v == 0 || !std::isfinite(v) || v == std::floor(v)) return 0;
  // Fixed notation of the smallest doubles takes more than 320 characters.
  char buf[512];
  // The shortest writing that reads back, in fixed notation.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (r.ec != std::errc{}) return 0;
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  auto point = text.find('.');
  if (point == std::string_view::npos) return 0;
  return static_cast<std::int32_t>(text.size() - point - 1);
}

void TimeDigits::raise(double v) {
  std::int32_t places = decimalPlaces(v);
  if (places > value) value = places;
}

std::optional<std::int32_t> scaledBound(double v, std::int32_t digits) {
  double scaled = std::round(v * std::pow(10.0, digits));
  // A negated range test, so that a NaN, for which both comparisons are false, also gives nothing.
  if (!(scaled >= -2147483648.0 && scaled <= 2147483647.0)) return std::nullopt;
  return static_cast<std::int32_t>(scaled);
}

std::int32_t scaleBound(double v, std::int32_t digits, const PhaseContext& phase) {
  auto scaled = scaledBound(v, digits);
  if (!scaled) {
    phase.err() << "emit error: interval bound too large\n";
    phase.stop();
  }
  // Relies on stop() not returning.
  return *scaled;
}

}  // namespace velc
