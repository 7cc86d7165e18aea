#pragma once
// Transitions removed from the model, and how the priority lists that
// name them are expanded.
//
// A removed transition is recorded with its name and its lower list (the
// transitions it had priority over). A priority list that names a removed
// transition gets, in its place, what that transition had priority over,
// again and again through removed transitions.
//
// Entry points:
//   RemovedTransitions         the list of removed transitions, newest first;
//                              it is also the dead-transition list of the driver
//   PriorityOrder(relation)    the expansion over one relation; it remembers the
//                              expansion of every removed name it has met, so a
//                              removed name is expanded once however many lists
//                              lead to it
//     .order(names, start, phase)
//                              the kept names of `names` (those of no removed
//                              transition, in order, repetitions kept), then the
//                              names that the removed ones expand to, each once and
//                              not already kept. `start` is the removed transition
//                              whose lower list `names` is: meeting it, or any other
//                              cycle of removed transitions, writes "cannot compile:
//                              priority relation is cyclic" and stops the run
//   priorityOrder(names, relation, start, phase)
//                              the same with an expansion of its own
//   orderRemovedPriorities(relation, phase)
//                              replaces, in list order, the lower list of every
//                              entry by its expansion
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/phase_context.h"

namespace velc {

struct RemovedTransition {
  std::vector<std::string> lower;
  std::string name;
};

class RemovedTransitions {
 public:
  void pushFront(std::string name, std::vector<std::string> lower);

  // The first entry of the name; nullptr when no entry holds it.
  const RemovedTransition* find(std::string_view name) const;
  bool removed(std::string_view name) const { return find(name) != nullptr; }

  // Newest first; the lower lists may be changed, the names may not.
  std::deque<RemovedTransition>& entries() { return entries_; }
  const std::deque<RemovedTransition>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::deque<RemovedTransition> entries_;
  // The first entry of each name, counted from the back: adding at the
  // front moves no count, and copies of the list stay valid.
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> first_;
};

class PriorityOrder {
 public:
  explicit PriorityOrder(const RemovedTransitions& relation) : relation_(relation) {}

  std::vector<std::string> order(const std::vector<std::string>& names, const std::string& start,
                                 const PhaseContext& phase);

 private:
  // The expansion of one removed transition's lower list, computed once.
  const std::vector<std::string>& expansion(const RemovedTransition& r, const std::string& start,
                                            const PhaseContext& phase);
  // The kept names of `names` and the expansions of its removed names.
  std::vector<std::string> join(const std::vector<std::string>& names);

  const RemovedTransitions& relation_;
  std::unordered_map<const RemovedTransition*, std::vector<std::string>> done_;
};

std::vector<std::string> priorityOrder(const std::vector<std::string>& names, const RemovedTransitions& relation,
                                       const std::string& start, const PhaseContext& phase);

void orderRemovedPriorities(RemovedTransitions& relation, const PhaseContext& phase);

}  // namespace velc
