#pragma once
// The C function of a Velmor function: "vlm_" and its name, its
// parameters, its locals on one line, its body, and, when the body can
// fail, the error exit, which returns a zero of the result type (0, or a
// structure whose members are all zero) so that no caller reads an
// undefined value.
//   printVelmorFunction(ctx, f): writes the function to ctx.out with an
//     empty state prefix; ctx.failingFunctions should already hold every
//     function that can fail (failingFunctions); a function whose body
//     turns out to fail is added to it.
//   printErrorExit(ctx, result): the "\n   error: return ...;" line alone.
#include "backend/c/c_exp_text.h"
#include "compile/norm/norm_decl.h"

namespace velc {

void printVelmorFunction(CExpContext& ctx, const norm::FunctionDef& f);
void printErrorExit(CExpContext& ctx, NormTypeRef result);

}  // namespace velc
