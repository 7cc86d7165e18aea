#pragma once
// Simplification of a transition's action once the variable pass has
// decided which variables disappear.
//
// Entry point:
//   simplifyStm(action, ctx, facts) -> the simplified action, or nothing
//     when the transition can never fire (a guard folds to false and
//     ctx.keepFalse is off): the caller drops it. `facts` may say that the
//     action reads no variable of ctx.known or names no removed one, which
//     spares the lookups; the result is the same.
//
// Expressions are folded by the static evaluator against ctx.known (the
// variables replaced by their values). A guard that folds to true goes; one
// that folds to false stays as "on false" with keepFalse. An assignment
// whose folded target mentions a removed variable goes and sets
// ctx.changed, also inside the statements of a hoisted guard. An "if" with a decided condition keeps the part it takes; a
// "while" whose condition folds to false goes, one whose condition folds to
// true writes "cannot compile: loop detected in while statement" and stops
// the run. The targets of a "to" come out sorted (sortNames). Other
// statements stay as they are.
#include <optional>

#include "compile/convert/seq_walk.h"
#include "compile/instantiate/static_eval.h"
#include "compile/instantiate/static_eval_store.h"
#include "compile/instantiate/substitution.h"
#include "compile/norm/norm_stm.h"

namespace velc {

struct SimplifyContext {
  const ValueLookup& known;  // the variables replaced by their values
  const VarQuery& removed;  // ReadsNames of the removed variables
  bool keepFalse = false;
  bool& changed;
  const EvalContext& eval;
  // The walk's stack, kept by a caller that simplifies many actions; each
  // call makes its own without it.
  SeqTreeStack* stack = nullptr;
};

// What the caller knows of an action from its variable uses; by default
// nothing is ruled out.
struct ActionFacts {
  bool readsKnown = true;       // some Var names a variable of ctx.known
  bool namesRemoved = true;     // some Var names a removed variable
};

std::optional<NormStmRef> simplifyStm(NormStmRef action, const SimplifyContext& ctx, ActionFacts facts = {});

}  // namespace velc
