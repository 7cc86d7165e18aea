/*
 * Builds the parallel composition of several branches as one new process. Each transition is split
 * at its communication and indexed by port; on a synchronised port one transition of each partner
 * is joined into a combined one, and transitions on other ports are carried over one by one.
 * Combined transitions come first in the result, followed by the carried ones in branch order. The
 * split branches are filled before any combining starts and keep their transitions afterwards,
 * because the combinations point into them.
 */
#include "compile/composition_sync_product.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "base/internal_failure.h"
#include "compile/composition_comm.h"
#include "compile/composition_shared_check.h"
#include "compile/composition_split.h"
#include "compile/var_uses.h"

namespace velc {

namespace {

// One branch's transitions split at their communication, found by port.
struct SplitBranch {
  std::vector<SplitTrans> transitions;
  std::unordered_map<std::string, std::vector<std::size_t>> byPort;
  std::unordered_set<std::string> syncPorts;
  // Runs parallel to the transitions, index for index, and is sized once they are all split.
  std::vector<std::optional<PartUses>> uses;  // filled when the check needs them

  // The uses are computed on the first request and kept, since one transition can take part in
  // many combinations. The reference holds as long as the vector is not resized.
  const PartUses& usesOf(std::size_t k) {
    if (!uses[k]) uses[k] = partUses(transitions[k]);
    return *uses[k];
  }
};

SplitBranch splitBranch(const ComposedBranch& b, CompositionContext& cx) {
  SplitBranch out;
  out.syncPorts.insert(b.syncPorts->begin(), b.syncPorts->end());
  out.transitions.reserve(b.process->transitions.size());
  // Bye passes through as it is, and its handler has to stand before the general one, which turns
  // other exceptions into an unexpected failure.
  try {
    for (const Trans& t : b.process->transitions) out.transitions.push_back(breakTrans(t, cx));
  } catch (const Bye&) {
    throw;
  } catch (const std::exception&) {
    reportUnexpectedFailure("breakTrans", cx.phase);
  }
  for (std::size_t k = 0; k < out.transitions.size(); ++k)
    out.byPort[out.transitions[k].label.port].push_back(k);
  out.uses.resize(out.transitions.size());
  return out;
}

// The transitions of every admissible combination on one port.
void synchronise(const std::string& port, const std::vector<std::size_t>& partners,
                 std::vector<SplitBranch>& split, std::vector<Trans>& out, CompositionContext& cx) {
  // One candidate list per partner, in the order of the partners. A partner that lists the port
  // but has no transition on it makes the synchronisation impossible, so the run is refused.
  std::vector<const std::vector<std::size_t>*> candidates;
  std::vector<std::size_t> sizes;
  for (std::size_t b : partners) {
    auto it = split[b].byPort.find(port);
    if (it == split[b].byPort.end())
      refuseCompilation("no interactions on synchronized port " + port, cx.phase);
    candidates.push_back(&it->second);
    sizes.push_back(it->second.size());
  }
  std::vector<const SplitTrans*> combination(partners.size());
  std::vector<const PartUses*> uses(partners.size());
  // An index counts within the candidate list of its partner, not within the transitions: for
  // candidates 1, 4 the index 1 picks transition 4. With lists of 2 and 3 there are at most 2 * 3
  // = 6 combinations. The two buffers are overwritten for each one.
  forEachCombination(sizes, [&](const std::vector<std::size_t>& indices) {
    for (std::size_t i = 0; i < partners.size(); ++i)
      combination[i] = &split[partners[i]].transitions[(*candidates[i])[indices[i]]];
    // The uses are worked out just when the check is on.
    if (cx.options->checkShared) {
      for (std::size_t i = 0; i < partners.size(); ++i)
        uses[i] = &split[partners[i]].usesOf((*candidates[i])[indices[i]]);
      checkSharedVariables(uses, cx);
    }
    out.push_back(reassemble(mkComm(combination, cx), cx));
  });
}

template <class T>
void append(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

NormDeclRef composePar(const std::vector<ComposedBranch>& branches, CompositionContext& cx) {
  std::vector<SplitBranch> split;
  split.reserve(branches.size());
  for (const ComposedBranch& b : branches) split.push_back(splitBranch(b, cx));

  // The partners of each synchronised port, in branch order.
  NameList allPorts;
  std::unordered_map<std::string, std::vector<std::size_t>> partners;
  for (std::size_t b = 0; b < branches.size(); ++b) {
    for (const std::string& p : *branches[b].syncPorts) {
      allPorts.push_back(p);
      // Branches are visited in increasing order, so comparing with the last element is enough to
      // drop a port that one branch lists twice. A port listed by a single branch gets one partner
      // and still goes through synchronise.
      std::vector<std::size_t>& list = partners[p];
      if (list.empty() || list.back() != b) list.push_back(b);
    }
  }

  norm::ProcessDef composed;
  // Each port must be handled once, as a repeat would add its combinations again.
  for (const std::string& p : uniqueNames(allPorts)) synchronise(p, partners[p], split, composed.transitions, cx);
  // The test uses the branch's own ports: a transition on a port that just another branch
  // synchronises is carried over alone.
  for (SplitBranch& b : split)
    for (const SplitTrans& t : b.transitions)
      if (!b.syncPorts.count(t.label.port)) composed.transitions.push_back(reassemble(t, cx));

  std::vector<std::string> initial;
  // Names and initial targets are taken from the last branch to the first: branches A, B, C give
  // the name C_B_A.
  for (auto it = branches.rbegin(); it != branches.rend(); ++it) {
    const norm::ProcessDef& p = *it->process;
    if (it != branches.rbegin()) composed.name += "_";
    composed.name += p.name;
    const auto* to = p.init != nullptr ? p.init->as<norm::To>() : nullptr;
    if (to == nullptr) reportUnexpectedFailure("composition", cx.phase);
    append(initial, to->targets);
  }
  for (const ComposedBranch& b : branches) {
    append(composed.states, b.process->states);
    append(composed.tmps, b.process->tmps);
    append(composed.vars, b.process->vars);
    append(composed.portDecls, b.process->portDecls);
  }
  // The whole list is reversed, inside the branches too: a0, a1 and b0, b1 become b1, b0, a1, a0.
  // Variables, temporaries and port declarations keep branch order.
  std::reverse(composed.states.begin(), composed.states.end());
  composed.init = cx.stm(norm::To{std::move(initial)});
  return cx.arena->make<NormDecl>(NormDecl{std::move(composed)});
}

}  // namespace velc
