#pragma once
// The grammar's terminals: their numbers (the order of grammar.txt), the
// kind of value each carries, and their printed names.
#include <cstdint>
#include <string>
#include <vector>

namespace velc {

enum Terminal : std::int32_t {
  kUnion, kRecord, kQueue, kProcess, kInfty, kNot, kAssertF, kFunction, kExtern, kVar,
  kFrom, kAny, kWhere, kIf, kOf, kThen, kElse, kElsif, kSelect, kEnd,
  kTo, kArray, kTBool, kTNat, kTInt, kTrue, kFalse, kFull, kFirst, kLength,
  kEmpty, kDequeue, kEnqueue, kAppend, kIn, kOut, kSync, kStates, kPriority, kPort,
  kRead, kWrite, kNull, kWhile, kDo, kRcve, kAnd, kOr, kChannel, kType,
  kAmp, kBegin, kIs, kMid, kAdd, kMod, kSub, kMul, kSharp, kDiv,
  kCoerce, kLt, kLe, kGe, kGt, kEq, kNe, kSend, kTwoDot, kDot,
  kAssign, kColon, kComma, kSemicolon, kAlt, kInf, kLBrack, kRBrack, kLParen, kRParen,
  kLBrace, kRBrace, kEof, kComponent, kNat, kDec, kIdent, kArrow, kPar, kDBar,
  kInit, kConst, kCase, kForeach, kLQBrace, kRQBrace, kLoop, kWait, kOn, kReturn,
  kProperty, kAssert, kDeadlockFree, kInfinitelyOften, kMortal, kLive, kPresent, kAbsent, kLeadsTo, kAlways,
  kPrecedes, kWithin, kLasting, kAfter, kBefore, kBetween, kUntil, kFor, kLtl, kImp,
  kRelease, kNext, kString,
  kTerminalCount
};

// Which TokenValue alternative a terminal's tokens carry.
enum class ValueKind : std::uint8_t {
  None,
  Position,         // PosValue at the keyword
  PositionColumn1,  // PosValue with the keyword's line and column 1
  Line,             // LineValue
  Ident,
  Natural,
  Decimal,
  String,
};

ValueKind valueKind(std::int32_t terminal);

// The terminal's name as syntax-error messages print it; "bogus-term"
// outside 0 to 122.
std::string terminalName(std::int32_t terminal);

// The names, each preceded by one blank: IDENT, COLON gives " IDENT COLON".
std::string showTerminals(const std::vector<std::int32_t>& terminals);

}  // namespace velc
