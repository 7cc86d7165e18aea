/*
 * Classifies terminal numbers by the kind of value their tokens carry, and turns them into the
 * names that messages print. The kind comes from a switch, the name from the parse tables.
 */
#include "syntax/terminals.h"

#include "syntax/parse_tables.h"

namespace velc {

// Only the count and the number of EOF are compared, so the order of the other terminals has to be
// kept equal to the tables' separately.
static_assert(kTerminalCount == tables::kTerminalCount);
static_assert(kEof == tables::kEndTerminal);

ValueKind valueKind(std::int32_t terminal) {
  switch (terminal) {
    case kInit: case kConst: case kFunction: case kExtern: case kProcess: case kComponent:
    case kFrom: case kOf: case kThen: case kElse: case kElsif: case kSelect: case kEnd:
    case kTo: case kLoop: case kNull: case kDo: case kChannel: case kType: case kIs:
    case kMid: case kSharp: case kAssign: case kSemicolon: case kAlt: case kInf:
    case kArrow: case kOn: case kWait: case kProperty: case kAssert:
      return ValueKind::Position;
    case kIf: case kCase: case kWhile: case kForeach: case kPar: case kReturn:
      return ValueKind::PositionColumn1;
    case kAssertF: return ValueKind::Line;
    case kIdent: return ValueKind::Ident;
    case kNat: return ValueKind::Natural;
    case kDec: return ValueKind::Decimal;
    case kString: return ValueKind::String;
    // Terminals not listed above, such as kVar, and numbers outside the enum carry no value.
    default: return ValueKind::None;
  }
}

std::string terminalName(std::int32_t terminal) {
  // Checked before the table is indexed; kTerminalCount itself is already out of range.
  if (terminal < 0 || terminal >= kTerminalCount) return "bogus-term";
  return tables::kTerminalNames[terminal];
}

std::string showTerminals(const std::vector<std::int32_t>& terminals) {
  std::string out;
  for (std::int32_t t : terminals) {
    out += ' ';
    out += terminalName(t);
  }
  return out;
}

}  // namespace velc
