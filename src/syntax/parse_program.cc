#include "syntax/parse_program.h"

#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "syntax/token_stream.h"
#include "syntax/tree/force_declarations.h"

namespace velc {

DeclList parseProgram(std::istream& in, ReducerContext& ctx) {
  const bool verbose = ctx.options->verbose != 0;
  if (verbose) ctx.phase.err() << "::Parsing\n";
  Lexer lexer(in, *ctx.options, ctx.phase);
  TokenStream tokens(lexer);
  const DeferredAction& start = Parser(tokens, ctx).parse();
  DeclList decls = forceDeclarations(start, ctx);
  // The accepted EOF is still the stream's next token: nothing is lexed for it.
  tokens.peek(tokens.position());
  // End-of-input test. Only an interactive input can hold text after the end
  // the lexer saw; the lexer never reads again, so such text is left unread
  // and the one list is handed on (parsing again could only repeat this).
  in.clear();
  in.peek();
  if (verbose) ctx.phase.err() << "::Done\n";
  return decls;
}

}  // namespace velc
