#pragma once
// The lazy token stream between the lexer and the parser: each token is
// lexed once, when the parser first asks for it, and kept until the parser
// takes it, so look-ahead and error repair re-read tokens without lexing
// again. Tokens are numbered from 0 in input order.
#include <cstddef>
#include <vector>

#include "syntax/lexer.h"

namespace velc {

class TokenStream {
 public:
  explicit TokenStream(Lexer& lexer) : lexer_(lexer) {}

  // Token i, which must not have been taken yet.
  const Token& peek(std::size_t i) {
    while (first_ + (kept_.size() - head_) <= i) kept_.push_back(lexer_.next());
    return kept_[head_ + (i - first_)];
  }

  // Hands over the first token not yet taken.
  Token take() {
    peek(first_);
    Token t = kept_[head_++];
    ++first_;
    // The taken prefix goes once it is as long as what is kept, so the
    // buffer stays as small as the longest look-ahead.
    if (head_ == kept_.size()) {
      kept_.clear();
      head_ = 0;
    } else if (head_ >= kept_.size() - head_) {
      kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    return t;
  }

  // The number of the first token not yet taken.
  std::size_t position() const { return first_; }

 private:
  Lexer& lexer_;
  std::vector<Token> kept_;  // tokens first_, first_ + 1, ... from kept_[head_] on
  std::size_t head_ = 0;
  std::size_t first_ = 0;
};

}  // namespace velc
