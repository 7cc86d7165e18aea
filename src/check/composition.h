#pragma once
// Checks of component bodies: every instance against the process or
// component it instantiates, every synchronisation set against the ports
// its branch really offers.
#include <string>
#include <vector>

#include "check/exp_typing.h"
#include "syntax/tree/decl_items.h"

namespace velc {

struct CheckedComposition {
  // The ports through which the composition synchronises with its
  // surroundings, in order.
  std::vector<std::string> sort;
  // Every parallel composition with an empty global set and an explicit
  // port list on each branch; instances as written.
  Composition* composition = nullptr;
};

// A faulty instance is reported and kept, and the check goes on; a
// synchronisation set naming ports outside its branch's sort abandons the
// component.
CheckedComposition checkComposition(Composition* composition, ExpContext& cx);

// The instances, depth first, branches left to right.
std::vector<const InstanceComp*> compositionLeaves(const Composition* composition);

}  // namespace velc
