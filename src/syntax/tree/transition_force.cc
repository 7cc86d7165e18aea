/*
 * Flattens the right-nested transition list into a vector with a loop rather than recursion, so a
 * long list does not deepen the stack.
 */
#include "syntax/tree/transition_force.h"

#include "syntax/tree/force_stm.h"
#include "syntax/tree/tree_store.h"

namespace velc {

std::vector<Transition*> forceTransitions(const DeferredAction& a,
                                          ReducerContext& ctx) {
  // transition transitionList, each transition "from" IDENT statement.
  std::vector<Transition*> transitions;
  // An empty right-hand side ends the list, whether at once or after some transitions.
  for (const DeferredAction* cur = &a; !cur->rhs.empty(); cur = &cur->sub(1)) {
    const DeferredAction& t = cur->sub(0);
    Stm* body = forceStm(t.sub(2), ctx);
    transitions.push_back(
        makeNode<Transition>(ctx, Transition{t.loc(0), t.ident(1), body}));
  }
  return transitions;
}

}  // namespace velc
