#pragma once
// Whether anything of a program reads the processes' control states:
// properties, assertions and probe ports do. Without them every action's
// assignment of its control-state variable would only be written to be
// removed again by variable moving.
#include "syntax/tree/decl.h"

namespace velc {

bool readsControlStates(const DeclList& declarations);

}  // namespace velc
