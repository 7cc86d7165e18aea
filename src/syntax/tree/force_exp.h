#pragma once
// Running the deferred actions of expression phrases. Every rule body that
// holds an expression, a primary or an expression list forces it here.
//
// Sub-phrases are forced in source order, each completely before the next,
// and a node is built after its parts. The work is done with an explicit
// stack, so operator chains, long lists and deep nesting of any length cost
// no call stack.
#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/exp.h"

namespace velc {

// An action of the expression nonterminal (rules 229 to 261).
Exp* forceExp(const DeferredAction& action, ReducerContext& ctx);

// An action of a primary expression (rules 267 to 271).
Exp* forcePrimary(const DeferredAction& action, ReducerContext& ctx);

// An action of a literal (rules 262 to 264): an IntExp, or a shared BoolExp.
Exp* forceLiteral(const DeferredAction& action, ReducerContext& ctx);

// An action of an expression list (rules 223 and 224), in source order.
ExpList forceExpList(const DeferredAction& action, ReducerContext& ctx);

// The arguments of name args (rules 265 and 266), in source order.
ExpList forceCallArgs(const DeferredAction& action, ReducerContext& ctx);

}  // namespace velc
