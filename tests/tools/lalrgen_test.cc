/*
 * Feeds grammar texts to generate() and checks the tables, counts and errors that come back. One
 * case reads the grammar at VELC_GRAMMAR_PATH; most others put a few rules behind the shared
 * declarations in kHeader, few enough to work out by hand. Conflicts and unmet expectations are
 * looked for in the errors list of the result, while malformed text has to throw GrammarError.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "lalrgen/generate.h"

namespace lalrgen {
namespace {

// The numbers fixed here are the columns the tests use in the action table, such as 2 for PLUS and
// 5 for STAR. Declarations of nonterminals and precedence can still follow, because no rule has
// been read yet.
const char* kHeader =
    "%terminal 0 EOF\n%terminal 1 ID\n%terminal 2 PLUS\n%terminal 3 TIMES\n"
    "%terminal 4 EQ\n%terminal 5 STAR\n%end EOF\n";

// An empty result means no errors, and a failed comparison prints the messages themselves.
std::string errorsOf(const Generated& g) {
  std::string all;
  for (const auto& e : g.errors) all += e + "\n";
  return all;
}

TEST(Lalrgen, VelmorGrammar) {
  std::ifstream in(VELC_GRAMMAR_PATH);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  Generated g = generate(text.str());
  EXPECT_EQ(errorsOf(g), "");
  // These totals are exact, so a grammar change that alters one of them has to update it here too.
  EXPECT_EQ(g.automaton.states.size(), 741u);
  EXPECT_EQ(g.tables.resolvedConflicts, 250);
  EXPECT_EQ(g.grammar.rules.size(), 355u);
  EXPECT_EQ(g.grammar.terminals.size(), 123u);
  EXPECT_EQ(g.grammar.insertable.size(), 80u);
}

TEST(Lalrgen, UnsettledShiftReduceConflictIsAnError) {
  // After e PLUS e with PLUS next, the parser could reduce rule 0 or shift, and no precedence
  // decides between them.
  Generated g = generate(std::string(kHeader) +
                         "%nonterminal 0 e\n"
                         "0 e : e PLUS e\n1 e : ID\n");
  ASSERT_EQ(g.errors.size(), 1u);
  EXPECT_NE(g.errors[0].find("shift/reduce conflict with rule 0"), std::string::npos) << g.errors[0];
}

TEST(Lalrgen, ReduceReduceConflictIsAnError) {
  // Once ID is read with EOF next, both rule 2 and rule 3 are complete.
  Generated g = generate(std::string(kHeader) +
                         "%nonterminal 0 s\n%nonterminal 1 a\n%nonterminal 2 b\n"
                         "0 s : a\n1 s : b\n2 a : ID\n3 b : ID\n");
  ASSERT_EQ(g.errors.size(), 1u);
  EXPECT_NE(g.errors[0].find("reduce/reduce conflict between rules 2 and 3"), std::string::npos);
}

// PLUS is left-associative, TIMES binds tighter and is right-associative.
TEST(Lalrgen, PrecedenceSettlesConflicts) {
  Generated g = generate(std::string(kHeader) +
                         "%left PLUS\n%right TIMES\n%nonterminal 0 s\n%nonterminal 1 e\n"
                         "0 s : e\n1 e : e PLUS e\n2 e : e TIMES e\n3 e : ID\n");
  ASSERT_EQ(errorsOf(g), "");
  // Two states, after e PLUS e and after e TIMES e, each have a conflict on PLUS and on TIMES: 2 *
  // 2 = 4.
  EXPECT_EQ(g.tables.resolvedConflicts, 4);
  const int plus = 2, times = 3;
  int checked = 0;
  for (size_t s = 0; s < g.automaton.states.size(); ++s) {
    const auto& reductions = g.automaton.states[s].reductions;
    // Keeps just the states that end rule 1 or rule 2; those reducing s : e or e : ID have no
    // operator conflict to look at.
    if (reductions.size() != 1 || reductions[0] == 0 || reductions[0] == 3) continue;
    const auto& row = g.tables.action[s];
    EXPECT_EQ(row[plus], (Action{ActionKind::Reduce, reductions[0]}));  // a + b + c, a * b + c
    EXPECT_EQ(row[times].kind, ActionKind::Shift);                      // a + b * c, a * b * c
    ++checked;
  }
  // Without this count the test would pass even if the loop had skipped every state.
  EXPECT_EQ(checked, 2);
}

TEST(Lalrgen, ShiftOverrideSettlesOnlyItsRules) {
  const std::string rules =
      "%nonterminal 0 s\n%nonterminal 1 x\n"
      "0 s : x\n1 s : x ID\n2 x : ID\n3 x : ID ID\n";
  // After a first ID the choice is to reduce rule 2 or to shift the second ID of rule 3. The
  // override names the reduction that gives way, so naming rule 3 below leaves the conflict
  // unsettled.
  Generated settled = generate(std::string(kHeader) + "%shift ID 2\n" + rules);
  EXPECT_EQ(errorsOf(settled), "");
  EXPECT_EQ(settled.tables.resolvedConflicts, 1);
  Generated other = generate(std::string(kHeader) + "%shift ID 3\n" + rules);
  EXPECT_EQ(other.errors.size(), 1u);
}

// S -> L = R | R; L -> * R | id; R -> L is LALR(1) but not SLR(1).
TEST(Lalrgen, LookaheadsAreLalrNotSlr) {
  // After a leading l, EQ can be shifted. EQ may also follow r elsewhere, as in STAR r EQ r, but
  // in this state rule 4 is reduced on EOF alone, so nothing has to be settled.
  Generated g = generate(std::string(kHeader) +
                         "%nonterminal 0 s\n%nonterminal 1 l\n%nonterminal 2 r\n"
                         "0 s : l EQ r\n1 s : r\n2 l : STAR r\n3 l : ID\n4 r : l\n");
  EXPECT_EQ(errorsOf(g), "");
  EXPECT_EQ(g.tables.resolvedConflicts, 0);
}

// Look-aheads pass through nullable nonterminals.
TEST(Lalrgen, NullableSymbols) {
  Generated g = generate(std::string(kHeader) +
                         "%nonterminal 0 s\n%nonterminal 1 a\n%nonterminal 2 b\n"
                         "0 s : a b STAR\n1 a :\n2 a : ID\n3 b :\n4 b : PLUS\n");
  ASSERT_EQ(errorsOf(g), "");
  // In state 0 the empty a is reduced on PLUS, STAR and nothing else.
  const auto& row = g.tables.action[0];
  // PLUS can start b, and STAR comes directly after a when b is empty.
  EXPECT_EQ(row[2], (Action{ActionKind::Reduce, 1}));
  EXPECT_EQ(row[5], (Action{ActionKind::Reduce, 1}));
  EXPECT_EQ(row[1].kind, ActionKind::Shift);
  EXPECT_EQ(row[0].kind, ActionKind::Error);
}

TEST(Lalrgen, ExpectationsAreChecked) {
  const std::string rules = "%nonterminal 0 s\n0 s : ID\n";  // 3 states, no conflict
  EXPECT_EQ(errorsOf(generate(std::string(kHeader) + "%expect states 3\n%expect resolved 0\n" + rules)), "");
  // Both mismatches are reported, in this order, because generate() goes on after the first.
  EXPECT_EQ(errorsOf(generate(std::string(kHeader) + "%expect states 4\n%expect resolved 1\n" + rules)),
            "expected 4 states, found 3\n"
            "expected 1 settled shift/reduce conflicts, found 0\n");
}

TEST(Lalrgen, MalformedGrammarsAreRejected) {
  const char* bad[] = {
      "%nonterminal 0 s\n0 s : ID\n",                                // no terminals
      "%terminal 0 EOF\n%nonterminal 0 s\n0 s : X\n",                // unknown symbol
      "%terminal 0 EOF\n%end EOF\n%nonterminal 0 s\n1 s : EOF\n",    // rule numbers
      "%terminal 0 EOF\n%nonterminal 0 s\n0 s : EOF\n",              // no %end
      "%terminal 0 EOF\n%end EOF\n%nonterminal 0 s\n%nonterminal 1 t\n0 s : EOF\n",  // t has no rule
      "%terminal 0 EOF\n%end EOF\n%bogus\n",
  };
  // Just the exception type matters in this loop; one exact message with its line number is
  // compared below.
  for (const char* text : bad) {
    EXPECT_THROW(generate(text), GrammarError) << text;
  }
  try {
    generate("%terminal 0 EOF\n%end EOF\n%nonterminal 0 s\n0 s : X\n");
  } catch (const GrammarError& e) {
    EXPECT_EQ(std::string(e.what()), "line 4: unknown symbol 'X'");
  }
}

}  // namespace
}  // namespace lalrgen
