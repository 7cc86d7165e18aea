#include "syntax/tree/function_stm.h"


#include "base/internal_failure.h"
#include "syntax/tree/force_exp.h"
#include "syntax/tree/force_stm.h"
#include "syntax/tree/tree_store.h"

namespace velc {

// The function language shares its statement bodies with the process
// language; only the dispatch and "return" are its own.
Stm* forceFunStm(const DeferredAction& a, ReducerContext& ctx) {
  switch (a.rule) {
    case 29: return nullStmRule(a, ctx);
    case 30: return assignStmRule(a, ctx);
    case 31: return ifStmRule(a, ctx, forceFunStm);
    case 32:
    case 33: return whileStmRule(a, ctx, forceFunStm);
    case 34:
    case 35: return foreachStmRule(a, ctx, forceFunStm);
    case 36: return seqStmRule(a, ctx, forceFunStm);
    case 37:
    case 38: return caseStmRule(a, ctx, forceFunStm);
    case 39: {  // RETURN exp
      Location at = a.loc(0);
      Exp* value = forceExp(a.sub(1), ctx);
      return makeNode<Stm>(ctx, Stm{ReturnStm{at, value}});
    }
    default:
      reportUnexpectedCase("forceFunStm", ctx.phase);
  }
}

}  // namespace velc
