/*
 * Checks the parser step by step: which repair a syntax error reports, what the recorded actions
 * hold, and how parseProgram prints progress and treats the end of its input. SyntaxRun::parse()
 * returns the start action, whose sub-actions are then reached by their place in the rule, or
 * nullptr once the parser has thrown Bye. The expected rule numbers come from the parse tables, so
 * a change of the grammar that renumbers rules breaks these tests. ProgramRun goes through the
 * whole of parseProgram instead.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "parse_test_support.h"
#include "syntax/parse_program.h"
#include "syntax/parse_tables.h"

namespace velc {
namespace {

// The first syntax error, its position and the repair that describes it.
TEST(ParseStep, SyntaxErrorReports) {
  struct Case {
    const char* source;
    // The part of the message after "line ", with line and column counted from 1.
    const char* report;
  };
  // The position is that of the token where the parser got stuck, not of the repair. In "const c :
  // int is 1 1" the second 1 is at column 19 counted from 0, hence 1.20. For an insertion it is
  // the token before which the new one would go.
  const Case cases[] = {
      // Preferred replacements come first.
      {"const c ; int is 3", "1.9: replacing  SEMICOLON with  COLON"},
      {"process P is states s from s to s : to s", "1.35: replacing  COLON with  SEMICOLON"},
      // Deletion, insertion and substitution; deletion wins a tie.
      {"const c : int is 1 1", "1.20: deleting  NAT"},
      {"const c : int is f(1 2)", "1.22: deleting  NAT"},
      {"process P is states s from s to s to", "1.35: deleting  TO"},
      {"component C is par P || Q end end", "1.31: deleting  END"},
      {"const c : int is (1 + 2", "1.24: inserting  RPAREN"},
      {"const c : int is [1, 2", "1.23: inserting  RBRACK"},
      {"function f (x : int) int is return x", "1.22: inserting  COLON"},
      {"process P is states s var x : int := from s to s", "1.38: inserting  TRUE"},
      {"type t is record a : int; b : bool end", "1.25: replacing  SEMICOLON with  COMMA"},
      {"const c : int is {| 1, 2 |", "1.26: replacing  MID with  RQBRACE"},
      // An insertion before EOF qualifies when the parse then accepts.
      {"const c : int is", "1.17: inserting  TRUE"},
      // A keyword needs four tokens after it; a deletion one.
      {"process P is states s from s if x to s end", "1.35: deleting  TO"},
      // No candidate qualifies; IDENT, keywords and EOF are never inserted.
      {"process P is states s from s to", "1.32:found at EOF"},
      {"process P states s", "1.11:found at STATES"},
      {"type t is array 3 int", "1.19:found at T_INT"},
      {"process P is states s from s x := 1 y := 2", "1.39:found at ASSIGN"},
      {"property p is ltl a until", "1.26:found at EOF"},
      {"component C is par P || Q", "1.26:found at EOF"},
      // Positions on later lines, after tabs.
      {"const c : int is\n\t(1 +\n\t 2", "3.4: inserting  RPAREN"},
  };
  for (const Case& c : cases) {
    SyntaxRun run;
    EXPECT_EQ(run.parse(c.source), nullptr) << c.source;
    // Compares the whole error text, so a second report after the first would fail. A repair is
    // only described: parse() still gives nullptr.
    EXPECT_EQ(run.errors(), std::string("Error: syntax error at line ") + c.report + "\n") << c.source;
  }
}

TEST(ParseStep, RepairNeverTouchesEof) {
  // EOF is neither deleted nor replaced: only insertions are tried before it.
  SyntaxRun run;
  // The text is 20 characters long, so EOF is reported at column 21. Deleting the "+" would also
  // make the input valid, but that token has already been read.
  EXPECT_EQ(run.parse("const c : int is 1 +"), nullptr);
  EXPECT_EQ(run.errors(), "Error: syntax error at line 1.21: inserting  TRUE\n");
}

TEST(ParseStep, EmptyInputIsTheEmptyList) {
  SyntaxRun a;
  SyntaxRun b;
  const DeferredAction* first = a.parse("");
  const DeferredAction* second = b.parse("  /* only */ // comments\n");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->rule, 0);
  EXPECT_EQ(first->sub(0).rule, 1);
  // Empty rules share one constant action.
  EXPECT_EQ(&first->sub(0), &second->sub(0));
  // The accepted EOF stays in the stream.
  EXPECT_EQ(a.tokens->peek(a.tokens->position()).terminal, kEof);
}

TEST(ParseStep, ActionsKeepEveryRightHandSideSymbol) {
  SyntaxRun run;
  const DeferredAction* start = run.parse("process P is states s\nfrom s\n  if x then to s end");
  ASSERT_NE(start, nullptr);
  const DeferredAction& list = start->sub(0);
  ASSERT_EQ(list.rule, 9);
  const DeferredAction& process = list.sub(0);
  ASSERT_EQ(process.rule, 52);
  // Tokens and sub-phrases share one numbering, and a clause that is absent still takes its place.
  // So IS is symbol 4, at column 10, although nothing stands between P and IS.
  ASSERT_EQ(process.rhs.size(), 10u);
  EXPECT_EQ(process.loc(0), (Location{0, 0}));
  EXPECT_EQ(process.ident(1).name, "P");
  EXPECT_EQ(process.loc(4), (Location{10, 0}));
  const DeferredAction& transition = process.sub(9).sub(0);
  ASSERT_EQ(transition.rule, 152);
  EXPECT_EQ(transition.loc(0), (Location{0, 1}));
  EXPECT_EQ(transition.ident(1).location, (Location{5, 1}));
  const DeferredAction& ifStm = transition.sub(2);
  ASSERT_EQ(ifStm.rule, 157);
  EXPECT_EQ(ifStm.loc(0), (Location{1, 2}));  // IF: column 1
  EXPECT_EQ(ifStm.tok(0).column, 2);
  EXPECT_EQ(ifStm.loc(2), (Location{7, 2}));
  // The closing part is a phrase of its own. Its first token is "end", at column 17 of "  if x
  // then to s end".
  EXPECT_EQ(ifStm.sub(5).rule, 178);
  EXPECT_EQ(ifStm.sub(5).loc(0), (Location{17, 2}));
}

TEST(ParseStep, LiteralsAndStrings) {
  SyntaxRun run;
  const DeferredAction* start =
      run.parse("process P is states s from s wait ]1.5, 3[\nproperty q is deadlockfree assert q -true \"ok\"");
  ASSERT_NE(start, nullptr);
  const DeferredAction& wait = start->sub(0).sub(0).sub(9).sub(0).sub(2);
  ASSERT_EQ(wait.rule, 172);
  EXPECT_EQ(wait.sub(1).rule, 102);
  // The bracket is symbol 0 of the lower bound and the number symbol 1. In the upper bound the
  // number comes first, and 3 stays a natural instead of becoming a decimal.
  EXPECT_EQ(wait.sub(1).decimal(1), 1.5);
  EXPECT_EQ(wait.sub(3).rule, 109);
  EXPECT_EQ(wait.sub(3).natural(0), 3);
  // The list nests to the right: sub(0) is a declaration and sub(1) the rest. Two steps along the
  // rest lead to the third declaration, the assert.
  const DeferredAction& assertion = start->sub(0).sub(1).sub(1).sub(0);
  ASSERT_EQ(assertion.rule, 15);
  EXPECT_EQ(assertion.sub(4).string(0), "\"ok\"");
}

TEST(ParseStep, LexicalErrorsDoNotStopTheParse) {
  SyntaxRun run;
  // A parse can succeed and still leave error text, so a caller has to look at both.
  EXPECT_NE(run.parse("a @ b"), nullptr);
  EXPECT_EQ(run.errors(), "Error: lexical error at line 1.3: Ignoring bad character @\n");
}

// Long flat lists and deep nesting live on the heap value stack.
TEST(ParseStep, LongAndDeepInputs) {
  std::string names;
  for (int i = 0; i < 200000; ++i) names += "M" + std::to_string(i) + "\n";
  SyntaxRun flat;
  EXPECT_NE(flat.parse(names), nullptr);

  const int depth = 200000;
  SyntaxRun deep;
  EXPECT_NE(deep.parse("const c : int is " + std::string(depth, '(') + "1" + std::string(depth, ')')),
            nullptr);
  SyntaxRun deepError;
  EXPECT_EQ(deepError.parse("const c : int is " + std::string(depth, '(') + "1" +
                            std::string(depth - 1, ')')),
            nullptr);
  // The prefix has 17 characters, then come depth openers, one digit and depth - 1 closers. EOF is
  // thus at column 2 * depth + 17, which is one more when counted from 1.
  EXPECT_EQ(deepError.errors(),
            "Error: syntax error at line 1." + std::to_string(2 * depth + 18) + ": inserting  RPAREN\n");
}

// Runs parseProgram and turns its Bye into the stopped flag, so that the text printed before the
// stop can still be compared. It leaves the input, lexer and tokens of the base unset.
struct ProgramRun : SyntaxRun {
  std::string run(const std::string& source) {
    std::istringstream in(source);
    try {
      parseProgram(in, ctx);
    } catch (const Bye&) {
      stopped = true;
    }
    return errors();
  }
};

TEST(ParseStep, ProgressLines) {
  ProgramRun quiet;
  EXPECT_EQ(quiet.run(""), "");
  ProgramRun verbose;
  verbose.options.verbose = 1;
  EXPECT_EQ(verbose.run(""), "::Parsing\n::Done\n");
  ProgramRun failing;
  failing.options.verbose = 1;
  // The bad character is skipped and parsing goes on to the syntax error, which ends the run
  // before "::Done" is printed.
  EXPECT_EQ(failing.run("~ const"), "::Parsing\n"
                                    "Error: lexical error at line 1.1: Ignoring bad character ~\n"
                                    "Error: syntax error at line 1.8:found at EOF\n");
  EXPECT_TRUE(failing.stopped);
}

// An interactive input: text, an end-of-input signal, then more text.
class TerminalBuffer : public std::streambuf {
 public:
  TerminalBuffer(std::string first, std::string rest) : first_(std::move(first)), rest_(std::move(rest)) {}

 protected:
  // Call 0 hands out the first text, call 1 signals the end, call 2 hands out the rest and later
  // calls signal the end again. The stage moves on even at an end, so one read too many after the
  // first end would bring in the second text. An empty text also counts as an end.
  int_type underflow() override {
    std::string* next = stage_ == 0 ? &first_ : stage_ == 2 ? &rest_ : nullptr;
    ++stage_;
    if (!next || next->empty()) return traits_type::eof();
    // The get area points straight into the member string, which must not change while it is being
    // read.
    setg(next->data(), next->data(), next->data() + next->size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string first_, rest_;
  int stage_ = 0;
};

// Text after the end of input is left unread: one parse, one list.
TEST(ParseStep, TextAfterTheEndOfInputIsLeftUnread) {
  SyntaxRun run;
  run.options.verbose = 1;
  TerminalBuffer buffer("M\n", "N\n");
  std::istream in(&buffer);
  DeclList decls = parseProgram(in, run.ctx);
  // Only "M" was read; a parser that asked again after the end would have received "N" as well.
  EXPECT_EQ(decls.size(), 1u);
  EXPECT_EQ(run.errors(), "::Parsing\n::Done\n");
}

}  // namespace
}  // namespace velc
