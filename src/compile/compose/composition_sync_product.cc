#include "compile/compose/composition_sync_product.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_map>
#include <utility>

#include "base/internal_failure.h"
#include "compile/compose/composition_comm.h"
#include "compile/compose/composition_shared_check.h"
#include "compile/compose/composition_split.h"
#include "compile/convert/var_uses.h"

namespace velc {

namespace {

// One branch's transitions split at their communication.
struct SplitBranch {
  std::vector<SplitTrans> transitions;
  std::vector<std::optional<PartUses>> uses;  // filled when the check needs them

  const PartUses& usesOf(std::size_t k) {
    if (!uses[k]) uses[k] = partUses(transitions[k]);
    return *uses[k];
  }
};

SplitBranch splitBranch(const ComposedBranch& b, CompositionContext& cx) {
  SplitBranch out;
  out.transitions.reserve(b.process->transitions.size());
  try {
    for (const Trans& t : b.process->transitions) out.transitions.push_back(breakTrans(t, cx));
  } catch (const Bye&) {
    throw;
  } catch (const std::exception&) {
    reportUnexpectedFailure("breakTrans", cx.phase);
  }
  // Some 150 bytes a transition, which only the shared-variable check reads.
  if (cx.options->checkShared) out.uses.resize(out.transitions.size());
  return out;
}

// A transition of a branch: (branch, position in its list).
using TransitionAt = std::pair<std::size_t, std::size_t>;

// Per port, one index over all branches: the branches that synchronise on
// it (in branch order) and the transitions that communicate on it (in
// branch order, then in each branch's order).
struct PortIndex {
  std::vector<std::size_t> partners;
  std::vector<TransitionAt> transitions;

  bool synchronises(std::size_t branch) const {
    return std::binary_search(partners.begin(), partners.end(), branch);
  }
  // The transitions of one branch on the port: a run of `transitions`.
  std::pair<std::size_t, std::size_t> runOf(std::size_t branch) const {
    auto first = std::lower_bound(transitions.begin(), transitions.end(), TransitionAt{branch, 0});
    auto last = std::lower_bound(first, transitions.end(), TransitionAt{branch + 1, 0});
    return {static_cast<std::size_t>(first - transitions.begin()), static_cast<std::size_t>(last - first)};
  }
};

// What synchronise works in, kept from one port to the next.
struct SyncBuffers {
  std::vector<std::size_t> firsts, sizes;
  std::vector<const SplitTrans*> combination;
  std::vector<const PartUses*> uses;
};

// The transitions of every admissible combination on one port.
void synchronise(const std::string& port, const PortIndex& index, std::vector<SplitBranch>& split,
                 std::vector<Trans>& out, SyncBuffers& buffers, CompositionContext& cx) {
  const std::vector<std::size_t>& partners = index.partners;
  std::vector<std::size_t>& firsts = buffers.firsts;
  std::vector<std::size_t>& sizes = buffers.sizes;
  firsts.clear();
  sizes.clear();
  for (std::size_t b : partners) {
    auto [first, size] = index.runOf(b);
    if (size == 0) refuseCompilation("no interactions on synchronized port " + port, cx.phase);
    firsts.push_back(first);
    sizes.push_back(size);
  }
  std::vector<const SplitTrans*>& combination = buffers.combination;
  std::vector<const PartUses*>& uses = buffers.uses;
  combination.assign(partners.size(), nullptr);
  uses.assign(partners.size(), nullptr);
  forEachCombination(sizes, [&](const std::vector<std::size_t>& indices) {
    for (std::size_t i = 0; i < partners.size(); ++i) {
      const std::size_t k = index.transitions[firsts[i] + indices[i]].second;
      combination[i] = &split[partners[i]].transitions[k];
      if (cx.options->checkShared) uses[i] = &split[partners[i]].usesOf(k);
    }
    if (cx.options->checkShared) checkSharedVariables(uses, cx);
    out.push_back(reassemble(mkComm(combination, cx), cx));
  });
}

bool synchronisedIn(const std::unordered_map<std::string, PortIndex>& ports, const std::string& port,
                    std::size_t branch) {
  auto it = ports.find(port);
  return it != ports.end() && it->second.synchronises(branch);
}

// How many transitions the product has: one per combination on each
// synchronised port, and every transition that does not synchronise. A
// count past a few million is left to the vector's growth.
std::size_t countTransitions(const NameList& synchronised, const std::unordered_map<std::string, PortIndex>& ports,
                             const std::vector<SplitBranch>& split) {
  constexpr std::size_t kMost = std::size_t{1} << 22;
  std::size_t all = 0;
  for (const SplitBranch& b : split) all += b.transitions.size();
  std::size_t combinations = 0;
  std::size_t synchronising = 0;
  for (const std::string& p : synchronised) {
    const PortIndex& index = ports.at(p);
    std::size_t product = 1;
    for (std::size_t b : index.partners) {
      const std::size_t run = index.runOf(b).second;
      synchronising += run;
      product = std::min(kMost, product * run);
    }
    combinations = std::min(kMost, combinations + product);
  }
  return std::min(kMost, combinations + (all - synchronising));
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

  // The synchronised ports in the order the branches list them, each with
  // its partners and the transitions on it.
  NameList allPorts;
  std::unordered_map<std::string, PortIndex> ports;
  for (std::size_t b = 0; b < branches.size(); ++b) {
    for (const std::string& p : *branches[b].syncPorts) {
      allPorts.push_back(p);
      std::vector<std::size_t>& list = ports[p].partners;
      if (list.empty() || list.back() != b) list.push_back(b);
    }
  }
  for (std::size_t b = 0; b < split.size(); ++b)
    for (std::size_t k = 0; k < split[b].transitions.size(); ++k)
      if (auto it = ports.find(split[b].transitions[k].port); it != ports.end())
        it->second.transitions.emplace_back(b, k);

  const NameList synchronised = uniqueNames(allPorts);
  norm::ProcessDef composed;
  composed.transitions.reserve(countTransitions(synchronised, ports, split));
  SyncBuffers buffers;
  for (const std::string& p : synchronised) synchronise(p, ports.at(p), split, composed.transitions, buffers, cx);
  for (std::size_t b = 0; b < split.size(); ++b)
    for (SplitTrans& t : split[b].transitions)
      if (!synchronisedIn(ports, t.port, b)) composed.transitions.push_back(reassemble(std::move(t), cx));

  std::vector<std::string> initial;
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
  std::reverse(composed.states.begin(), composed.states.end());
  composed.init = cx.stm(norm::To{std::move(initial)});
  return cx.arena->make<NormDecl>(NormDecl{std::move(composed)});
}

}  // namespace velc
