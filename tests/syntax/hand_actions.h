#pragma once
// Deferred actions made by hand, with the right-hand sides of the grammar,
// for forcing tests that must not depend on the parser. Owns the symbols and
// the token texts the actions point to.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "syntax/deferred_action.h"
#include "syntax/reduce_rule.h"
#include "syntax/terminals.h"

namespace velc {

class HandActions {
 public:
  const DeferredAction& rule(std::int32_t number, std::vector<RhsSymbol> rhs) {
    const std::vector<RhsSymbol>& symbols = symbols_.emplace_back(std::move(rhs));
    return actions_.emplace_back(
        DeferredAction{number, RhsSymbols(symbols.data(), symbols.size())});
  }
  static RhsSymbol sub(const DeferredAction& a) { return phraseValue(&a); }
  static RhsSymbol keyword() { return RhsSymbol{}; }
  RhsSymbol ident(const std::string& text) {
    const std::string& kept = texts_.emplace_back(text);
    RhsSymbol s;
    s.terminal = kIdent;
    s.text = kept.data();
    s.length = static_cast<std::uint32_t>(kept.size());
    return s;
  }
  static RhsSymbol natural(std::int32_t n) {
    RhsSymbol s;
    s.terminal = kNat;
    s.natural = n;
    return s;
  }

 private:
  std::deque<std::vector<RhsSymbol>> symbols_;
  std::deque<DeferredAction> actions_;
  std::deque<std::string> texts_;
};

}  // namespace velc
