#pragma once
// The C text of normalised statements in the generated base.c: function
// bodies, the statements of actions and of statement expressions, and the
// early returns of a guard.
//
// Entry points:
//   printCStm(ctx, indentation, s)  writes s; with an indentation n >= 0 each
//                              C statement starts with "\n" and n blanks, with
//                              a negative one no line break or blank is
//                              written (statement expressions use -1000).
//                              Guards, communications, "to", selects, tags
//                              and waits write nothing. A Block adds its
//                              temporaries to ctx.localNames for good.
//   printGuards(ctx, guard)    writes the guard as early returns, one line
//                              (indented by two) per conjunct: "if (!(e))
//                              return 0;", "if (c) return 0;" for "not c",
//                              "if (!(c)) VLM_ASSERT(n);" for an assertion;
//                              a statement expression writes its statement
//                              first, a double negation counts as its operand
//
// MATCHERROR and the queue operations DEQUEUE, APPEND and ENQUEUE clear
// ctx.cannotFail, as the expressions that can fail do. A foreach up to the
// largest value of its variable's C type ends on a test inside the loop,
// since the increment past the end would wrap or overflow.
#include "backend/c/c_exp_text.h"
#include "compile/norm/norm_stm.h"

namespace velc {

void printCStm(CExpContext& ctx, int indentation, const NormStm& s);
void printGuards(CExpContext& ctx, const NormExp& guard);

}  // namespace velc
