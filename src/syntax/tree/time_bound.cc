#include "syntax/tree/force_time_bound.h"

#include "base/internal_failure.h"

namespace velc {

// A natural is a signed 32-bit integer, so its conversion to a double is
// exact; a decimal keeps the value the lexer made of its text.
TimeBound forceLeftBound(const DeferredAction& a, ReducerContext& ctx) {
  switch (a.rule) {
    case 102:  // "]" DEC
      return TimeBound{Open{a.decimal(1)}};
    case 103:  // "[" DEC
      return TimeBound{Closed{a.decimal(1)}};
    case 104:  // "]" NAT
      return TimeBound{Open{static_cast<double>(a.natural(1))}};
    case 105:  // "[" NAT
      return TimeBound{Closed{static_cast<double>(a.natural(1))}};
    default:
      reportUnexpectedCase("forceLeftBound", ctx.phase);
  }
}

TimeBound forceRightBound(const DeferredAction& a, ReducerContext& ctx) {
  switch (a.rule) {
    case 106:  // DEC "]"
      return TimeBound{Closed{a.decimal(0)}};
    case 107:  // DEC "["
      return TimeBound{Open{a.decimal(0)}};
    case 108:  // NAT "]"
      return TimeBound{Closed{static_cast<double>(a.natural(0))}};
    case 109:  // NAT "["
      return TimeBound{Open{static_cast<double>(a.natural(0))}};
    case 110:  // "..." "["
      return TimeBound{Infinite{}};
    default:
      reportUnexpectedCase("forceRightBound", ctx.phase);
  }
}

TimeInterval forceTimeInterval(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule != 353) reportUnexpectedCase("forceTimeInterval", ctx.phase);
  TimeBound left = forceLeftBound(a.sub(0), ctx);
  TimeBound right = forceRightBound(a.sub(2), ctx);
  return TimeInterval{left, right};
}

Duration forceDuration(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule != 354) reportUnexpectedCase("forceDuration", ctx.phase);
  return Duration{Closed{static_cast<double>(a.natural(0))}};
}

}  // namespace velc
