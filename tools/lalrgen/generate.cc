/*
 * Runs the generator's stages in order: grammar text, LR(0) automaton, look-aheads, tables. The
 * errors found while building the tables come first in the list, followed by unmet %expect counts
 * and repeated insertable terminals. These errors do not throw, so the caller must look at the
 * list before using the tables.
 */
#include "lalrgen/generate.h"

#include <set>

#include "lalrgen/lalr.h"

namespace lalrgen {

Generated generate(const std::string& grammarText) {
  Generated out;
  out.grammar = readGrammar(grammarText);
  const Grammar& g = out.grammar;
  out.automaton = buildLr0(g);
  Lookaheads la = computeLookaheads(g, out.automaton, g.endTerminal);
  out.tables = buildTables(g, out.automaton, la, g.endTerminal);

  out.errors = out.tables.errors;
  const int states = static_cast<int>(out.automaton.states.size());
  if (g.expectedStates && *g.expectedStates != states) {
    out.errors.push_back("expected " + std::to_string(*g.expectedStates) + " states, found " +
                         std::to_string(states));
  }
  if (g.expectedResolved && *g.expectedResolved != out.tables.resolvedConflicts) {
    out.errors.push_back("expected " + std::to_string(*g.expectedResolved) +
                         " settled shift/reduce conflicts, found " +
                         std::to_string(out.tables.resolvedConflicts));
  }
  std::set<int> seen;
  for (int t : g.insertable) {
    // A terminal listed three times gives two errors, one for each repeat.
    if (!seen.insert(t).second) out.errors.push_back("terminal " + g.terminals[t] + " is insertable twice");
  }
  return out;
}

}  // namespace lalrgen
