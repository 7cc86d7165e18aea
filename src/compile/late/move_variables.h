#pragma once
// The variable pass of an optimised build: the model keeps as state
// variables only those whose value must survive from one transition to
// the next.
//
// Entry points:
//   protectedVariables(lists) -> the variables that properties, observers and
//     probes read: the first variable of every instrumentation entry, the
//     variable of every value probe and those its expression reads, then
//     the observed variables
//   moveVariables(model, protectedNames, settings, dead, deadNames, arena,
//                 phase) -> the new model
//
// Each round studies how every transition uses every declared variable
// (stmVarUses) and sorts the variables: read before written somewhere, or
// protected, stays a state variable; written as a whole before any read
// becomes a temporary; never written becomes its initial value when scalar
// and a read-only constant otherwise; never read goes, with the
// assignments to it. Then every action is simplified (simplifyStm) and the
// source states and initial targets are sorted (sortNames). A transition
// that can never fire is dropped unless settings.keepTrans: it goes to the
// front of `dead` with its lower list and, with settings.properties, its
// name to the front of `deadNames`. Rounds repeat while one changes
// something. An init that is not a "to" or a dropped transition without
// exactly one part name is the unexpected failure "moveVariables".
#include <cstdint>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/phase_context.h"
#include "compile/compose/translation_lists.h"
#include "compile/late/dead_transitions.h"
#include "compile/norm/norm_decl.h"

namespace velc {

struct MoveVariablesSettings {
  bool keepTrans = false;    // "-keeptrans": a guard that folds to false stays
  bool properties = false;   // dropped transitions are also listed by name
  std::int32_t detail = 0;   // for expressions quoted in evaluation errors
};

std::vector<std::string> protectedVariables(const TranslationLists& lists);

norm::ProcessDef moveVariables(norm::ProcessDef model, const std::vector<std::string>& protectedNames,
                               const MoveVariablesSettings& settings, DeadTransitionList& dead,
                               DeadNameList& deadNames, Arena& arena, const PhaseContext& phase);

}  // namespace velc
