/*
 * Replaces the names of removed transitions in priority lists with the kept names reached through
 * their own lower lists. The order method walks the removed entries depth first, and join builds
 * each list from expansions stored in done_. A cycle among removed transitions stops the run.
 */
#include "compile/late/priority_order.h"

#include <cstddef>
#include <unordered_set>

namespace velc {

namespace {

[[noreturn]] void reportCyclic(const PhaseContext& phase) {
  phase.err() << "cannot compile: priority relation is cyclic\n";
  phase.stop();
}

}  // namespace

void RemovedTransitions::pushFront(std::string name, std::vector<std::string> lower) {
  // The number stored is how many entries lie behind the new one, so later pushes at the front
  // leave it valid; a repeated name leads to its newest entry.
  first_.insert_or_assign(name, entries_.size());
  entries_.push_front(RemovedTransition{std::move(lower), std::move(name)});
}

const RemovedTransition* RemovedTransitions::find(std::string_view name) const {
  auto it = first_.find(name);
  // After pushing a, then b, a holds 0 and is found at 2 - 1 - 0 = 1, behind b.
  return it == first_.end() ? nullptr : &entries_[entries_.size() - 1 - it->second];
}

// Removed names must already be expanded in done_, or at() throws. With r expanded to b, c, the
// list a, r, b gives a, b, c: kept names come first, repeats included, then unseen ones.
std::vector<std::string> PriorityOrder::join(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  std::unordered_set<std::string_view> seen;
  bool anyRemoved = false;
  for (const std::string& n : names) {
    if (relation_.removed(n)) {
      anyRemoved = true;
    } else {
      out.push_back(n);
      seen.insert(n);
    }
  }
  if (!anyRemoved) return out;
  for (const std::string& n : names) {
    const RemovedTransition* r = relation_.find(n);
    if (!r) continue;
    for (const std::string& x : done_.at(r))
      if (seen.insert(x).second) out.push_back(x);
  }
  return out;
}

std::vector<std::string> PriorityOrder::order(const std::vector<std::string>& names, const std::string& start,
                                              const PhaseContext& phase) {
  for (const std::string& n : names)
    if (n == start && relation_.removed(n)) reportCyclic(phase);

  // A depth-first walk over the removed transitions not expanded yet; a
  // transition met again while its own expansion is under way closes a
  // cycle. The start counts as under way for the whole call.
  std::unordered_set<const RemovedTransition*> underWay;
  if (const RemovedTransition* s = relation_.find(start); s && !done_.count(s)) underWay.insert(s);
  struct Frame {
    const RemovedTransition* entry;
    std::size_t next;
  };
  std::vector<Frame> stack;
  auto enter = [&](const RemovedTransition* r) {
    if (done_.count(r)) return;
    if (!underWay.insert(r).second) reportCyclic(phase);
    stack.push_back(Frame{r, 0});
  };
  for (const std::string& n : names) {
    const RemovedTransition* root = relation_.find(n);
    if (!root) continue;
    enter(root);
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next < top.entry->lower.size()) {
        // The step is counted before enter, whose push may move the frames and leave top dangling.
        const std::string& child = top.entry->lower[top.next++];
        if (const RemovedTransition* c = relation_.find(child)) enter(c);
        continue;
      }
      const RemovedTransition* finished = top.entry;
      stack.pop_back();
      // Everything removed below is finished by now, and a second path here reuses the result
      // instead of closing a cycle.
      done_[finished] = join(finished->lower);
      underWay.erase(finished);
    }
  }
  return join(names);
}

std::vector<std::string> priorityOrder(const std::vector<std::string>& names, const RemovedTransitions& relation,
                                       const std::string& start, const PhaseContext& phase) {
  return PriorityOrder(relation).order(names, start, phase);
}

void orderRemovedPriorities(RemovedTransitions& relation, const PhaseContext& phase) {
  PriorityOrder expand(relation);
  // Rewriting in place is sound because an expanded list names no removed transition, so later
  // walks through it end at once.
  for (RemovedTransition& entry : relation.entries()) entry.lower = expand.order(entry.lower, entry.name, phase);
}

}  // namespace velc
