/*
 * Fills ACTION and GOTO state by state: shifts and gotos from the automaton's transitions, then
 * the accept entry, then the reductions from the look-ahead sets. That order matters, because
 * addReduction detects a conflict by finding the cell already taken. A conflict that cannot be
 * settled is added to errors and the build goes on, so one run can report several and the caller
 * has to check errors before using the tables.
 */
#include "lalrgen/tables.h"

#include <algorithm>

namespace lalrgen {

namespace {

class TableBuilder {
 public:
  TableBuilder(const Grammar& g, const Automaton& a, const Lookaheads& la, int endTerminal)
      : g_(g), a_(a), la_(la), endTerminal_(endTerminal) {}

  Tables build() {
    const size_t n = a_.states.size();
    t_.action.assign(n, std::vector<Action>(g_.terminalCount()));
    t_.gotos.assign(n, std::vector<int>(g_.nonterminalCount(), -1));
    for (size_t s = 0; s < n; ++s) {
      auto& row = t_.action[s];
      for (auto [symbol, to] : a_.states[s].transitions) {
        if (g_.isTerminal(symbol)) {
          row[symbol] = Action{ActionKind::Shift, to};
        } else if (g_.nonterminalOf(symbol) < g_.nonterminalCount()) {
          t_.gotos[s][g_.nonterminalOf(symbol)] = to;
        }
      }
      if (static_cast<int>(s) == a_.acceptState) row[endTerminal_] = Action{ActionKind::Accept, 0};
      for (const auto& [rule, lookahead] : la_.byState[s]) {
        for (int t = 0; t < g_.terminalCount(); ++t) {
          if (lookahead.contains(t)) addReduction(static_cast<int>(s), t, rule);
        }
      }
    }
    return std::move(t_);
  }

 private:
  std::string where(int state, int terminal) const {
    return "state " + std::to_string(state) + ", look-ahead " + g_.terminals[terminal];
  }

  void addReduction(int state, int terminal, int rule) {
    Action& cell = t_.action[state][terminal];
    const Action reduce{ActionKind::Reduce, rule};
    switch (cell.kind) {
      case ActionKind::Error:
        cell = reduce;
        return;
      case ActionKind::Reduce:
        // The cell keeps the earlier rule, which has the lower number because the look-ahead map
        // is walked in ascending order.
        t_.errors.push_back(where(state, terminal) + ": reduce/reduce conflict between rules " +
                            std::to_string(cell.target) + " and " + std::to_string(rule));
        return;
      case ActionKind::Accept:
        t_.errors.push_back(where(state, terminal) + ": accept/reduce conflict with rule " +
                            std::to_string(rule));
        return;
      case ActionKind::Shift:
        settle(state, terminal, rule, cell);
        return;
    }
  }

  // A shift/reduce conflict: a shift override first, then precedence; the
  // shift stays in the cell unless the reduction wins.
  void settle(int state, int terminal, int rule, Action& cell) {
    // An override must match both the terminal and the rule; it keeps the shift even where
    // precedence would favour the reduction.
    for (const ShiftOverride& o : g_.shiftOverrides) {
      if (o.terminal == terminal && std::count(o.rules.begin(), o.rules.end(), rule)) {
        ++t_.resolvedConflicts;
        return;
      }
    }
    const auto& tp = g_.terminalPrecedence[terminal];
    const auto& rp = a_.rules[rule].precedence;
    if (!tp || !rp) {
      t_.errors.push_back(where(state, terminal) + ": shift/reduce conflict with rule " +
                          std::to_string(rule) + " that no precedence settles");
      return;
    }
    // Counted per rule and cell, so a shift that survives two reductions in one cell adds two.
    ++t_.resolvedConflicts;
    // With the rule at level 2 and the terminal at level 1 the reduction replaces the shift; with
    // 1 against 2 the shift stays. At equal levels only a Left rule reduces.
    if (rp->level > tp->level || (rp->level == tp->level && rp->assoc == Assoc::Left)) {
      cell = Action{ActionKind::Reduce, rule};
    }
  }

  const Grammar& g_;
  const Automaton& a_;
  const Lookaheads& la_;
  int endTerminal_;
  Tables t_;
};

}  // namespace

Tables buildTables(const Grammar& g, const Automaton& a, const Lookaheads& la, int endTerminal) {
  return TableBuilder(g, a, la, endTerminal).build();
}

}  // namespace lalrgen
