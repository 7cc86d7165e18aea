/*
 * Pins down the terminal numbers, their names, the kind of value that each token carries, and the
 * tables that the parser draws its repairs from. Names and kinds are looked up by number, so
 * moving a terminal in the enumeration shows up here first.
 */
#include "syntax/terminals.h"

#include <gtest/gtest.h>

#include <set>

#include "syntax/parse_tables.h"

namespace velc {
namespace {

TEST(Terminals, NamesFollowTheGrammarOrder) {
  EXPECT_EQ(terminalName(kUnion), "UNION");
  EXPECT_EQ(terminalName(kTBool), "T_BOOL");
  EXPECT_EQ(terminalName(kEof), "EOF");
  EXPECT_EQ(terminalName(kIdent), "IDENT");
  EXPECT_EQ(terminalName(kAssertF), "ASSERTF");
  EXPECT_EQ(terminalName(kAssert), "ASSERT");
  EXPECT_EQ(terminalName(kString), "STRING");
  EXPECT_EQ(kIdent, 86);
  EXPECT_EQ(kEof, 82);
  EXPECT_EQ(kString, 122);
  // One past kString and one below zero: a number outside the range gives a placeholder name
  // instead of failing.
  EXPECT_EQ(terminalName(123), "bogus-term");
  EXPECT_EQ(terminalName(-1), "bogus-term");
}

TEST(Terminals, ShowTerminalsPutsABlankBeforeEachName) {
  EXPECT_EQ(showTerminals({}), "");
  EXPECT_EQ(showTerminals({kIs}), " IS");
  EXPECT_EQ(showTerminals({kIdent, kColon}), " IDENT COLON");
  EXPECT_EQ(showTerminals({200}), " bogus-term");
}

// The insertable terminals are exactly those whose tokens carry no value,
// UNION excepted.
TEST(Terminals, InsertableAreTheValuelessOnesButUnion) {
  std::set<int> insertable(tables::kInsertable, tables::kInsertable + tables::kInsertableCount);
  EXPECT_EQ(tables::kInsertableCount, 80);
  // A set drops duplicates, so a size equal to the table's count shows that no terminal is listed
  // twice.
  EXPECT_EQ(insertable.size(), 80u);
  for (int t = 0; t < kTerminalCount; ++t) {
    bool valueless = valueKind(t) == ValueKind::None && t != kUnion;
    // Compares both ways: a missing terminal fails as much as one that should not be there.
    EXPECT_EQ(insertable.count(t) == 1, valueless) << terminalName(t);
  }
  // Asserted before the entries are read by index. The two replacements are each other's reverse,
  // and their order is part of what is checked.
  ASSERT_EQ(tables::kPreferredCount, 2);
  EXPECT_EQ(tables::kPreferred[0].from, kSemicolon);
  EXPECT_EQ(tables::kPreferred[0].to, kColon);
  EXPECT_EQ(tables::kPreferred[1].from, kColon);
  EXPECT_EQ(tables::kPreferred[1].to, kSemicolon);
}

TEST(Terminals, ValueKinds) {
  EXPECT_EQ(valueKind(kIf), ValueKind::PositionColumn1);
  EXPECT_EQ(valueKind(kReturn), ValueKind::PositionColumn1);
  EXPECT_EQ(valueKind(kThen), ValueKind::Position);
  EXPECT_EQ(valueKind(kSemicolon), ValueKind::Position);
  EXPECT_EQ(valueKind(kAssertF), ValueKind::Line);
  EXPECT_EQ(valueKind(kColon), ValueKind::None);
  int positions = 0;
  // A comparison adds 0 or 1. Terminals of kind PositionColumn1 or Line are not counted in the 31.
  for (int t = 0; t < kTerminalCount; ++t) positions += valueKind(t) == ValueKind::Position;
  EXPECT_EQ(positions, 31);
}

}  // namespace
}  // namespace velc
