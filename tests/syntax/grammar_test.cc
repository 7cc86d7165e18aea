// The tables settle the grammar's ambiguities as its precedence levels say;
// the grouping is read off the recorded actions.
#include <gtest/gtest.h>

#include <string>

#include "parse_test_support.h"
#include "syntax/parse_tables.h"

namespace velc {
namespace {

// Nonterminal numbers of the grammar.
constexpr int kExpNt = 76;
// These have to match the numbering in the generated tables. If a grammar change renumbers them,
// find returns another phrase or none.
constexpr int kPropertyFormulaNt = 37;
constexpr int kStatementNt = 55;
constexpr int kFunStatementNt = 60;

// The first action of nonterminal `nt` in a depth-first walk.
const DeferredAction* find(const DeferredAction& a, int nt) {
  // The node is tested before its children, so the result is the outermost phrase of that kind,
  // and the leftmost among equals.
  if (lhsOf(a) == nt) return &a;
  for (const RhsSymbol& s : a.rhs) {
    // Terminals have no phrase and are passed over.
    if (s.phrase()) {
      if (const DeferredAction* f = find(*s.phrase(), nt)) return f;
    }
  }
  return nullptr;
}

// Gives the grouping as text with one pair of brackets for each phrase kept by shape. A failed
// parse or a missing phrase also comes back as text, so the reason shows up in the failed
// comparison.
std::string grouping(const std::string& source, int nt) {
  SyntaxRun run;
  const DeferredAction* start = run.parse(source);
  if (!start) return "error: " + run.errors();
  const DeferredAction* phrase = find(*start, nt);
  return phrase ? shape(*phrase) : "not found";
}

// These counts move with the grammar. A different number of resolved conflicts is a reason to look
// closely at the precedence tests below.
TEST(Grammar, TablesHaveTheExpectedSize) {
  EXPECT_EQ(tables::kStateCount, 741);
  EXPECT_EQ(tables::kResolvedConflicts, 250);
  EXPECT_EQ(tables::kRuleCount, 355);
}

TEST(Grammar, ExpressionPrecedence) {
  struct Case {
    const char* exp;
    const char* grouping;
  };
  // The "?" token appears as RCVE. Conditionals group to the left: in "a ? b : c ? d : e" the
  // whole first conditional becomes the condition of the second. They bind looser than "or", and
  // unary minus binds tighter than "*".
  const Case cases[] = {
      {"a ? b : c ? d : e", "[[a RCVE b COLON c] RCVE d COLON e]"},
      {"a or b ? c : d + e", "[[a OR b] RCVE c COLON [d ADD e]]"},
      {"a ? b or c : d", "[a RCVE [b OR c] COLON d]"},
      {"- a * b", "[[SUB a] MUL b]"},
      {"not a and b", "[[NOT a] AND b]"},
      {"a - b - c", "[[a SUB b] SUB c]"},
      {"a < b < c", "[[a LT b] LT c]"},
      {"a + b * c", "[a ADD [b MUL c]]"},
      {"a * b + c", "[[a MUL b] ADD c]"},
      {"a % b / c * d", "[[[a MOD b] DIV c] MUL d]"},
      {"a or b and c", "[a OR [b AND c]]"},
      {"a = b and c <> d", "[[a EQ b] AND [c NE d]]"},
      {"a <= b = c", "[[a LE b] EQ c]"},
      {"a + b >= c - d", "[[a ADD b] GE [c SUB d]]"},
      {"f x + 1", "[[f x] ADD 1]"},
      {"a[1].b", "[[a LBRACK 1 RBRACK] DOT b]"},
  };
  for (const Case& c : cases) {
    // The tables parse whole programs, so the expression is placed in a constant declaration; find
    // then picks its value as the first expression.
    EXPECT_EQ(grouping(std::string("const k : int is ") + c.exp, kExpNt), c.grouping) << c.exp;
  }
}

TEST(Grammar, PropertyPrecedence) {
  struct Case {
    const char* formula;
    const char* grouping;
  };
  // "ltl" reaches over "until" and "release" but stops at a plain "and" or "=>": "ltl a and b" is
  // (ltl a) and b. To the right of "until" an "and" is taken in, so "ltl a until b and c" is ltl
  // (a until (b and c)). Note that "=>" groups to the left. An empty phrase shows as "[]".
  const Case cases[] = {
      {"ltl a and b", "[[LTL a] AND b]"},
      {"ltl (a and b)", "[LTL [LPAREN [a AND b] RPAREN]]"},
      {"ltl a until b and c", "[LTL [a UNTIL [b AND c]]]"},
      {"ltl a until b release c", "[LTL [a UNTIL [b RELEASE c]]]"},
      {"ltl a => b", "[[LTL a] IMP b]"},
      {"ltl () p", "[LTL [NEXT p]]"},
      {"a and b or c", "[[a AND b] OR c]"},
      {"a or b and c", "[a OR [b AND c]]"},
      {"a => b => c", "[[a IMP b] IMP c]"},
      {"a => b or c", "[a IMP [b OR c]]"},
      {"present enter C/ s x and q", "[[PRESENT [enter [[C DIV []] s x]]] AND q]"},
      {"not a and b", "[[NOT a] AND b]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grouping(std::string("property p is ") + c.formula, kPropertyFormulaNt), c.grouping)
        << c.formula;
  }
}

// The parentheses put the whole formula under "ltl". Inside them "until" groups to the right and
// binds looser than "or", and "=>" binds looser than both "and" and "or".
TEST(Grammar, LtlFormulaPrecedence) {
  EXPECT_EQ(grouping("property p is ltl (a until b until c)", kPropertyFormulaNt),
            "[LTL [LPAREN [a UNTIL [b UNTIL c]] RPAREN]]");
  EXPECT_EQ(grouping("property p is ltl (a and b => c or d)", kPropertyFormulaNt),
            "[LTL [LPAREN [[a AND b] IMP [c OR d]] RPAREN]]");
  EXPECT_EQ(grouping("property p is ltl (a or b until c)", kPropertyFormulaNt),
            "[LTL [LPAREN [[a OR b] UNTIL c] RPAREN]]");
}

// Statements of processes and of functions are separate nonterminals, so the nesting is checked
// for each.
TEST(Grammar, SequencesNestToTheRight) {
  EXPECT_EQ(grouping("process P is states s from s null ; null ; null", kStatementNt),
            "[NULL SEMICOLON [NULL SEMICOLON NULL]]");
  EXPECT_EQ(grouping("function f () : int is begin null ; null ; null end", kFunStatementNt),
            "[NULL SEMICOLON [NULL SEMICOLON NULL]]");
}

// An identifier followed by another identifier is read together.
TEST(Grammar, IdentifierFollowedByIdentifierShifts) {
  // A line break does not separate declarations: M becomes the argument of a. For this reason the
  // source printer has to enclose a formula that ends in a name before a main line.
  EXPECT_EQ(grouping("const k : int is a\nM", kExpNt), "[a M]");
  // Here too M is read as part of the type, and the parser then lacks what should follow it, so
  // the error is at the end of the input. Each source has its own run, so the messages do not mix.
  SyntaxRun type;
  EXPECT_EQ(type.parse("type t is u\nM"), nullptr);
  EXPECT_EQ(type.errors(), "Error: syntax error at line 2.2:found at EOF\n");
  SyntaxRun port;
  EXPECT_EQ(port.parse("process P is states s from s p\nM"), nullptr);
  EXPECT_EQ(port.errors(), "Error: syntax error at line 2.2:found at EOF\n");
}

// Checks acceptance only, not the grouping. The word after "end" is optional in each of these
// constructs.
TEST(Grammar, BothClosingFormsAreAccepted) {
  const char* sources[] = {
      "process P is states s from s if a then null end",
      "process P is states s from s if a then null end if",
      "process P is states s from s while a do null end while",
      "process P is states s from s foreach i do null end foreach",
      "process P is states s from s case a of 1 -> null end case",
      "process P is states s from s select null [] null end select",
      "type t is union a | b end union",
      "type t is record a : int end record",
      "component C is par P end par",
      "component C is par P end",
  };
  for (const char* s : sources) {
    SyntaxRun run;
    EXPECT_NE(run.parse(s), nullptr) << s << "\n" << run.errors();
  }
}

}  // namespace
}  // namespace velc
