#pragma once
// Compile-time evaluation of checked and annotated expressions. Values are
// expressions in literal form: IntExp, BoolExp, a constructor (IdentExp or
// ConstrExp of a value), ArrayExp, RecordExp or QueueExp of values. A queue
// value lists its elements from the back to the front: the last element is
// the one "first" reads.
#include "check/check_state.h"
#include "base/location.h"
#include "syntax/tree/exp.h"

namespace velc {

// Names are looked up in the global scope only. Raises Undef for an
// expression without compile-time value; range errors, overflow, division by
// zero, queue under- or overflow and a value of more than 2^32 - 1 scalars
// are reported (context "constant expression") and abandon with TypeAbandon.
Exp* evalConstExp(Exp* e, CheckState& state, Location location);

// Structural equality of two values; the type slots take no part. Shared
// nodes are compared once.
bool equalValues(const Exp* a, const Exp* b);

}  // namespace velc
