#pragma once
// LALR(1) look-ahead sets of the LR(0) automaton's reductions, computed by
// the method of DeRemer and Pennello: the look-ahead of a reduction is the
// union of the Follow sets of the nonterminal transitions it looks back to.
#include <map>
#include <vector>

#include "lalrgen/grammar.h"
#include "lalrgen/lr0.h"
#include "lalrgen/terminal_set.h"

namespace lalrgen {

struct Lookaheads {
  // For each state: reduction rule -> the terminals on which it applies.
  std::vector<std::map<int, TerminalSet>> byState;
};

// endTerminal is the terminal on which the accept state accepts.
Lookaheads computeLookaheads(const Grammar& g, const Automaton& a, int endTerminal);

}  // namespace lalrgen
