#pragma once
// What a reduced grammar rule records: its rule number and its right-hand
// side, tokens by value and sub-phrases by their own actions. Nothing is
// built while parsing; the force routines of the syntax tree run these
// records after the parser has accepted.
#include <cstdint>
#include <vector>

#include "syntax/token.h"

namespace velc {

struct DeferredAction;

// One right-hand-side symbol: a token (action == nullptr) or a sub-phrase.
struct RhsSymbol {
  std::int32_t terminal = -1;  // -1 for a nonterminal
  TokenInfo token;
  const DeferredAction* action = nullptr;
};

struct DeferredAction {
  std::int32_t rule = 0;
  std::vector<RhsSymbol> rhs;

  // The sub-phrase at right-hand-side position i (0-based).
  const DeferredAction& sub(std::size_t i) const { return *rhs.at(i).action; }
  const TokenInfo& tok(std::size_t i) const { return rhs.at(i).token; }
  // The keyword position recorded by the lexer (PosValue) at position i.
  Location loc(std::size_t i) const;
  // The identifier at position i as an Ident (text and position).
  Ident ident(std::size_t i) const;
  std::int32_t natural(std::size_t i) const;
  double decimal(std::size_t i) const;
  const std::string& string(std::size_t i) const;
  std::int32_t line(std::size_t i) const;  // ASSERTF's LineValue
};

}  // namespace velc
