#pragma once
// The "port" clause of a component.
#include <vector>

#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/decl_items.h"

namespace velc {

// localPortPart (rules 89, 90): the items in source order, each built
// completely (names, channel, bounds, observable) before the next. An item
// with an "is" observable is refused without "-obs", after its parts are
// built: "Error: syntax error at line L.C: deleting IS ..." with the
// column of "is" counted from zero, then the run stops.
std::vector<LocalPortDecl> forceLocalPortPart(const DeferredAction& a,
                                              ReducerContext& ctx);

}  // namespace velc
