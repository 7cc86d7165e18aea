/*
 * Rewrites, in a copy of the model, just those priority lists that name a removed transition,
 * after the removed entries themselves have been expanded.
 */
#include "compile/late/dead_transitions.h"

#include <string_view>
#include <unordered_set>
#include <vector>

namespace velc {

norm::ProcessDef repairDeadTransitions(const norm::ProcessDef& model, DeadTransitionList& dead,
                                       const PhaseContext& phase) {
  orderRemovedPriorities(dead, phase);
  norm::ProcessDef out = model;
  for (Trans& t : out.transitions) {
    bool namesDead = false;
    for (const std::string& l : t.lower) namesDead = namesDead || dead.removed(l);
    if (!namesDead) continue;
    std::vector<std::string> lower;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& n) {
      if (seen.insert(n).second) lower.push_back(n);
    };
    for (const std::string& l : t.lower)
      if (!dead.removed(l)) add(l);
    // Looking one level deep suffices because the entries are already expanded: lower [a, x, b]
    // with x removed and holding [b, c] becomes [a, b, c].
    for (const std::string& l : t.lower)
      if (const RemovedTransition* r = dead.find(l))
        for (const std::string& n : r->lower) add(n);
    t.lower = std::move(lower);
  }
  return out;
}

}  // namespace velc
