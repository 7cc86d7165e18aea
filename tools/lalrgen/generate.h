#pragma once
// The whole generator as one call: grammar text in, tables out, with the
// checks that make the build fail.
#include <string>
#include <vector>

#include "lalrgen/grammar.h"
#include "lalrgen/lr0.h"
#include "lalrgen/tables.h"

namespace lalrgen {

struct Generated {
  Grammar grammar;
  Automaton automaton;
  Tables tables;
  std::vector<std::string> errors;  // empty when the tables may be written
};

// Throws GrammarError when the text is not a well-formed grammar.
Generated generate(const std::string& grammarText);

}  // namespace lalrgen
