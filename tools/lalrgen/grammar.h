#pragma once
// A context-free grammar with precedence and repair data, as read from the
// grammar file.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lalrgen {

// Symbols are numbered terminals first, then nonterminals:
// symbol s < terminalCount() is a terminal, otherwise nonterminal s - terminalCount().
using Symbol = int;

enum class Assoc { Left, Right };

struct Precedence {
  int level = 0;  // higher binds tighter
  Assoc assoc = Assoc::Left;
};

struct Rule {
  int number = 0;
  int lhs = 0;  // nonterminal number
  std::vector<Symbol> rhs;
  std::optional<Precedence> precedence;  // from %prec or the last terminal with one
  int line = 0;                          // in the grammar file
};

// One terminal on which shift wins over the reduction of some rules.
struct ShiftOverride {
  int terminal = 0;
  std::vector<int> rules;
};

struct PreferredChange {
  int from = 0;
  int to = 0;
};

struct GrammarError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Grammar {
  std::vector<std::string> terminals;
  std::vector<std::string> nonterminals;  // "-" marks an unused number
  std::vector<Rule> rules;                // rules[i].number == i
  std::vector<std::optional<Precedence>> terminalPrecedence;
  std::vector<ShiftOverride> shiftOverrides;
  std::vector<int> insertable;
  std::vector<PreferredChange> preferred;
  std::optional<int> expectedStates;
  std::optional<int> expectedResolved;
  int startNonterminal = 0;  // the lhs of rule 0
  int endTerminal = -1;      // %end: the terminal on which the parser accepts

  int terminalCount() const { return static_cast<int>(terminals.size()); }
  int nonterminalCount() const { return static_cast<int>(nonterminals.size()); }
  int symbolCount() const { return terminalCount() + nonterminalCount(); }
  bool isTerminal(Symbol s) const { return s < terminalCount(); }
  Symbol nonterminalSymbol(int n) const { return terminalCount() + n; }
  int nonterminalOf(Symbol s) const { return s - terminalCount(); }
  const std::string& symbolName(Symbol s) const {
    return isTerminal(s) ? terminals[s] : nonterminals[nonterminalOf(s)];
  }
};

// Reads a grammar in the format described at the top of src/syntax/grammar.txt.
// Throws GrammarError with the line number on malformed input.
Grammar readGrammar(const std::string& text);

}  // namespace lalrgen
