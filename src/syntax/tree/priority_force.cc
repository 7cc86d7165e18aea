/*
 * Flattens the right-nested lists of a priority clause into vectors by looping down the last
 * operand, so a long list adds no call depth. Both sides of an item go through the same name walk.
 */
#include "syntax/tree/priority_force.h"

namespace velc {

std::vector<Ident> forceBarNameList(const DeferredAction& a) {
  std::vector<Ident> names;
  const DeferredAction* p = &a;
  while (true) {
    names.push_back(p->ident(0));
    if (p->rule != 88) break;  // 87: IDENT; 88: IDENT MID barIdentList
    p = &p->sub(2);
  }
  return names;
}

std::vector<PriorityDecl> forcePriorityPart(const DeferredAction& a) {
  std::vector<PriorityDecl> items;
  if (a.rule != 83) return items;  // 82: no "priority" clause
  const DeferredAction* list = &a.sub(1);
  while (true) {
    // 84: priorityItem; 85: priorityItem COMMA priorityList
    const DeferredAction& item = list->sub(0);  // 86: bars GT bars
    PriorityDecl d;
    // "a | b > c" gives before = {a, b} and after = {c}.
    d.before = forceBarNameList(item.sub(0));
    d.after = forceBarNameList(item.sub(2));
    items.push_back(std::move(d));
    if (list->rule != 85) break;
    list = &list->sub(2);
  }
  return items;
}

}  // namespace velc
