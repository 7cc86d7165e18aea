// Component declarations.
#include "syntax/tree/component_local_port.h"
#include "syntax/tree/composition_force.h"
#include "syntax/tree/decl_rules.h"
#include "syntax/tree/ports_force.h"
#include "syntax/tree/priority_force.h"
#include "syntax/tree/process_parts.h"
#include "syntax/tree/var_item.h"
#include "syntax/tree/tree_store.h"

namespace velc {

// 53: COMPONENT IDENT portsPart paramsPart IS varPart localPortPart
//     priorityPart initPart parComposition
Decl* forceComponentDecl(const DeferredAction& a, ReducerContext& ctx) {
  ComponentDecl d;
  d.position = a.loc(0);
  d.name = a.ident(1);
  // The parts are forced in the order they are written. forceLocalPortPart can write an error and
  // stop the run, so this order decides what is reported first.
  d.ports = forcePortsPart(a.sub(2), ctx);
  d.params = forceParamsPart(a.sub(3), ctx);
  // Symbol 4 is the IS token, so the index goes from 3 to 5.
  d.vars = forceVarPart(a.sub(5), ctx);
  d.localPorts = forceLocalPortPart(a.sub(6), ctx);
  d.priorities = forcePriorityPart(a.sub(7));
  d.init = forceInitPart(a.sub(8), ctx);
  d.body = forceParComposition(a.sub(9), ctx);
  // Moves the lists out of d, so each field must be set before this.
  return makeNode<Decl>(ctx, Decl{std::move(d)});
}

}  // namespace velc
