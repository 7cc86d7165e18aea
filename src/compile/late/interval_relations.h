#pragma once
// Removal of duplicate transitions from the composed model.
//
// Entry point:
//   intervalRelations(transitions, relation, digits, phase)
//     -> the transitions without those that duplicate an earlier kept one,
//        in their order. Each removed transition is recorded at the front of
//        `relation` with its name and its lower list, so the priority lists
//        that name it can be expanded afterwards
//        (compile/late/priority_order.h); priority lists are not changed
//        here.
//
// Two transitions are duplicates when they have the same source states (in
// order), structurally equal actions, the same label communications and
// port, bounds of the same kinds whose values agree once scaled to the run's
// time digits (scaleBound, the nearest integer), and lower lists holding the same
// names (order and repetitions aside). Each transition is reduced to one
// canonical key and looked up in a hash table of the kept ones; the action
// is written into the key only when another transition shares all the rest,
// so the pass is about linear in the size of the model.
//
// Every transition must carry exactly one part name, else the unexpected
// failure "intervalRelations"; a bound too large to scale stops the run with
// "emit error: interval bound too large", as the writers would.
#include <cstdint>
#include <vector>

#include "base/phase_context.h"
#include "compile/late/priority_order.h"
#include "compile/norm/trans.h"

namespace velc {

std::vector<Trans> intervalRelations(std::vector<Trans> transitions, RemovedTransitions& relation,
                                     std::int32_t digits, const PhaseContext& phase);

}  // namespace velc
