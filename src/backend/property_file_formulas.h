#pragma once
// Property formulas in the input language of the model checkers: a
// formula is an application of the operators that the logic prelude
// defines, over state formulas whose atoms are places, transitions and
// predicates over the state variables.
//
//   printTlProperty(property, out, phase)   a translated formula
//   printTlFormula(observable, out, phase)  a translated observable
//   printTlAtom(expression, out, phase)     a simple predicate
//
// Every connective is parenthesised; a negative constant is written with
// a tilde (~5), a unary plus as its operand. Forms that have no text in
// the checkers' language (enter and leave, which the translation removes,
// the "lasting" patterns, "-" of a non-constant, "-", "/" and "%" between
// terms, and any expression outside simple predicates) write
// "unexpected failure (emit tl formulas), please report it" and stop the
// run, so no file ever holds a form the checker cannot read.
#include <ostream>

#include "base/phase_context.h"
#include "compile/norm/norm_property.h"

namespace velc {

void printTlProperty(const NormProperty& property, std::ostream& out, const PhaseContext& phase);
void printTlFormula(const NormObservable& observable, std::ostream& out, const PhaseContext& phase);
void printTlAtom(const NormExp& expression, std::ostream& out, const PhaseContext& phase);

}  // namespace velc
