#pragma once
// A left-nested chain a op b op c ... is walked in a loop, not one call per
// operator: this collects the expressions holding its binary nodes from the top down, looking
// through parentheses, and gives the leftmost operand.
#include <vector>

#include "syntax/tree/exp.h"

namespace velc {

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

}  // namespace velc
