#pragma once
// The two-mode lexer: Source text and Property text, each with its own
// block and line comments. Bad characters are reported and skipped.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

#include "base/options.h"
#include "base/phase_context.h"
#include "syntax/token.h"

namespace velc {

enum class LexMode : std::uint8_t {
  Source,
  BlockComment,
  LineComment,
  Property,
  PropertyBlockComment,
  PropertyLineComment,
};

class Lexer {
 public:
  // Reads all of `in` at once (the driver hands over text already in
  // memory); tokens point into that text, so it lives as long as the lexer.
  // The properties option is read each time "property" is scanned in Source
  // mode; messages go to the error stream current when they are written.
  Lexer(std::istream& in, const Options& options, PhaseContext phase);

  // The next token; at the end of the input EOF, and EOF on every later call.
  Token next();

  LexMode mode() const { return mode_; }

 private:
  // The byte k places after the next unconsumed one, or -1 past the end.
  int peek(std::size_t k) const {
    return pos_ + k < buffer_.size() ? static_cast<unsigned char>(buffer_[pos_ + k]) : -1;
  }
  void skip(std::size_t n) {
    pos_ += n;
    column_ += static_cast<std::int32_t>(n);
  }
  void newline() {
    ++pos_;
    ++line_;
    column_ = 0;
  }

  Token token(std::int32_t terminal, std::size_t length);
  Token word(bool property);
  Token number();
  Token stringOrBadQuote();
  Token eof() const;
  bool sourceSymbol(int c, std::int32_t& terminal, std::size_t& length);
  bool propertySymbol(int c, std::int32_t& terminal, std::size_t& length);
  void skipBlanks();
  void blockComment();
  void lineComment();
  void badCharacter();

  const Options& options_;
  PhaseContext phase_;
  std::string buffer_;   // the whole input
  std::size_t pos_ = 0;  // the next unconsumed byte
  LexMode mode_ = LexMode::Source;
  std::int32_t depth_ = 0;  // open block comments
  std::int32_t line_ = 0;
  std::int32_t column_ = 0;
};

}  // namespace velc
