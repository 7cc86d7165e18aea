#pragma once
// Forcing the transition list of a process.
#include <vector>

#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/transition.h"

namespace velc {

// transitionList (rules 150, 151): the statements are forced in source
// order, each completely before the next; the empty list for rule 150.
std::vector<Transition*> forceTransitions(const DeferredAction& a,
                                          ReducerContext& ctx);

}  // namespace velc
