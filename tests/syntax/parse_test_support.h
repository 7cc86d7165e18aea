#pragma once
// Lexes or parses a text with the lexer and parser alone (no tree), and
// renders recorded actions for comparison.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/phase_context.h"
#include "base/arena.h"
#include "syntax/lexer.h"
#include "syntax/parse_tables.h"
#include "syntax/parser.h"
#include "syntax/reducer_context.h"
#include "syntax/terminals.h"
#include "syntax/token_stream.h"

namespace velc {

struct SyntaxRun {
  Options options;
  std::ostringstream err;
  std::ostringstream out;
  StreamCells streams{&err, &out};
  Arena arena;
  ReducerContext ctx;

  SyntaxRun() {
    ctx.options = &options;
    ctx.phase.streams = &streams;
    ctx.arena = &arena;
  }
  SyntaxRun(const SyntaxRun&) = delete;
  SyntaxRun& operator=(const SyntaxRun&) = delete;

  // Every token of the text, EOF included; a stop of the lexer ends the list.
  // The lexer stays, so that the tokens' texts do.
  std::vector<Token> lex(const std::string& text) {
    std::istringstream in(text);
    Lexer& lexer = *lexers.emplace_back(std::make_unique<Lexer>(in, options, ctx.phase));
    std::vector<Token> tokens;
    try {
      do {
        tokens.push_back(lexer.next());
      } while (tokens.back().terminal != kEof);
    } catch (const Bye&) {
      stopped = true;
    }
    return tokens;
  }

  // The terminals of the text, without the final EOF.
  std::vector<std::int32_t> terminals(const std::string& text) {
    std::vector<std::int32_t> out;
    for (const Token& t : lex(text)) {
      if (t.terminal != kEof) out.push_back(t.terminal);
    }
    return out;
  }

  // The start action, or nullptr after a syntax error (see errors()).
  const DeferredAction* parse(const std::string& text) {
    input = std::make_unique<std::istringstream>(text);
    lexer = std::make_unique<Lexer>(*input, options, ctx.phase);
    tokens = std::make_unique<TokenStream>(*lexer);
    try {
      return &Parser(*tokens, ctx).parse();
    } catch (const Bye&) {
      stopped = true;
      return nullptr;
    }
  }

  std::string errors() const { return err.str(); }

  bool stopped = false;
  std::unique_ptr<std::istringstream> input;
  std::unique_ptr<Lexer> lexer;
  std::unique_ptr<TokenStream> tokens;
  std::vector<std::unique_ptr<Lexer>> lexers;
};

inline int lhsOf(const DeferredAction& a) { return tables::kRuleLhs[a.rule]; }

// The grouping of an action: sub-phrases in brackets, tokens by their text
// (identifiers, naturals) or terminal name; one-symbol rules are passed
// through, so a - b - c renders as [[a SUB b] SUB c].
inline std::string shape(const DeferredAction& a) {
  auto symbol = [](const RhsSymbol& s) -> std::string {
    if (s.phrase()) return shape(*s.phrase());
    if (s.terminal == kIdent) return std::string(s.textView());
    if (s.terminal == kNat) return std::to_string(s.natural);
    return terminalName(s.terminal);
  };
  if (a.rhs.size() == 1) return symbol(a.rhs[0]);
  std::string out = "[";
  for (std::size_t i = 0; i < a.rhs.size(); ++i) out += (i ? " " : "") + symbol(a.rhs[i]);
  return out + "]";
}

}  // namespace velc
