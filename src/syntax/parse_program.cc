#include "syntax/parse_program.h"

namespace velc {

// Placeholder until the lexer and parser land: reads the input, builds nothing.
DeclList parseProgram(std::istream& in, ReducerContext& ctx) {
  if (ctx.options->verbose) ctx.phase.err() << "::Parsing\n";
  std::string sink;
  while (std::getline(in, sink)) {
  }
  if (ctx.options->verbose) ctx.phase.err() << "::Done\n";
  return {};
}

}  // namespace velc
