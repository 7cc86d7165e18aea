#pragma once
// Time bounds of wait statements, local ports and timed properties.
#include <ostream>

#include "print/print_context.h"
#include "syntax/tree/time_bound.h"

namespace velc {

// Plain decimal notation, never an exponent: whole numbers without a point,
// anything else as the shortest decimal that reads back to the same double.
void printRealValue(std::ostream& os, double value);

// "[" or "]", the left value, ",", then "...[" or the right value and "]"
// or "[". An unbounded left bound has no source form: it is reported as an
// unexpected case of printInterval and stops the run.
void printInterval(const PrintContext& ctx, const TimeBound& left,
                   const TimeBound& right);
void printInterval(const PrintContext& ctx, const TimeInterval& interval);

// The value of a "for" or "lasting" clause; "?" when it is not closed.
void printDuration(std::ostream& os, const Duration& duration);

}  // namespace velc
