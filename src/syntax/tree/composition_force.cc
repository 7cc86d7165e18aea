#include "syntax/tree/composition_force.h"

#include "base/internal_failure.h"
#include "syntax/tree/exp.h"
#include "syntax/tree/force_exp.h"
#include "syntax/tree/force_type.h"
#include "syntax/tree/name_list.h"
#include "syntax/tree/tree_store.h"

namespace velc {

namespace {

// syncPorts: 212 (empty); 213 MUL; 214 identList.
SyncPorts forceSyncPorts(const DeferredAction& a, ReducerContext& ctx) {
  switch (a.rule) {
    case 213: return SyncAll{};
    case 214: return SyncList{forceNameList(a.sub(0), ctx)};
    default: return noSyncPorts();
  }
}

// instanceArg: 221 exp; 222 AMP IDENT.
Exp* forceInstanceArg(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule == 222) return makeRefExp(nodeMaker(ctx), a.ident(1).name);
  return forceExp(a.sub(0), ctx);
}

// instance, 203: IDENT portArgs valueArgs.
// Filled in place: a ring has an instance per process, and moving one into
// its node would copy the name and the lists once more.
Composition* forceInstance(const DeferredAction& a, ReducerContext& ctx) {
  Composition* node = makeNode<Composition>(ctx, Composition{InstanceComp{a.ident(0), {}, {}}});
  InstanceComp& inst = std::get<InstanceComp>(node->node);
  const DeferredAction& ports = a.sub(1);  // 215 empty; 216 [ identList ]
  if (ports.rule == 216) inst.portArgs = forceNameList(ports.sub(1), ctx);
  const DeferredAction& values = a.sub(2);  // 217 empty; 218 ( list )
  if (values.rule == 218) {
    // instanceArgList: 219 arg; 220 arg COMMA instanceArgList
    for (const DeferredAction* p = &values.sub(1);; p = &p->sub(2)) {
      inst.valueArgs.push_back(forceInstanceArg(p->sub(0), ctx));
      if (p->rule != 220) break;
    }
  }
  return node;
}

// parBranch: 208 sync ARROW parComposition; 209 parComposition;
// 210 sync ARROW instance; 211 instance.
ParBranch forceParBranch(const DeferredAction& a, ReducerContext& ctx) {
  ParBranch branch;
  switch (a.rule) {
    case 208:
      branch.sync = forceSyncPorts(a.sub(0), ctx);
      branch.composition = forceParComposition(a.sub(2), ctx);
      break;
    case 209: branch.composition = forceParComposition(a.sub(0), ctx); break;
    case 210:
      branch.sync = forceSyncPorts(a.sub(0), ctx);
      branch.composition = forceInstance(a.sub(2), ctx);
      break;
    case 211: branch.composition = forceInstance(a.sub(0), ctx); break;
    default:
      reportUnexpectedCase("forceParBranch", ctx.phase);
  }
  return branch;
}

}  // namespace

Composition* forceParComposition(const DeferredAction& a, ReducerContext& ctx) {
  ParComp par;
  par.position = a.loc(0);
  // parBody: 204 parBranches; 205 syncPorts IN parBranches
  const DeferredAction& body = a.sub(1);
  const DeferredAction* branches = &body.sub(0);
  if (body.rule == 205) {
    par.sync = forceSyncPorts(body.sub(0), ctx);
    branches = &body.sub(2);
  }
  // parBranches: 206 parBranch; 207 parBranch DBAR parBranches
  par.branches.reserve(spineLength(*branches));
  for (const DeferredAction* p = branches;; p = &p->sub(2)) {
    par.branches.push_back(forceParBranch(p->sub(0), ctx));
    if (p->rule != 207) break;
  }
  return makeNode<Composition>(ctx, Composition{std::move(par)});
}

}  // namespace velc
