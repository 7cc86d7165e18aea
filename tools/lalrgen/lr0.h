#pragma once
// The LR(0) automaton of a grammar, augmented with the rule $accept -> start.
#include <map>
#include <vector>

#include "lalrgen/grammar.h"

namespace lalrgen {

// A rule with a dot: rhs[0 .. dot) has been read.
struct Item {
  int rule = 0;
  int dot = 0;
  friend auto operator<=>(const Item&, const Item&) = default;
};

struct State {
  std::vector<Item> kernel;             // sorted
  std::vector<Item> items;              // kernel and closure
  std::map<Symbol, int> transitions;    // symbol -> target state
  std::vector<int> reductions;          // rules whose item is complete here
};

struct Automaton {
  // The grammar's rules followed by the augmented rule $accept -> start,
  // whose left-hand side is the extra nonterminal acceptNonterminal.
  std::vector<Rule> rules;
  int acceptRule = 0;
  int acceptNonterminal = 0;
  std::vector<State> states;  // state 0 is initial
  int acceptState = 0;        // goto(0, start): accepts on the end-of-input terminal
};

Automaton buildLr0(const Grammar& g);

}  // namespace lalrgen
