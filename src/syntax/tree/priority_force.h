#pragma once
// "|"-separated name lists and the "priority" clause of components.
#include <vector>

#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/decl_items.h"

namespace velc {

// barIdentList (rules 87, 88): the names in source order.
std::vector<Ident> forceBarNameList(const DeferredAction& a);

// priorityPart (rules 82, 83): the items in source order; empty when absent.
std::vector<PriorityDecl> forcePriorityPart(const DeferredAction& a);

}  // namespace velc
