#pragma once
// The statements of function bodies (rules 29 to 39).
#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/stm.h"

namespace velc {

// A funStatement action; nested statements are forced with it again.
Stm* forceFunStm(const DeferredAction& a, ReducerContext& ctx);

}  // namespace velc
