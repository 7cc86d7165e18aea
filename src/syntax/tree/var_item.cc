/*
 * Forces the variable section of a declaration from the outside in: the optional part, its list of
 * groups, then the names, type and initial value of each group.
 */
#include "syntax/tree/var_item.h"

#include "syntax/tree/force_exp.h"
#include "syntax/tree/force_type.h"
#include "syntax/tree/name_list.h"

namespace velc {

VarDecl varDeclRule(const DeferredAction& a, ReducerContext& ctx) {
  // nameList ":" typeExpr initialValue
  VarDecl item;
  item.names = forceIdentList(a.sub(0));
  item.type = forceType(a.sub(2), ctx);
  const DeferredAction& init = a.sub(3);
  // Without ":=" the right-hand side is empty and item.init keeps its default.
  if (!init.rhs.empty()) item.init = forceExp(init.sub(1), ctx);  // ":=" exp
  return item;
}

std::vector<VarDecl> forceVarGroupList(const DeferredAction& a,
                                       ReducerContext& ctx) {
  std::vector<VarDecl> items;
  const DeferredAction* cur = &a;
  while (true) {
    items.push_back(varDeclRule(cur->sub(0), ctx));
    // A last group stands alone; a longer list holds the rest at index 2.
    if (cur->rhs.size() < 3) return items;
    cur = &cur->sub(2);
  }
}

std::vector<VarDecl> forceVarPart(const DeferredAction& a,
                                  ReducerContext& ctx) {
  if (a.rhs.empty()) return {};
  return forceVarGroupList(a.sub(1), ctx);  // "var" list
}

}  // namespace velc
