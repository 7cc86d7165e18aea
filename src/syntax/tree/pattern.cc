#include <vector>

#include "syntax/tree/force_exp.h"
#include "syntax/tree/force_pattern.h"
#include "syntax/tree/tree_store.h"

namespace velc {

Exp* forcePatternAtom(const DeferredAction& a, ReducerContext& ctx) {
  // Selections are left-recursive: walk down to the innermost atom, force
  // it, then apply the selections from the inside out, so that the index
  // expressions are forced in source order.
  std::vector<const DeferredAction*> selections;
  const DeferredAction* cur = &a;
  while (cur->rule == 192 || cur->rule == 193) {
    selections.push_back(cur);
    cur = &cur->sub(0);
  }
  Exp* e = nullptr;
  switch (cur->rule) {
    case 189:  // literal
      e = forceLiteral(cur->sub(0), ctx);
      break;
    case 190:  // "any"
      e = anyExp();
      break;
    case 191:  // name
      e = makeIdentExp(nodeMaker(ctx), cur->ident(0).name);
      break;
    default:  // 194: "(" pattern ")"
      e = makeParenExp(nodeMaker(ctx), forcePatternExp(cur->sub(1), ctx));
      break;
  }
  for (auto it = selections.rbegin(); it != selections.rend(); ++it) {
    const DeferredAction& s = **it;
    if (s.rule == 192)  // atom "[" exp "]"
      e = makeIndexExp(nodeMaker(ctx), e, forceExp(s.sub(2), ctx));
    else  // atom "." name
      e = makeFieldExp(nodeMaker(ctx), e, s.ident(2).name);
  }
  return e;
}

Exp* forcePatternExp(const DeferredAction& a, ReducerContext& ctx) {
  switch (a.rule) {
    case 196:  // "-" NAT; the literal is at most 2^31 - 1, so -n fits
      return makeIntExp(nodeMaker(ctx), -a.natural(1));
    case 197:  // "+" NAT
      return makeIntExp(nodeMaker(ctx), a.natural(1));
    case 198:  // constructor applied to an atom
      return makeConstrExp(nodeMaker(ctx), a.ident(0).name,
                           forcePatternAtom(a.sub(1), ctx));
    default:  // 195
      return forcePatternAtom(a.sub(0), ctx);
  }
}

ExpList forceLhsList(const DeferredAction& a, ReducerContext& ctx) {
  ExpList patterns;
  const DeferredAction* cur = &a;
  while (true) {
    patterns.push_back(forcePatternExp(cur->sub(0), ctx));
    if (cur->rhs.size() < 3) return patterns;
    cur = &cur->sub(2);
  }
}

}  // namespace velc
