#include "compile/compose/composition_sync_product.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "base/internal_failure.h"
#include "base/name_index.h"
#include "compile/compose/composition_comm.h"
#include "compile/compose/composition_shared_check.h"
#include "compile/compose/composition_split.h"

namespace velc {

namespace {

// The transitions of all branches split at their communication, branch
// after branch in one list.
struct SplitBranches {
  std::vector<SplitTrans> transitions;
  std::vector<std::size_t> firsts;  // where each branch begins, then the end
  std::vector<std::optional<PartUses>> uses;  // filled when the check needs them

  std::size_t branchCount() const { return firsts.size() - 1; }
  const PartUses& usesOf(std::size_t k) {
    if (!uses[k]) uses[k] = partUses(transitions[k]);
    return *uses[k];
  }
};

SplitBranches splitBranches(const std::vector<ComposedBranch>& branches, CompositionContext& cx) {
  SplitBranches out;
  std::size_t all = 0;
  for (const ComposedBranch& b : branches) all += b.process->transitions.size();
  out.transitions.reserve(all);
  out.firsts.reserve(branches.size() + 1);
  try {
    for (const ComposedBranch& b : branches) {
      out.firsts.push_back(out.transitions.size());
      for (const Trans& t : b.process->transitions) out.transitions.push_back(breakTrans(t, cx));
    }
  } catch (const Bye&) {
    throw;
  } catch (const std::exception&) {
    reportUnexpectedFailure("breakTrans", cx.phase);
  }
  out.firsts.push_back(out.transitions.size());
  // Some 150 bytes a transition, which only the shared-variable check reads.
  if (cx.options->checkShared) out.uses.resize(out.transitions.size());
  return out;
}

// Per synchronised port, one index over all branches: the branches that
// synchronise on it (in branch order) and the transitions that communicate
// on it (their positions in the split list, so in branch order, then in
// each branch's order).
struct PortIndex {
  std::string_view name;
  std::span<const std::size_t> partners;
  std::span<const std::size_t> transitions;

  bool synchronises(std::size_t branch) const {
    return std::binary_search(partners.begin(), partners.end(), branch);
  }
  // The transitions of one branch on the port: a run of `transitions`.
  std::pair<std::size_t, std::size_t> runOf(std::size_t branch, const SplitBranches& split) const {
    auto first = std::lower_bound(transitions.begin(), transitions.end(), split.firsts[branch]);
    auto last = std::lower_bound(first, transitions.end(), split.firsts[branch + 1]);
    return {static_cast<std::size_t>(first - transitions.begin()), static_cast<std::size_t>(last - first)};
  }
};

// Lists of values by key, all in one vector: the values of key i are
// values[starts[i], starts[i + 1]), in the order of `items`.
struct GroupedLists {
  std::vector<std::size_t> starts;
  std::vector<std::size_t> values;

  GroupedLists(std::size_t keys, const std::vector<std::pair<std::size_t, std::size_t>>& items)
      : starts(keys + 1, 0), values(items.size()) {
    for (const auto& [key, value] : items) ++starts[key + 1];
    for (std::size_t i = 0; i < keys; ++i) starts[i + 1] += starts[i];
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const auto& [key, value] : items) values[next[key]++] = value;
  }
  std::span<const std::size_t> of(std::size_t key) const {
    return std::span<const std::size_t>(values).subspan(starts[key], starts[key + 1] - starts[key]);
  }
};

// The synchronised ports in the order the branches first list them, their
// partners and their transitions. Each split transition's port is looked
// up once, here, among the ports its branch lists.
class PortTable {
 public:
  PortTable(const std::vector<ComposedBranch>& branches, const SplitBranches& split)
      : partners_(indexPorts(branches)), transitions_(indexTransitions(split)) {}

  std::size_t size() const { return names_.size(); }
  PortIndex port(std::size_t i) const { return PortIndex{names_.name(i), partners_.of(i), transitions_.of(i)}; }
  // Whether split transition k synchronises.
  bool synchronised(std::size_t k) const { return portOf_[k] != kNone; }

 private:
  static constexpr std::size_t kNone = NameIndex::kNone;
  // Up to this many listed ports a branch's ports are compared, not hashed.
  static constexpr std::size_t kFewPorts = 8;

  GroupedLists indexPorts(const std::vector<ComposedBranch>& branches) {
    std::size_t listed = 0;
    for (const ComposedBranch& b : branches) listed += b.syncPorts->size();
    names_ = NameIndex(listed);
    listed_.reserve(listed);
    listedFirsts_.reserve(branches.size() + 1);
    std::vector<std::size_t> lastPartner;
    for (std::size_t b = 0; b < branches.size(); ++b) {
      listedFirsts_.push_back(listed_.size());
      for (const std::string& p : *branches[b].syncPorts) {
        auto [port, added] = names_.insert(p);
        if (added) lastPartner.push_back(kNone);
        if (lastPartner[port] == b) continue;
        lastPartner[port] = b;
        listed_.emplace_back(port, b);
      }
    }
    listedFirsts_.push_back(listed_.size());
    return GroupedLists(names_.size(), listed_);
  }

  // The number of `port` when branch b lists it, else kNone.
  std::size_t listedPort(std::size_t b, std::string_view port) const {
    const std::size_t first = listedFirsts_[b], last = listedFirsts_[b + 1];
    if (last - first > kFewPorts) {
      const std::size_t p = names_.find(port);
      if (p == kNone) return kNone;
      const std::span<const std::size_t> partners = partners_.of(p);
      return std::binary_search(partners.begin(), partners.end(), b) ? p : kNone;
    }
    for (std::size_t i = first; i < last; ++i)
      if (names_.name(listed_[i].first) == port) return listed_[i].first;
    return kNone;
  }

  GroupedLists indexTransitions(const SplitBranches& split) {
    portOf_.assign(split.transitions.size(), kNone);
    std::vector<std::pair<std::size_t, std::size_t>> onPorts;  // (port, transition)
    for (std::size_t b = 0; b < split.branchCount(); ++b) {
      if (listedFirsts_[b] == listedFirsts_[b + 1]) continue;
      for (std::size_t k = split.firsts[b]; k < split.firsts[b + 1]; ++k) {
        const std::string_view port = split.transitions[k].port;
        if (port.empty()) continue;
        const std::size_t p = listedPort(b, port);
        portOf_[k] = p;
        if (p != kNone) onPorts.emplace_back(p, k);
      }
    }
    return GroupedLists(names_.size(), onPorts);
  }

  // Filled while the lists below are built, so declared before them.
  NameIndex names_;
  std::vector<std::pair<std::size_t, std::size_t>> listed_;  // (port, branch), each pair once, by branch
  std::vector<std::size_t> listedFirsts_;  // where each branch's pairs begin, then the end
  std::vector<std::size_t> portOf_;  // per split transition, kNone when it does not synchronise
  GroupedLists partners_;
  GroupedLists transitions_;
};

// What synchronise works in, kept from one port to the next.
struct SyncBuffers {
  std::vector<std::size_t> firsts, sizes, indices;
  std::vector<const SplitTrans*> combination;
  std::vector<const PartUses*> uses;
};

// The transitions of every admissible combination on one port.
void synchronise(const PortIndex& index, SplitBranches& split, std::vector<Trans>& out, SyncBuffers& buffers,
                 CompositionContext& cx) {
  const std::span<const std::size_t> partners = index.partners;
  std::vector<std::size_t>& firsts = buffers.firsts;
  std::vector<std::size_t>& sizes = buffers.sizes;
  firsts.clear();
  sizes.clear();
  for (std::size_t b : partners) {
    auto [first, size] = index.runOf(b, split);
    if (size == 0) refuseCompilation("no interactions on synchronized port " + std::string(index.name), cx.phase);
    firsts.push_back(first);
    sizes.push_back(size);
  }
  std::vector<const SplitTrans*>& combination = buffers.combination;
  std::vector<const PartUses*>& uses = buffers.uses;
  combination.assign(partners.size(), nullptr);
  uses.assign(partners.size(), nullptr);
  forEachCombination(sizes, buffers.indices, [&](const std::vector<std::size_t>& indices) {
    for (std::size_t i = 0; i < partners.size(); ++i) {
      const std::size_t k = index.transitions[firsts[i] + indices[i]];
      combination[i] = &split.transitions[k];
      if (cx.options->checkShared) uses[i] = &split.usesOf(k);
    }
    if (cx.options->checkShared) checkSharedVariables(uses, cx);
    Trans& t = out.emplace_back();
    const SplitTrans combined = mkComm(combination, t, cx);
    t.action = reassembledAction(combined, cx);
    t.label.port = combined.port;
  });
}

// How many transitions the product has: one per combination on each
// synchronised port, and every transition that does not synchronise. A
// count past a few million is left to the vector's growth.
std::size_t countTransitions(const PortTable& table, const SplitBranches& split) {
  constexpr std::size_t kMost = std::size_t{1} << 22;
  std::size_t combinations = 0;
  std::size_t synchronising = 0;
  for (std::size_t p = 0; p < table.size(); ++p) {
    const PortIndex index = table.port(p);
    std::size_t product = 1;
    for (std::size_t b : index.partners) {
      const std::size_t run = index.runOf(b, split).second;
      synchronising += run;
      product = std::min(kMost, product * run);
    }
    combinations = std::min(kMost, combinations + product);
  }
  return std::min(kMost, combinations + (split.transitions.size() - synchronising));
}

template <class T>
void append(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

NormDeclRef composePar(const std::vector<ComposedBranch>& branches, CompositionContext& cx) {
  SplitBranches split = splitBranches(branches, cx);
  const PortTable table(branches, split);

  norm::ProcessDef composed;
  composed.transitions.reserve(countTransitions(table, split));
  SyncBuffers buffers;
  for (std::size_t p = 0; p < table.size(); ++p) synchronise(table.port(p), split, composed.transitions, buffers, cx);
  for (std::size_t b = 0; b < split.branchCount(); ++b)
    for (std::size_t k = split.firsts[b]; k < split.firsts[b + 1]; ++k)
      if (!table.synchronised(k))
        reassemble(split.transitions[k], composed.transitions.emplace_back(), cx,
                   branches[b].owned ? HeaderUse::Moved : HeaderUse::Copied);

  std::size_t nameLength = branches.size();
  for (const ComposedBranch& b : branches) nameLength += b.process->name.size();
  composed.name.reserve(nameLength);
  std::vector<std::string> initial;
  initial.reserve(branches.size());
  for (auto it = branches.rbegin(); it != branches.rend(); ++it) {
    const norm::ProcessDef& p = *it->process;
    if (it != branches.rbegin()) composed.name += "_";
    composed.name += p.name;
    const auto* to = p.init != nullptr ? p.init->as<norm::To>() : nullptr;
    if (to == nullptr) reportUnexpectedFailure("composition", cx.phase);
    append(initial, to->targets);
  }
  std::size_t states = 0, tmps = 0, vars = 0, portDecls = 0;
  for (const ComposedBranch& b : branches) {
    states += b.process->states.size();
    tmps += b.process->tmps.size();
    vars += b.process->vars.size();
    portDecls += b.process->portDecls.size();
  }
  composed.states.reserve(states);
  composed.tmps.reserve(tmps);
  composed.vars.reserve(vars);
  composed.portDecls.reserve(portDecls);
  // The states reversed as a whole: the last branch's first, each reversed.
  for (auto it = branches.rbegin(); it != branches.rend(); ++it)
    composed.states.insert(composed.states.end(), it->process->states.rbegin(), it->process->states.rend());
  for (const ComposedBranch& b : branches) {
    append(composed.tmps, b.process->tmps);
    append(composed.vars, b.process->vars);
    append(composed.portDecls, b.process->portDecls);
  }
  composed.init = cx.stm(norm::To{std::move(initial)});
  return cx.arena->make<NormDecl>(NormDecl{std::move(composed)});
}

}  // namespace velc
