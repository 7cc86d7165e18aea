// lalrgen GRAMMAR OUTPUT: computes the LALR(1) tables of GRAMMAR and writes
// them as constant C++ data to OUTPUT. Fails (exit status 1, nothing
// written) on a malformed grammar, on any conflict that the grammar's
// precedence levels and shift overrides do not settle, and when the state
// or conflict counts differ from the grammar's %expect lines.
#include <fstream>
#include <iostream>
#include <sstream>

#include "lalrgen/emit.h"
#include "lalrgen/generate.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: lalrgen GRAMMAR OUTPUT\n";
    return 2;
  }
  const std::string grammarPath = argv[1];
  std::ifstream in(grammarPath);
  if (!in) {
    std::cerr << "lalrgen: cannot read " << grammarPath << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    lalrgen::Generated result = lalrgen::generate(text.str());
    if (!result.errors.empty()) {
      for (const auto& e : result.errors) std::cerr << "lalrgen: " << grammarPath << ": " << e << "\n";
      return 1;
    }
    std::ostringstream tables;
    lalrgen::emitTables(result.grammar, result.tables, tables);
    std::ofstream out(argv[2]);
    out << tables.str();
    if (!out.flush()) {
      std::cerr << "lalrgen: cannot write " << argv[2] << "\n";
      return 1;
    }
    std::cout << "lalrgen: " << result.automaton.states.size() << " states, "
              << result.tables.resolvedConflicts << " shift/reduce conflicts settled\n";
  } catch (const std::exception& e) {
    std::cerr << "lalrgen: " << grammarPath << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
