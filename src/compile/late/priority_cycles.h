#pragma once
// The check that the priority relation of the final model has no cycle.
//
// Entry point:
//   checkPriorityCycles(transitions, phase): an edge leads from a transition
//     to each transition of its lower list. When some transition can reach
//     itself, the one reported is, among the transitions on a cycle that have
//     a lower list and are named in one, the last in model order; the run
//     stops with "cannot compile: priority relation found cyclic (P < P)",
//     where P is the port of that transition ("" when it has none).
//     Otherwise nothing happens.
// The cycles are found through the strongly connected components of the
// relation, in time linear in the size of the lower lists. A transition
// with a lower list but not exactly one part name is the unexpected failure
// "checkPriorityCycles".
#include <vector>

#include "base/phase_context.h"
#include "compile/norm/trans.h"

namespace velc {

void checkPriorityCycles(const std::vector<Trans>& transitions, const PhaseContext& phase);

}  // namespace velc
