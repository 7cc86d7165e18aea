#pragma once
// The time values the observers take from a pattern's interval.
#include <optional>

namespace velc {

// hi - lo rounded to 12 significant decimal digits: written as decimal text
// and read back, so 0.3 - 0.1 gives 0.2 and the scaled bounds of the net
// file keep few digits. Nothing when the text does not read back.
std::optional<double> roundedLength(double lo, double hi);

}  // namespace velc
