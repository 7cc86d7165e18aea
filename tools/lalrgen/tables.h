#pragma once
// The LALR(1) parse tables: ACTION with every shift/reduce conflict settled
// by the grammar's precedence levels and shift overrides, and GOTO.
#include <string>
#include <vector>

#include "lalrgen/grammar.h"
#include "lalrgen/lalr.h"
#include "lalrgen/lr0.h"

namespace lalrgen {

enum class ActionKind { Error, Shift, Reduce, Accept };

struct Action {
  ActionKind kind = ActionKind::Error;
  int target = 0;  // the state of a shift, the rule of a reduction
  friend bool operator==(const Action&, const Action&) = default;
};

struct Tables {
  std::vector<std::vector<Action>> action;  // [state][terminal]
  std::vector<std::vector<int>> gotos;      // [state][nonterminal], -1 for none
  int resolvedConflicts = 0;                // shift/reduce conflicts settled
  std::vector<std::string> errors;          // conflicts that nothing settles
};

// endTerminal is the terminal on which the parser accepts.
Tables buildTables(const Grammar& g, const Automaton& a, const Lookaheads& la, int endTerminal);

}  // namespace lalrgen
