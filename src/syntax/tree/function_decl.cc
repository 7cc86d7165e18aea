// Function declarations: parameters, result type, variables, body.
#include "syntax/tree/decl_rules.h"
#include "syntax/tree/force_exp.h"
#include "syntax/tree/force_type.h"
#include "syntax/tree/function_stm.h"
#include "syntax/tree/name_list.h"
#include "syntax/tree/var_item.h"
#include "syntax/tree/tree_store.h"

namespace velc {

namespace {

// functionParams: 22 (empty); 23 functionParamList, whose rules are
// 24 group and 25 group COMMA list; a group is 26 nameList COLON typeExpr.
std::vector<FunParam> forceFunParams(const DeferredAction& a,
                                     ReducerContext& ctx) {
  std::vector<FunParam> params;
  if (a.rule != 23) return params;
  for (const DeferredAction* p = &a.sub(0);; p = &p->sub(2)) {
    const DeferredAction& group = p->sub(0);
    FunParam param;
    param.names = forceIdentList(group.sub(0));
    param.type = forceType(group.sub(2), ctx);
    params.push_back(std::move(param));
    if (p->rule != 25) break;
  }
  return params;
}

// funBody: 27 RETURN exp; 28 BEGIN funStatement END.
Stm* forceFunBody(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule == 28) return forceFunStm(a.sub(1), ctx);
  Location at = a.loc(0);
  Exp* value = forceExp(a.sub(1), ctx);
  return makeNode<Stm>(ctx, Stm{ReturnStm{at, value}});
}

}  // namespace

// 21: FUNCTION IDENT LPAREN functionParams RPAREN COLON typeExpr IS varPart
//     funBody
Decl* forceFunctionDecl(const DeferredAction& a, ReducerContext& ctx) {
  FunctionDecl d;
  d.position = a.loc(0);
  d.name = a.ident(1);
  d.params = forceFunParams(a.sub(3), ctx);
  d.resultType = forceType(a.sub(6), ctx);
  d.vars = forceVarPart(a.sub(8), ctx);
  d.body = forceFunBody(a.sub(9), ctx);
  return makeNode<Decl>(ctx, Decl{std::move(d)});
}

}  // namespace velc
