#pragma once
// The rule reducer: at each reduction it takes the rule's right-hand side
// off the value stack and records the rule's DeferredAction. It runs no
// rule body and builds no node.
#include <cstdint>
#include <vector>

#include "syntax/action_pool.h"
#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"

namespace velc {

// One value-stack entry: a shifted token, or a nonterminal's action.
using StackValue = RhsSymbol;

// Pops the right-hand side of `rule` off `values` and gives its action,
// allocated in `pool`; an empty rule gives its shared constant. Entries
// that do not match the rule (impossible with the generated tables) are
// reported as an unexpected case of reduceRule and stop the run.
const DeferredAction* reduceRule(std::int32_t rule, std::vector<StackValue>& values,
                                 ReducerContext& ctx, ActionPool& pool);

// The value-stack entry of a phrase.
inline StackValue phraseValue(const DeferredAction* action) {
  StackValue v;
  v.terminal = kPhraseSymbol;
  v.action = action;
  return v;
}

}  // namespace velc
