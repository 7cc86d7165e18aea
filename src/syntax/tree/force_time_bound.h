#pragma once
// The bracket table: one converter for the bounds of "within" intervals,
// of the "wait" statement and of the "in" clause of local ports.
#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/time_bound.h"

namespace velc {

// Left bound, rules 102 to 105: "[" n is Closed, "]" n is Open.
TimeBound forceLeftBound(const DeferredAction& a, ReducerContext& ctx);

// Right bound, rules 106 to 110: n "]" is Closed, n "[" is Open,
// "..." "[" is Infinite.
TimeBound forceRightBound(const DeferredAction& a, ReducerContext& ctx);

// Interval, rule 353: left bound, then right bound; not compared.
TimeInterval forceTimeInterval(const DeferredAction& a, ReducerContext& ctx);

// Duration, rule 354: the Closed bound of the natural.
Duration forceDuration(const DeferredAction& a, ReducerContext& ctx);

}  // namespace velc
