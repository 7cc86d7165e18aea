#pragma once
// Long chains of expressions are walked in loops, not one call per level;
// these collect a chain's links, looking through parentheses.
#include <vector>

#include "syntax/tree/exp.h"

namespace velc {

// A left-nested chain a op b op c ...: the expressions holding its binary
// nodes from the top down; gives the leftmost operand.
inline Exp* binopSpine(Exp* top, std::vector<Exp*>& spine) {
  Exp* cur = top;
  for (;;) {
    if (auto* p = cur->as<ParenExp>()) {
      cur = p->inner;
    } else if (auto* b = cur->as<BinopExp>()) {
      spine.push_back(cur);
      cur = b->left;
    } else {
      return cur;
    }
  }
}

// "?" associates to the left, so a chain of conditionals nests in the
// condition: the conditionals from the outermost one in.
inline std::vector<CondExp*> conditionalChain(CondExp& c) {
  std::vector<CondExp*> chain{&c};
  for (;;) {
    Exp* cond = chain.back()->cond;
    while (auto* p = cond->as<ParenExp>()) cond = p->inner;
    auto* inner = cond->as<CondExp>();
    if (!inner) return chain;
    chain.push_back(inner);
  }
}

}  // namespace velc
