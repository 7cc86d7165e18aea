#pragma once
// The parse step: runs the LALR(1) tables over the token stream, records a
// DeferredAction per reduction, and reports the first syntax error with the
// repair that describes it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "syntax/action_pool.h"
#include "syntax/deferred_action.h"
#include "syntax/reduce_rule.h"
#include "syntax/reducer_context.h"
#include "syntax/token_stream.h"

namespace velc {

// Builds a declaration from its phrase the moment the parser has reduced
// it; gives nullptr when nothing is to be kept of it.
class DeclarationBuilder {
 public:
  virtual const Decl* build(const DeferredAction& phrase) = 0;

 protected:
  ~DeclarationBuilder() = default;
};

class Parser {
 public:
  // Records the actions in `pool`, which outlives them. Without a builder
  // every action is kept; with one, each declaration phrase is handed to it
  // as soon as it is reduced, its actions are given back to the pool and an
  // action holding the built declaration (one kBuiltDeclaration symbol)
  // takes its place.
  Parser(TokenStream& tokens, ReducerContext& ctx, ActionPool& pool,
         DeclarationBuilder* builder = nullptr);
  // Keeps every action, in a pool of the run's arena.
  Parser(TokenStream& tokens, ReducerContext& ctx)
      : Parser(tokens, ctx, *ctx.arena->make<ActionPool>()) {}

  // Parses up to and with EOF and gives the action of `start` (rule 0); the
  // accepted EOF stays in the token stream. The first syntax error is
  // written on the error stream and raises Bye.
  const DeferredAction& parse();

 private:
  void shift(std::int32_t state);
  void reduce(std::int32_t rule);
  void undoReductions();
  [[noreturn]] void syntaxError();

  TokenStream& tokens_;
  ReducerContext& ctx_;
  ActionPool& pool_;
  DeclarationBuilder* builder_;
  std::vector<std::int32_t> states_{0};  // states_[i + 1] is entered on values_[i]
  std::vector<StackValue> values_;
  // Where in the pool the actions of each value's phrase begin.
  std::vector<ActionPool::Mark> starts_;
  // The state stack as the last shift left it, so that the repair starts
  // from where the offending token was first looked at: the reductions
  // since have kept states_[0, low_) and shadow_[low_, shifted_) holds what
  // they popped above it.
  std::size_t shifted_ = 1;
  std::size_t low_ = 1;
  std::vector<std::int32_t> shadow_;
};

}  // namespace velc
