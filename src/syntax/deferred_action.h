#pragma once
// What a reduced grammar rule records: its rule number and its right-hand
// side, tokens by value and sub-phrases by their own actions. Nothing is
// built while parsing; the force routines of the syntax tree run these
// records once the parser has reduced a whole declaration.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "syntax/token.h"

namespace velc {

// One right-hand-side symbol: a token, or a sub-phrase (kPhraseSymbol).
using RhsSymbol = Token;

// The right-hand side of one action, stored after it in the action pool.
class RhsSymbols {
 public:
  RhsSymbols() = default;
  RhsSymbols(const RhsSymbol* data, std::size_t size)
      : data_(data), size_(static_cast<std::uint32_t>(size)) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const RhsSymbol& operator[](std::size_t i) const { return data_[i]; }
  const RhsSymbol& at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("RhsSymbols::at");
    return data_[i];
  }
  const RhsSymbol* begin() const { return data_; }
  const RhsSymbol* end() const { return data_ + size_; }

 private:
  const RhsSymbol* data_ = nullptr;
  std::uint32_t size_ = 0;
};

struct DeferredAction {
  std::int32_t rule = 0;
  RhsSymbols rhs;

  // The sub-phrase at right-hand-side position i (0-based).
  const DeferredAction& sub(std::size_t i) const {
    const RhsSymbol& s = rhs.at(i);
    if (s.terminal != kPhraseSymbol) throw std::out_of_range("DeferredAction::sub");
    return *s.action;
  }
  const Token& tok(std::size_t i) const { return rhs.at(i); }
  // The keyword position at position i (Token::position).
  Location loc(std::size_t i) const { return tok(i).position(); }
  // The identifier at position i as an Ident (text and position).
  Ident ident(std::size_t i) const {
    const Token& t = tok(i);
    return Ident{std::string(t.textView()), Location{t.column, t.line}};
  }
  std::int32_t natural(std::size_t i) const { return tok(i).natural; }
  double decimal(std::size_t i) const { return tok(i).decimal; }
  std::string string(std::size_t i) const { return std::string(tok(i).textView()); }
  std::int32_t line(std::size_t i) const { return tok(i).line; }  // ASSERTF's line
};

}  // namespace velc
