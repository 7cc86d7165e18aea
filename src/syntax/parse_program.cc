#include "syntax/parse_program.h"

#include <sstream>

#include "syntax/action_pool.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "syntax/token_stream.h"
#include "syntax/tree/force_declarations.h"
#include "syntax/tree/tree_store.h"

namespace velc {

namespace {

// Builds each declaration as soon as the parser has reduced it, so that its
// actions can be given back at once and are read while still in cache. A
// run reports the diagnostics of building only once the parse has accepted
// (a syntax error stops it first), so they are held until then; after the
// first build that stops the run, nothing more is built.
class EagerDeclarations final : public DeclarationBuilder {
 public:
  explicit EagerDeclarations(ReducerContext& ctx) : ctx_(ctx) {}

  const Decl* build(const DeferredAction& phrase) override {
    if (stopped_) return nullptr;
    StreamCells cells = *ctx_.phase.streams;
    cells.err = &held_;
    StreamCells* const real = ctx_.phase.streams;
    ctx_.phase.streams = &cells;
    const Decl* d = nullptr;
    try {
      d = forceDeclaration(phrase, ctx_);
    } catch (const Bye&) {
      stopped_ = true;
    } catch (...) {
      ctx_.phase.streams = real;
      throw;
    }
    ctx_.phase.streams = real;
    return d;
  }

  // After the parse has accepted: writes what building reported, and stops
  // the run if building did.
  void finish() {
    if (held_.tellp() > 0) ctx_.phase.err() << held_.str();
    if (stopped_) ctx_.phase.stop();
  }

 private:
  ReducerContext& ctx_;
  std::ostringstream held_;
  bool stopped_ = false;
};

}  // namespace

DeclList parseProgram(std::istream& in, ReducerContext& ctx) {
  const bool verbose = ctx.options->verbose != 0;
  if (verbose) ctx.phase.err() << "::Parsing\n";
  if (!ctx.store) ctx.store = ctx.arena->make<TreeStore>();
  Lexer lexer(in, *ctx.options, ctx.phase);
  TokenStream tokens(lexer);
  ActionPool pool;  // given back once the declarations are built
  EagerDeclarations builder(ctx);
  const DeferredAction& start = Parser(tokens, ctx, pool, &builder).parse();
  builder.finish();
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
