#pragma once
// Which declared functions can fail: those whose C body can reach the
// error exit, directly (checked arithmetic, an assertion, an extern call,
// a match failure, a queue operation) or through a call of a function that
// can fail, recursive calls included. Computed before any function is
// written, so every call of such a function is wrapped in CALLFUN, however
// the functions are ordered.
//   failingFunctions(decls, structs, phase) -> the names of the functions
//     among decls (FunctionDef, named by the structure naming) that can
//     fail; the bodies are written once to no stream to find their failure
//     points and calls, then the failures spread along the calls.
#include "base/phase_context.h"
#include "compile/late/stm_var_sets.h"
#include "compile/late/struct_naming.h"
#include "compile/norm/norm_decl.h"

namespace velc {

CNameSet failingFunctions(const NormDeclList& decls, const StructTable* structs, const PhaseContext& phase);

}  // namespace velc
