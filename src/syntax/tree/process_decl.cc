// Process declarations.
#include "syntax/tree/decl_rules.h"
#include "syntax/tree/name_list.h"
#include "syntax/tree/ports_force.h"
#include "syntax/tree/process_parts.h"
#include "syntax/tree/transition_force.h"
#include "syntax/tree/var_item.h"
#include "syntax/tree/tree_store.h"

namespace velc {

// 52: PROCESS IDENT portsPart paramsPart IS STATES stateNames varPart
//     initPart transitionList
Decl* forceProcessDecl(const DeferredAction& a, ReducerContext& ctx) {
  ProcessDecl d;
  d.position = a.loc(0);
  d.name = a.ident(1);
  d.ports = forcePortsPart(a.sub(2), ctx);
  d.params = forceParamsPart(a.sub(3), ctx);
  d.states = forceIdentList(a.sub(6));
  d.vars = forceVarPart(a.sub(7), ctx);
  // The init statement takes its location-stack entries before the
  // transitions do.
  d.init = forceInitPart(a.sub(8), ctx);
  d.transitions = forceTransitions(a.sub(9), ctx);
  return makeNode<Decl>(ctx, Decl{std::move(d)});
}

}  // namespace velc
