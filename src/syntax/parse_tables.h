#pragma once
// The LALR(1) tables of the Velmor grammar (grammar.txt), computed at build
// time by tools/lalrgen and compiled in as constant data.
#include <cstdint>

namespace velc::tables {

inline constexpr int kStateCount = 741;
inline constexpr int kTerminalCount = 123;
inline constexpr int kNonterminalCount = 99;
inline constexpr int kRuleCount = 355;
inline constexpr int kEndTerminal = 82;  // EOF

// ACTION entries: 0 error, a positive state for a shift (no shift enters
// state 0), -1 - rule for a reduction, kAccept for acceptance.
inline constexpr std::int16_t kAccept = INT16_MAX;
extern const std::int16_t kAction[kStateCount][kTerminalCount];

// GOTO entries: the state entered after a nonterminal, 0 for none.
extern const std::int16_t kGoto[kStateCount][kNonterminalCount];

// Rules: left-hand nonterminal, right-hand-side length, and the right-hand
// sides one after another (kRuleRhsStart[r] to kRuleRhsStart[r + 1]); a
// symbol below kTerminalCount is a terminal, else nonterminal symbol - kTerminalCount.
extern const std::int16_t kRuleLhs[kRuleCount];
extern const std::int16_t kRuleLength[kRuleCount];
extern const std::int32_t kRuleRhsStart[kRuleCount + 1];
extern const std::int16_t kRuleRhs[];

extern const char* const kTerminalNames[];     // kTerminalCount entries
extern const char* const kNonterminalNames[];  // kNonterminalCount entries, "-" unused

// Error repair data: the terminals a repair may insert or substitute, in
// the order they are tried, and the preferred replacements, tried first.
extern const std::int16_t kInsertable[];
extern const int kInsertableCount;
struct PreferredChange {
  std::int16_t from;
  std::int16_t to;
};
extern const PreferredChange kPreferred[];
extern const int kPreferredCount;

// The shift/reduce conflicts that the precedence levels settled.
extern const int kResolvedConflicts;

}  // namespace velc::tables
