// The compound statements shared by processes and functions.
#include <utility>
#include <vector>

#include "syntax/tree/force_exp.h"
#include "syntax/tree/force_stm.h"
#include "syntax/tree/tree_store.h"

namespace velc {

Stm* ifStmRule(const DeferredAction& a, ReducerContext& ctx, StmForcer forceSub) {
  // IF exp THEN stm elsifList ifEnd: forced strictly in source order.
  IfStm node;
  node.location = a.loc(0);
  node.condition = forceExp(a.sub(1), ctx);
  node.thenPart = IfBranch{forceSub(a.sub(3), ctx), a.loc(2)};
  // ELSIF exp THEN stm rest, until the empty list.
  for (const DeferredAction* cur = &a.sub(4); !cur->rhs.empty();
       cur = &cur->sub(4)) {
    Exp* condition = forceExp(cur->sub(1), ctx);
    Stm* body = forceSub(cur->sub(3), ctx);
    node.elsifParts.push_back(ElsifBranch{body, condition, cur->loc(0)});
  }
  const DeferredAction& end = a.sub(5);
  if (end.rhs.size() >= 3) {  // ELSE stm END [IF]
    node.elsePart = PosStm{end.loc(0), forceSub(end.sub(1), ctx)};
    node.endLocation = end.loc(2);
  } else {  // END [IF]
    node.endLocation = end.loc(0);
  }
  return makeNode<Stm>(ctx, Stm{std::move(node)});
}

Stm* whileStmRule(const DeferredAction& a, ReducerContext& ctx,
                  StmForcer forceSub) {
  // WHILE exp DO stm END [WHILE]
  Exp* condition = forceExp(a.sub(1), ctx);
  Stm* body = forceSub(a.sub(3), ctx);
  return makeNode<Stm>(ctx, 
      Stm{WhileStm{a.loc(0), condition, a.loc(2), body, a.loc(4)}});
}

Stm* foreachStmRule(const DeferredAction& a, ReducerContext& ctx,
                    StmForcer forceSub) {
  // FOREACH IDENT DO stm END [FOREACH]: the body before the variable's slot
  Stm* body = forceSub(a.sub(3), ctx);
  return makeNode<Stm>(ctx, Stm{ForeachStm{
      a.loc(0), a.ident(1).name, TypeSlot{}, a.loc(2), body, a.loc(4)}});
}

Stm* seqStmRule(const DeferredAction& a, ReducerContext& ctx,
                StmForcer forceSub) {
  // stm ";" stm nests to the right: force the chain left to right along
  // its right spine, then build the nodes from the last one back.
  std::vector<std::pair<Location, Stm*>> firsts;
  const DeferredAction* cur = &a;
  while (cur->rule == a.rule) {
    Stm* first = forceSub(cur->sub(0), ctx);
    firsts.emplace_back(cur->loc(1), first);
    cur = &cur->sub(2);
  }
  Stm* rest = forceSub(*cur, ctx);
  for (auto it = firsts.rbegin(); it != firsts.rend(); ++it)
    rest = makeNode<Stm>(ctx, Stm{SeqStm{it->first, it->second, rest}});
  return rest;
}

}  // namespace velc
