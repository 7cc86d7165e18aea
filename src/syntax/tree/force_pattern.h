#pragma once
// Patterns and left-hand sides, built as expressions.
#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/exp.h"

namespace velc {

// patternPrimary (rules 189 to 194).
Exp* forcePatternAtom(const DeferredAction& a, ReducerContext& ctx);
// pattern (rules 195 to 198): a sign folds into the literal. (Named apart
// from forcePattern, the property patterns of force_property.h.)
Exp* forcePatternExp(const DeferredAction& a, ReducerContext& ctx);
// patternList (rules 199, 200), in source order, never empty.
ExpList forceLhsList(const DeferredAction& a, ReducerContext& ctx);

}  // namespace velc
