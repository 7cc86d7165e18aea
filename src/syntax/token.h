#pragma once
// Tokens as the lexer hands them to the parser. A token is small and
// trivially copied: its text is a view into the source text, which the
// lexer holds for the whole parse, and what else it carries follows from
// its terminal (valueKind in terminals.h).
#include <cstdint>
#include <string_view>

#include "base/location.h"

namespace velc {

struct DeferredAction;
struct Decl;

// The terminal numbers of the two symbols that are not tokens: a phrase
// (the action of a nonterminal) and a declaration already built from its
// phrase.
inline constexpr std::int32_t kPhraseSymbol = -1;
inline constexpr std::int32_t kBuiltDeclaration = -2;

// A token, or on the parser's stack and in a right-hand side a phrase.
struct Token {
  std::int32_t terminal = 0;  // terminal number, see terminals.h
  std::int32_t column = 0;
  std::int32_t line = 0;
  std::uint32_t length = 0;  // of the text
  union {
    const char* text = nullptr;    // IDENT, STRING (quotes included)
    std::int32_t natural;          // NAT
    double decimal;                // DEC
    const DeferredAction* action;  // kPhraseSymbol
    const Decl* decl;              // kBuiltDeclaration
  };

  std::string_view textView() const { return {text, length}; }
  // The sub-phrase, or nullptr for a token.
  const DeferredAction* phrase() const { return terminal == kPhraseSymbol ? action : nullptr; }
  // The position a keyword reports: its own, or its line with column 1 for
  // the keywords that carry only their line (valueKind PositionColumn1).
  Location position() const;
};

}  // namespace velc
