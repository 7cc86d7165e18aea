#pragma once
// Tokens as the lexer hands them to the parser.
#include <cstdint>
#include <string>
#include <variant>

#include "base/location.h"

namespace velc {

struct NoValue {};
struct PosValue { Location location; };           // keyword position
struct LineValue { std::int32_t line = 0; };       // expression keyword "assert"
struct IdentValue { std::string text; Location location; };
struct NatValue { std::int32_t value = 0; };
struct DecValue { double value = 0; };
struct StringValue { std::string text; };           // quotes included

using TokenValue = std::variant<NoValue, PosValue, LineValue, IdentValue,
                                NatValue, DecValue, StringValue>;

struct TokenInfo {
  std::int32_t column = 0;
  std::int32_t line = 0;
  TokenValue value;
};

struct Token {
  std::int32_t terminal = 0;  // terminal number, see terminals.h
  TokenInfo info;
};

}  // namespace velc
