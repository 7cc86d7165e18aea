#pragma once
// Building the declarations from their actions.
#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/decl.h"

namespace velc {

// Builds one declaration from its own phrase (the first symbol of a
// declList rule 4 to 12); nullptr for a property or assert declaration
// under "-strip", which is built all the same so that its diagnostics
// appear.
const Decl* forceDeclaration(const DeferredAction& phrase, ReducerContext& ctx);

// Builds the DeclList from the start symbol's action (rule 0) or a
// declList action (rules 1 to 12). Each declaration is built completely, in
// source order, before anything of the next one; a declaration the parser
// has built already (a kBuiltDeclaration symbol in place of its phrase) is
// taken as it is. Works in a loop, so lists of any length need no stack per
// declaration.
DeclList forceDeclarations(const DeferredAction& action, ReducerContext& ctx);

}  // namespace velc
