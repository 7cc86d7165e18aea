#pragma once
// Running the declaration-list actions after the parser has accepted.
#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/decl.h"

namespace velc {

// Builds the DeclList from the start symbol's action (rule 0) or a
// declList action (rules 1 to 12). Each declaration is built completely, in
// source order, before anything of the next one; with "-strip" property and
// assert declarations are built (so their diagnostics appear) but left out.
// Works in a loop, so lists of any length need no stack per declaration.
DeclList forceDeclarations(const DeferredAction& action, ReducerContext& ctx);

}  // namespace velc
