#pragma once
// Checks of component bodies: every instance against the process or
// component it instantiates, every synchronisation set against the ports
// its branch really offers.
#include <vector>

#include "check/exp_typing.h"
#include "syntax/tree/decl_items.h"

namespace velc {

// The checked composition: every parallel composition with an empty global
// set and an explicit port list on each branch (the node as written when it
// has that form already); instances as written. A
// faulty instance is reported and kept, and the check goes on; a
// synchronisation set naming ports outside its branch's sort (the ports
// through which the branch synchronises with its surroundings) abandons the
// component.
Composition* checkComposition(Composition* composition, ExpContext& cx);

// The instances, depth first, branches left to right.
std::vector<const InstanceComp*> compositionLeaves(const Composition* composition);

}  // namespace velc
