// Case and select: every branch gets the location of the keyword written
// before it through the location stack.
#include <utility>
#include <vector>

#include "syntax/tree/force_exp.h"
#include "syntax/tree/force_pattern.h"
#include "syntax/tree/force_stm.h"
#include "syntax/tree/location_stack.h"
#include "syntax/tree/tree_store.h"

namespace velc {

namespace {

// Each list body pushes its separator after the rest of its list has been
// forced, so the separators of one list are pushed last one first.
void pushReversed(ReducerContext& ctx, const std::vector<Location>& seps) {
  for (auto it = seps.rbegin(); it != seps.rend(); ++it) pushLocation(ctx, *it);
}

}  // namespace

Stm* caseStmRule(const DeferredAction& a, ReducerContext& ctx,
                 StmForcer forceSub) {
  // CASE exp OF branches END [CASE]; branches: branch | branch "|" branches;
  // branch: pattern "->" stm.
  Exp* scrutinee = forceExp(a.sub(1), ctx);
  std::vector<CaseBranch> branches;
  std::vector<Location> bars;
  const DeferredAction* cur = &a.sub(3);
  while (true) {
    const DeferredAction& b = cur->sub(0);
    Exp* pattern = forcePatternExp(b.sub(0), ctx);
    Stm* statement = forceSub(b.sub(2), ctx);
    branches.push_back(CaseBranch{statement, b.loc(1), pattern, 1});
    if (cur->rhs.size() < 3) break;
    bars.push_back(cur->loc(1));
    cur = &cur->sub(2);
  }
  pushReversed(ctx, bars);
  pushLocation(ctx, a.loc(2));  // "of"
  std::vector<Location> locations = popLocations(ctx, branches.size());
  CaseStm node;
  node.location = a.loc(0);
  node.scrutinee = scrutinee;
  node.endLocation = a.loc(4);
  node.branches.reserve(branches.size());
  for (std::size_t i = 0; i < branches.size(); ++i)
    node.branches.push_back(CaseEntry{branches[i], locations[i]});
  return makeNode<Stm>(ctx, Stm{std::move(node)});
}

Stm* selectStmRule(const DeferredAction& a, ReducerContext& ctx) {
  // SELECT groups END [SELECT]; groups: group | group "unless" groups;
  // group: stm | stm "[]" group.
  std::vector<std::vector<Stm*>> groups;
  std::vector<Location> unlesses;
  std::size_t n = 0;
  const DeferredAction* g = &a.sub(1);
  while (true) {
    std::vector<Stm*> group;
    std::vector<Location> alts;
    const DeferredAction* b = &g->sub(0);
    while (true) {
      group.push_back(forceStm(b->sub(0), ctx));
      if (b->rhs.size() < 3) break;
      alts.push_back(b->loc(1));
      b = &b->sub(2);
    }
    pushReversed(ctx, alts);
    n += group.size();
    groups.push_back(std::move(group));
    if (g->rhs.size() < 3) break;
    unlesses.push_back(g->loc(1));
    g = &g->sub(2);
  }
  pushReversed(ctx, unlesses);
  pushLocation(ctx, a.loc(0));  // "select"
  std::vector<Location> locations = popLocations(ctx, n);
  SelectStm node;
  node.endLocation = a.loc(2);
  std::size_t next = 0;
  for (const auto& group : groups) {
    std::vector<SelectBranch> branches;
    branches.reserve(group.size());
    for (Stm* s : group) branches.push_back(SelectBranch{s, locations[next++]});
    node.groups.push_back(std::move(branches));
  }
  return makeNode<Stm>(ctx, Stm{std::move(node)});
}

}  // namespace velc
