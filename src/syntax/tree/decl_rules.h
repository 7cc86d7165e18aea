#pragma once
// The bodies that build one declaration from its own nonterminal's action
// (the first right-hand-side symbol of declList rules 4 to 12). The
// property declaration (rule 275) is forcePropertyDecl in force_property.h.
#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/decl.h"

namespace velc {

Decl* forceTypeDecl(const DeferredAction& a, ReducerContext& ctx);       // 124
Decl* forceChannelDecl(const DeferredAction& a, ReducerContext& ctx);    // 145
Decl* forceConstDecl(const DeferredAction& a, ReducerContext& ctx);      // 20
Decl* forceFunctionDecl(const DeferredAction& a, ReducerContext& ctx);   // 21
Decl* forceExternDecl(const DeferredAction& a, ReducerContext& ctx);     // 49
Decl* forceProcessDecl(const DeferredAction& a, ReducerContext& ctx);    // 52
Decl* forceComponentDecl(const DeferredAction& a, ReducerContext& ctx);  // 53
Decl* forceAssertDecl(const DeferredAction& a, ReducerContext& ctx);     // 13-17

// Main lines: rule 2 (NAME) and rule 3 (NAME ">" names) of declList.
Decl* forceMainDecl(const DeferredAction& declList, ReducerContext& ctx);

}  // namespace velc
