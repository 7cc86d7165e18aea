#pragma once
// Header parts shared by process and component declarations.
#include <vector>

#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/decl_items.h"

namespace velc {

struct PosStm;

// paramsPart (rules 59, 60): the items in source order, each forced
// names, then attributes, then type; empty without "(" ... ")".
std::vector<ParamDecl> forceParamsPart(const DeferredAction& a,
                                       ReducerContext& ctx);

// initPart (rules 122, 123): nullptr without "init", else the statement
// at the location of "init".
PosStm* forceInitPart(const DeferredAction& a, ReducerContext& ctx);

}  // namespace velc
