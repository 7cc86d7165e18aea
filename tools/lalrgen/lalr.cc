#include "lalrgen/lalr.h"

#include <algorithm>
#include <climits>

namespace lalrgen {

namespace {

// A nonterminal transition (p, A): from state p on nonterminal A.
struct Transition {
  int from = 0;
  int nonterminal = 0;
  int to = 0;
};

using Relation = std::vector<std::vector<int>>;  // transition -> related transitions

// The digraph algorithm: F(x) = F'(x) united with F(y) for every y reachable
// from x through the relation; strongly connected components share one set.
class Digraph {
 public:
  Digraph(const Relation& relation, std::vector<TerminalSet>& sets)
      : relation_(relation), sets_(sets), depth_(sets.size(), 0) {}

  void run() {
    for (size_t x = 0; x < sets_.size(); ++x) {
      if (depth_[x] == 0) traverse(static_cast<int>(x));
    }
  }

 private:
  void traverse(int x) {
    stack_.push_back(x);
    const int d = static_cast<int>(stack_.size());
    depth_[x] = d;
    for (int y : relation_[x]) {
      if (depth_[y] == 0) traverse(y);
      depth_[x] = std::min(depth_[x], depth_[y]);
      sets_[x].unite(sets_[y]);
    }
    if (depth_[x] == d) {
      for (;;) {
        int top = stack_.back();
        stack_.pop_back();
        depth_[top] = INT_MAX;
        if (top == x) break;
        sets_[top] = sets_[x];
      }
    }
  }

  const Relation& relation_;
  std::vector<TerminalSet>& sets_;
  std::vector<int> depth_;
  std::vector<int> stack_;
};

class Computation {
 public:
  Computation(const Grammar& g, const Automaton& a, int endTerminal)
      : g_(g), a_(a), endTerminal_(endTerminal) {}

  Lookaheads run() {
    computeNullable();
    collectTransitions();
    std::vector<TerminalSet> read = directReads();
    Digraph(readsRelation(), read).run();
    Relation includes(transitions_.size());
    computeIncludesAndLookback(includes);
    std::vector<TerminalSet>& follow = read;  // Follow starts from Read
    Digraph(includes, follow).run();

    Lookaheads result;
    result.byState.resize(a_.states.size());
    for (size_t s = 0; s < a_.states.size(); ++s) {
      for (int rule : a_.states[s].reductions) {
        TerminalSet la(g_.terminalCount());
        for (int x : lookback_[{static_cast<int>(s), rule}]) la.unite(follow[x]);
        result.byState[s].emplace(rule, la);
      }
    }
    return result;
  }

 private:
  bool isNullable(Symbol s) const { return !g_.isTerminal(s) && nullable_[g_.nonterminalOf(s)]; }

  void computeNullable() {
    nullable_.assign(g_.nonterminalCount() + 1, false);
    for (bool changed = true; changed;) {
      changed = false;
      for (const Rule& r : a_.rules) {
        if (nullable_[r.lhs]) continue;
        if (std::all_of(r.rhs.begin(), r.rhs.end(), [&](Symbol s) { return isNullable(s); })) {
          nullable_[r.lhs] = true;
          changed = true;
        }
      }
    }
  }

  void collectTransitions() {
    for (size_t s = 0; s < a_.states.size(); ++s) {
      for (auto [symbol, to] : a_.states[s].transitions) {
        if (g_.isTerminal(symbol)) continue;
        int n = g_.nonterminalOf(symbol);
        transitionIndex_[{static_cast<int>(s), n}] = static_cast<int>(transitions_.size());
        transitions_.push_back({static_cast<int>(s), n, to});
      }
    }
  }

  // DR(p, A): the terminals shifted in the state that (p, A) leads to.
  std::vector<TerminalSet> directReads() const {
    std::vector<TerminalSet> dr(transitions_.size(), TerminalSet(g_.terminalCount()));
    for (size_t x = 0; x < transitions_.size(); ++x) {
      for (auto [symbol, to] : a_.states[transitions_[x].to].transitions) {
        if (g_.isTerminal(symbol)) dr[x].insert(symbol);
      }
      // The start symbol is followed by the end of the input.
      if (transitions_[x].from == 0 && transitions_[x].nonterminal == g_.startNonterminal) {
        dr[x].insert(endTerminal_);
      }
    }
    return dr;
  }

  // (p, A) reads (r, C) when r = goto(p, A) and C is nullable.
  Relation readsRelation() const {
    Relation reads(transitions_.size());
    for (size_t x = 0; x < transitions_.size(); ++x) {
      int r = transitions_[x].to;
      for (auto [symbol, to] : a_.states[r].transitions) {
        if (isNullable(symbol)) reads[x].push_back(transitionIndex_.at({r, g_.nonterminalOf(symbol)}));
      }
    }
    return reads;
  }

  // For every transition (p', B) and rule B -> w: walking w from p',
  // (q, A) includes (p', B) wherever w = b A g with g nullable and q the
  // state reached on b; the end of the walk looks back to (p', B).
  void computeIncludesAndLookback(Relation& includes) {
    for (size_t y = 0; y < transitions_.size(); ++y) {
      const Transition& t = transitions_[y];
      for (const Rule& rule : a_.rules) {
        if (rule.lhs != t.nonterminal) continue;
        int q = t.from;
        for (size_t i = 0; i < rule.rhs.size(); ++i) {
          Symbol s = rule.rhs[i];
          if (!g_.isTerminal(s)) {
            bool restNullable = std::all_of(rule.rhs.begin() + i + 1, rule.rhs.end(),
                                            [&](Symbol z) { return isNullable(z); });
            if (restNullable) {
              includes[transitionIndex_.at({q, g_.nonterminalOf(s)})].push_back(static_cast<int>(y));
            }
          }
          q = a_.states[q].transitions.at(s);
        }
        lookback_[{q, rule.number}].push_back(static_cast<int>(y));
      }
    }
  }

  const Grammar& g_;
  const Automaton& a_;
  int endTerminal_;
  std::vector<bool> nullable_;
  std::vector<Transition> transitions_;
  std::map<std::pair<int, int>, int> transitionIndex_;
  std::map<std::pair<int, int>, std::vector<int>> lookback_;  // (state, rule) -> transitions
};

}  // namespace

Lookaheads computeLookaheads(const Grammar& g, const Automaton& a, int endTerminal) {
  return Computation(g, a, endTerminal).run();
}

}  // namespace lalrgen
