#pragma once
// The parse step: runs the LALR(1) tables over the token stream, records a
// DeferredAction per reduction, and reports the first syntax error with the
// repair that describes it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "syntax/deferred_action.h"
#include "syntax/reduce_rule.h"
#include "syntax/reducer_context.h"
#include "syntax/token_stream.h"

namespace velc {

class Parser {
 public:
  Parser(TokenStream& tokens, ReducerContext& ctx)
      : tokens_(tokens), ctx_(ctx), pool_(*ctx.arena->make<ActionPool>()) {}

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
  ActionPool& pool_;  // owned by the arena: the actions outlive the parser
  std::vector<std::int32_t> states_{0};  // states_[i + 1] is entered on values_[i]
  std::vector<StackValue> values_;
  // The states popped by the reductions since the last shift, so that the
  // repair starts from where the offending token was first looked at.
  std::vector<std::int32_t> popped_;
  std::vector<std::int32_t> poppedCounts_;
};

}  // namespace velc
