/*
 * Builds the automaton from the item $accept -> . start, completing states until none is left.
 * Completing a state closes its kernel, groups the items by the symbol after the dot and asks
 * addState for each target, which finds the state with that kernel or appends a new one for the
 * loop in build to reach later. States refer to each other by index, since their vector grows
 * during the work.
 */
#include "lalrgen/lr0.h"

#include <algorithm>
#include <deque>

namespace lalrgen {

namespace {

class Builder {
 public:
  explicit Builder(const Grammar& g) : g_(g) {
    a_.rules = g.rules;
    // The extra nonterminal takes the number just past the grammar's own, hence the one additional
    // slot in rulesOf_.
    a_.acceptNonterminal = g.nonterminalCount();
    a_.acceptRule = static_cast<int>(a_.rules.size());
    Rule accept;
    accept.number = a_.acceptRule;
    accept.lhs = a_.acceptNonterminal;
    accept.rhs = {g.nonterminalSymbol(g.startNonterminal)};
    a_.rules.push_back(accept);
    rulesOf_.resize(g.nonterminalCount() + 1);
    for (const auto& r : a_.rules) rulesOf_[r.lhs].push_back(r.number);
  }

  Automaton build() {
    addState({Item{a_.acceptRule, 0}});
    // States are completed in creation order, so numbering is breadth-first.
    for (size_t s = 0; s < a_.states.size(); ++s) complete(static_cast<int>(s));
    a_.acceptState = a_.states[0].transitions.at(g_.nonterminalSymbol(g_.startNonterminal));
    return std::move(a_);
  }

 private:
  bool isComplete(const Item& i) const {
    return i.dot == static_cast<int>(a_.rules[i.rule].rhs.size());
  }
  Symbol next(const Item& i) const { return a_.rules[i.rule].rhs[i.dot]; }

  int addState(std::vector<Item> kernel) {
    // Sorting makes equal item sets equal keys, so a kernel gets one state whatever order its
    // items arrive in.
    std::sort(kernel.begin(), kernel.end());
    auto [it, inserted] = stateByKernel_.try_emplace(kernel, static_cast<int>(a_.states.size()));
    if (inserted) {
      State s;
      s.kernel = std::move(kernel);
      a_.states.push_back(std::move(s));
    }
    return it->second;
  }

  std::vector<Item> closure(const std::vector<Item>& kernel) const {
    std::vector<Item> items = kernel;
    std::vector<bool> added(rulesOf_.size(), false);
    // items grows during the scan, so the loop goes by index and copies each item. The added flags
    // make it end on recursive rules: each nonterminal is expanded once.
    for (size_t k = 0; k < items.size(); ++k) {
      Item i = items[k];
      if (isComplete(i) || g_.isTerminal(next(i))) continue;
      int n = g_.nonterminalOf(next(i));
      if (added[n]) continue;
      added[n] = true;
      for (int r : rulesOf_[n]) items.push_back(Item{r, 0});
    }
    return items;
  }

  void complete(int s) {
    std::vector<Item> items = closure(a_.states[s].kernel);
    // Group the advanced items by the symbol after the dot, in symbol order.
    std::map<Symbol, std::vector<Item>> advanced;
    std::vector<int> reductions;
    for (const Item& i : items) {
      if (isComplete(i)) {
        // The completed accept rule is left out because acceptState stands for acceptance.
        if (i.rule != a_.acceptRule) reductions.push_back(i.rule);
      } else {
        advanced[next(i)].push_back(Item{i.rule, i.dot + 1});
      }
    }
    std::map<Symbol, int> transitions;
    for (auto& [symbol, kernel] : advanced) transitions[symbol] = addState(std::move(kernel));
    std::sort(reductions.begin(), reductions.end());
    State& state = a_.states[s];  // addState may have moved the vector
    state.items = std::move(items);
    state.transitions = std::move(transitions);
    state.reductions = std::move(reductions);
  }

  const Grammar& g_;
  Automaton a_;
  std::vector<std::vector<int>> rulesOf_;
  std::map<std::vector<Item>, int> stateByKernel_;
};

}  // namespace

Automaton buildLr0(const Grammar& g) { return Builder(g).build(); }

}  // namespace lalrgen
