#pragma once
// Running an init statement at compile time.
//
// Entry point:
//   evalInitStatement(init, tmps, vars, ctx) runs the statement on the two
//   stores, which it changes in place (an assignment replaces the variable's
//   pair in the first of the two stores that holds it), and returns the
//   target states of the "to" that ended it (none when it ended without
//   one; what follows a "to" is not run).
//
// A value assigned is stored as it folds, a call left in it included.
// Failures: a condition, index or record that does not fold to a constant
// gives "cannot compile: cannot statically evaluate init statement,
// functions cannot be called statically"; reading a variable that neither store holds gives "cannot
// compile: cannot evaluate init statement, missing initialization ?"; the
// evaluator's own errors stop the run with their messages; an impossible
// statement is reported with its own text, and any other failure as
// "unexpected failure (evalInitStatement.evalInit), please report it".
#include <string>
#include <vector>

#include "compile/instantiate/static_eval.h"
#include "compile/instantiate/static_eval_store.h"
#include "compile/norm/norm_stm.h"

namespace velc {

std::vector<std::string> evalInitStatement(NormStmRef init, ValueStore& tmps, ValueStore& vars,
                                           const EvalContext& ctx);

}  // namespace velc
