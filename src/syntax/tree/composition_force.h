#pragma once
// The "par" ... "end" body of a component.
#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/decl_items.h"

namespace velc {

// parComposition (rules 201, 202): a ParComp at the opening "par". The
// global set first, then the branches left to right; within a branch its
// set before its composition, within an instance the port arguments
// before the value arguments.
Composition* forceParComposition(const DeferredAction& a, ReducerContext& ctx);

}  // namespace velc
