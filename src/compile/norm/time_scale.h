#pragma once
// The run's time digits and the scaling of time bounds by them: every
// writer and pass that turns a bound into an integer goes through here.
#include <cstdint>
#include <optional>

#include "base/phase_context.h"

namespace velc {

// The largest number of decimal places among the converted time bounds;
// raised by the conversion, never lowered.
struct TimeDigits {
  std::int32_t value = 0;

  // Raises the digits to the decimal places of v (shortest writing that
  // reads back as v; 0 for whole, infinite or not-a-number values).
  void raise(double v);
};

// Decimal places of the shortest writing of v that reads back as v.
std::int32_t decimalPlaces(double v);

// v times ten to the digits, rounded to the nearest integer; nothing when
// the result does not fit in 32 bits.
std::optional<std::int32_t> scaledBound(double v, std::int32_t digits);

// As scaledBound; a result outside 32 bits stops the run with
// "emit error: interval bound too large".
std::int32_t scaleBound(double v, std::int32_t digits, const PhaseContext& phase);

}  // namespace velc
