#pragma once
// Which value observables the model checker evaluates itself: the simple
// predicates, written in the property file over the state variables. Any
// other value observable is computed by the model into a boolean state
// observer.
//
// A simple predicate is a variable, true, false, "not" of a simple
// predicate, "and" or "or" of two, a comparison "<", "<=", ">", ">=" of two
// terms, or "=" / "<>" of two terms (of two simple predicates when the
// operands are booleans). A term is a variable whose value the checker can
// read (a scalar: integer, natural, boolean, enumeration or interval), an
// integer constant, "+" of a term, "-" of a constant, or "+" / "*" of two
// terms. "-" of anything else has no form in the property file, nor have
// "-", "/" and "%" between terms.
#include <string>
#include <vector>

#include "compile/norm/norm_exp.h"

namespace velc {

bool isSimplePredicate(const NormExp& e);

// Whether e is an integer constant, possibly under unary signs.
bool isSignedConstant(const NormExp& e);

// The variables a simple predicate reads, in order of first occurrence.
std::vector<std::string> predicateVariables(const NormExp& e);

}  // namespace velc
