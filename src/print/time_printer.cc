#include "print/time_printer.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "base/internal_failure.h"

namespace velc {

void printRealValue(std::ostream& os, double value) {
  // A decimal literal beyond the range of a double reads as infinity, so
  // infinity prints as one: 1E309 written out.
  if (std::isinf(value)) {
    if (value < 0) os << '-';
    os << '1' << std::string(309, '0') << ".0";
    return;
  }
  char buf[512];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value,
                                 std::chars_format::fixed);
  if (ec != std::errc()) {
    os << "?";
    return;
  }
  os.write(buf, end - buf);
  // A whole number too large for a natural literal reads back only as a
  // decimal literal.
  if (std::isfinite(value) && value == std::floor(value) &&
      std::fabs(value) > 2147483647.0)
    os << ".0";
}

void printInterval(const PrintContext& ctx, const TimeBound& left,
                   const TimeBound& right) {
  std::ostream& os = ctx.stream();
  if (const auto* c = std::get_if<Closed>(&left.node)) {
    os << '[';
    printRealValue(os, c->value);
  } else if (const auto* o = std::get_if<Open>(&left.node)) {
    os << ']';
    printRealValue(os, o->value);
  } else {
    reportUnexpectedCase("printInterval", ctx.phase);
  }
  os << ',';
  if (const auto* c = std::get_if<Closed>(&right.node)) {
    printRealValue(os, c->value);
    os << ']';
  } else if (const auto* o = std::get_if<Open>(&right.node)) {
    printRealValue(os, o->value);
    os << '[';
  } else {
    os << "...[";
  }
}

void printInterval(const PrintContext& ctx, const TimeInterval& interval) {
  printInterval(ctx, interval.left, interval.right);
}

void printDuration(std::ostream& os, const Duration& duration) {
  if (const auto* c = std::get_if<Closed>(&duration.node))
    printRealValue(os, c->value);
  else
    os << '?';
}

}  // namespace velc
