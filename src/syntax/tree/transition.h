#pragma once
// The transitions of a process: "from" state statement.
#include <vector>

#include "syntax/deferred_action.h"
#include "base/location.h"
#include "syntax/reducer_context.h"

namespace velc {

struct Stm;

struct Transition {
  Location from;  // the keyword "from"
  Ident source;
  Stm* body = nullptr;
};

// transitionList (rules 150, 151): the statements are forced in source
// order, each completely before the next; the empty list for rule 150.
std::vector<Transition*> forceTransitions(const DeferredAction& a,
                                          ReducerContext& ctx);

}  // namespace velc
