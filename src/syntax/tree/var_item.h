#pragma once
// Forcing the variable items after "var" (VarDecl is in decl_items.h).
#include <vector>

#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/decl_items.h"

namespace velc {

// varGroup (rule 77): names, then the type, then the initial value.
VarDecl varDeclRule(const DeferredAction& a, ReducerContext& ctx);
// varGroupList (rules 75, 76), in source order.
std::vector<VarDecl> forceVarGroupList(const DeferredAction& a,
                                       ReducerContext& ctx);
// varPart (rules 73, 74): no "var" gives the empty list.
std::vector<VarDecl> forceVarPart(const DeferredAction& a,
                                  ReducerContext& ctx);

}  // namespace velc
