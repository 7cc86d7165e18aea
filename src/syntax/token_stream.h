#pragma once
// The lazy token stream between the lexer and the parser: each token is
// lexed once, when the parser first asks for it, and kept until the parser
// takes it, so look-ahead and error repair re-read tokens without lexing
// again. Tokens are numbered from 0 in input order.
#include <cstddef>
#include <deque>

#include "syntax/lexer.h"

namespace velc {

class TokenStream {
 public:
  explicit TokenStream(Lexer& lexer) : lexer_(lexer) {}

  // Token i, which must not have been taken yet.
  const Token& peek(std::size_t i) {
    while (first_ + kept_.size() <= i) kept_.push_back(lexer_.next());
    return kept_[i - first_];
  }

  // Hands over the first token not yet taken.
  Token take() {
    peek(first_);
    Token t = std::move(kept_.front());
    kept_.pop_front();
    ++first_;
    return t;
  }

  // The number of the first token not yet taken.
  std::size_t position() const { return first_; }

 private:
  Lexer& lexer_;
  std::deque<Token> kept_;  // tokens first_, first_ + 1, ...
  std::size_t first_ = 0;
};

}  // namespace velc
