#pragma once
// The transitions that the late passes remove from the model, and the
// repair of the priority lists that name them.
//
// Entry point:
//   repairDeadTransitions(model, dead, phase) -> the model whose lower lists
//     name no removed transition. First every entry of `dead`, in list order,
//     gets its lower list expanded through the removed transitions
//     (orderRemovedPriorities; a cycle stops the run with "cannot compile:
//     priority relation is cyclic"). Then a transition whose lower list names
//     removed transitions gets its other names, in order, followed by the
//     expanded lists of those removed transitions, in the order it names them,
//     each name once. Other transitions and fields stay as they are.
#include <deque>
#include <string>

#include "base/phase_context.h"
#include "compile/late/priority_order.h"
#include "compile/norm/norm_decl.h"

namespace velc {

// Filled, newest first, by the variable pass (transitions that can never
// fire) and by the duplicate removal (transitions equal to an earlier one).
using DeadTransitionList = RemovedTransitions;

// The names of the transitions that can never fire, newest first; the
// property file lists them.
using DeadNameList = std::deque<std::string>;

norm::ProcessDef repairDeadTransitions(const norm::ProcessDef& model, DeadTransitionList& dead,
                                       const PhaseContext& phase);

}  // namespace velc
