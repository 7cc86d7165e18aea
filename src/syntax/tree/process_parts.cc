/*
 * Forces the parameter list and the init clause that declaration headers share. In both, any rule
 * other than that of the written clause counts as an absent clause, not as an error.
 */
#include "syntax/tree/process_parts.h"

#include "syntax/tree/force_stm.h"
#include "syntax/tree/force_type.h"
#include "syntax/tree/name_list.h"
#include "syntax/tree/tree_store.h"

namespace velc {

std::vector<ParamDecl> forceParamsPart(const DeferredAction& a,
                                       ReducerContext& ctx) {
  std::vector<ParamDecl> params;
  if (a.rule != 60) return params;
  // paramGroupList: 61 paramGroup; 62 paramGroup COMMA paramGroupList
  for (const DeferredAction* p = &a.sub(1);; p = &p->sub(2)) {
    // 63: paramNameList COLON paramModes typeExpr
    const DeferredAction& group = p->sub(0);
    // One group stays one ParamDecl: its names share the attributes and the type, and are not
    // split up.
    ParamDecl param;
    param.names = forceParamNames(group.sub(0));
    param.attrs = forceAttrList(group.sub(2));
    param.type = forceType(group.sub(3), ctx);
    params.push_back(std::move(param));
    if (p->rule != 62) break;
  }
  return params;
}

PosStm* forceInitPart(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule != 123) return nullptr;  // 123: INIT statement
  Location at = a.loc(0);
  Stm* stm = forceStm(a.sub(1), ctx);
  return makeNode<PosStm>(ctx, PosStm{at, stm});
}

}  // namespace velc
