#pragma once
// Running the declaration-list actions after the parser has accepted.
#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/decl.h"

namespace velc {

// Builds the DeclList from the start symbol's action (rule 0) or a
// declList action (rules 1 to 12).
DeclList forceDeclarations(const DeferredAction& action, ReducerContext& ctx);

}  // namespace velc
