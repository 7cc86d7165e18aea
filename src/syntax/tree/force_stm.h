#pragma once
// Building statements from their deferred actions.
#include <vector>

#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/stm.h"

namespace velc {

// Forces a statement of either language; the function language passes
// its own dispatch so that the shared bodies below force nested
// statements with it.
using StmForcer = Stm* (*)(const DeferredAction&, ReducerContext&);

// statement (rules 153 to 173).
Stm* forceStm(const DeferredAction& a, ReducerContext& ctx);

// whereClause (rules 184, 185): nullptr when absent.
Exp* forceWhereClause(const DeferredAction& a, ReducerContext& ctx);
// sendArgs (rules 225 to 228); "any" is the shared AnyExp.
ExpList forceSendArgs(const DeferredAction& a, ReducerContext& ctx);

// SELECT groups END [SELECT] (158, 159).
Stm* selectStmRule(const DeferredAction& a, ReducerContext& ctx);

// Bodies shared by process statements and function statements (the rules
// have the same right-hand sides in both languages; the nested statements
// are forced with forceSub).
// NULL (153, 29).
Stm* nullStmRule(const DeferredAction& a, ReducerContext& ctx);
// patternList ASSIGN expList (155, 30).
Stm* assignStmRule(const DeferredAction& a, ReducerContext& ctx);
// IF exp THEN stm elsifList ifEnd (157, 31), with elsifList (182, 183 /
// 40, 41) and ifEnd (178 to 181 / 42 to 45).
Stm* ifStmRule(const DeferredAction& a, ReducerContext& ctx, StmForcer forceSub);
// WHILE exp DO stm END [WHILE] (160, 161 / 32, 33).
Stm* whileStmRule(const DeferredAction& a, ReducerContext& ctx,
                  StmForcer forceSub);
// FOREACH IDENT DO stm END [FOREACH] (162, 163 / 34, 35).
Stm* foreachStmRule(const DeferredAction& a, ReducerContext& ctx,
                    StmForcer forceSub);
// stm SEMICOLON stm (166 / 36): a chain is forced left to right by a loop.
Stm* seqStmRule(const DeferredAction& a, ReducerContext& ctx,
                StmForcer forceSub);
// CASE exp OF branches END [CASE] (170, 171 / 37, 38), with the branch
// lists (186, 187 / 46, 47) and branches (188 / 48).
Stm* caseStmRule(const DeferredAction& a, ReducerContext& ctx,
                 StmForcer forceSub);

}  // namespace velc
