/*
 * Feeds short texts to the lexer through SyntaxRun and compares the terminals, values, positions
 * and error text that come back. One table of spellings drives the first three tests, which check
 * that it is complete, that a spelling gives its terminal in the modes that know it, and that a
 * keyword of one mode is an identifier in the other. A leading "property " puts the lexer into
 * Property mode, so the terminal under test is then the second one. Token lines and columns count
 * from 0, while error reports count from 1. Errors pile up in a run, so a test that reuses one
 * compares the text of all its calls.
 */
#include "syntax/lexer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "parse_test_support.h"
#include "syntax/terminals.h"

namespace velc {
namespace {

using Terminals = std::vector<std::int32_t>;

// Source texts of the terminals and the modes that know them (S Source,
// P Property).
struct Spelling {
  const char* text;
  Terminal terminal;
  // A set of mode letters that knows() searches, so "SP" stands for both modes.
  const char* modes;
};

// A text may stand twice when its terminal depends on the mode: "assert" is kAssertF in Source and
// kAssert in Property. Two texts may also share a terminal, as "sync" and "none" do with kSync.
// Each text must lex as one single token, because the tests below expect exactly one terminal for
// it.
const Spelling kSpellings[] = {
    {"union", kUnion, "S"}, {"record", kRecord, "S"}, {"queue", kQueue, "S"},
    {"process", kProcess, "SP"}, {"...", kInfty, "SP"}, {"not", kNot, "SP"},
    {"function", kFunction, "SP"}, {"extern", kExtern, "SP"}, {"var", kVar, "S"},
    {"from", kFrom, "S"}, {"any", kAny, "S"}, {"where", kWhere, "S"}, {"if", kIf, "S"},
    {"of", kOf, "S"}, {"then", kThen, "S"}, {"else", kElse, "S"}, {"elsif", kElsif, "S"},
    {"select", kSelect, "S"}, {"end", kEnd, "S"}, {"to", kTo, "S"}, {"array", kArray, "S"},
    {"bool", kTBool, "S"}, {"nat", kTNat, "S"}, {"int", kTInt, "S"}, {"true", kTrue, "SP"},
    {"false", kFalse, "SP"}, {"full", kFull, "S"}, {"first", kFirst, "SP"},
    {"length", kLength, "SP"}, {"empty", kEmpty, "SP"}, {"dequeue", kDequeue, "SP"},
    {"enqueue", kEnqueue, "SP"}, {"append", kAppend, "SP"}, {"in", kIn, "S"},
    {"out", kOut, "S"}, {"sync", kSync, "S"}, {"none", kSync, "S"}, {"states", kStates, "S"},
    {"priority", kPriority, "S"}, {"port", kPort, "S"}, {"read", kRead, "S"},
    {"write", kWrite, "S"}, {"null", kNull, "SP"}, {"while", kWhile, "S"}, {"do", kDo, "S"},
    {"?", kRcve, "SP"}, {"and", kAnd, "SP"}, {"or", kOr, "SP"}, {"channel", kChannel, "SP"},
    {"type", kType, "SP"}, {"&", kAmp, "S"}, {"begin", kBegin, "S"}, {"is", kIs, "SP"},
    {"|", kMid, "S"}, {"+", kAdd, "SP"}, {"%", kMod, "SP"}, {"-", kSub, "SP"},
    {"*", kMul, "SP"}, {"#", kSharp, "S"}, {"/", kDiv, "SP"}, {"$", kCoerce, "SP"},
    {"<", kLt, "SP"}, {"<=", kLe, "SP"}, {">=", kGe, "SP"}, {">", kGt, "SP"},
    {"=", kEq, "SP"}, {"<>", kNe, "SP"}, {"!", kSend, "SP"}, {"..", kTwoDot, "S"},
    {".", kDot, "SP"}, {":=", kAssign, "S"}, {":", kColon, "SP"}, {",", kComma, "SP"},
    {";", kSemicolon, "S"}, {"[]", kAlt, "SP"}, {"unless", kInf, "S"}, {"[", kLBrack, "SP"},
    {"]", kRBrack, "SP"}, {"(", kLParen, "SP"}, {")", kRParen, "SP"}, {"{", kLBrace, "SP"},
    {"}", kRBrace, "SP"}, {"component", kComponent, "SP"}, {"12", kNat, "SP"},
    {"1.25", kDec, "SP"}, {"x_1Y", kIdent, "SP"}, {"->", kArrow, "S"}, {"par", kPar, "S"},
    {"||", kDBar, "S"}, {"init", kInit, "S"}, {"const", kConst, "SP"}, {"case", kCase, "S"},
    {"foreach", kForeach, "S"}, {"{|", kLQBrace, "SP"}, {"|}", kRQBrace, "SP"},
    {"loop", kLoop, "S"}, {"wait", kWait, "S"}, {"on", kOn, "S"}, {"return", kReturn, "S"},
    {"property", kProperty, "SP"}, {"assert", kAssertF, "S"}, {"assert", kAssert, "P"},
    {"deadlockfree", kDeadlockFree, "P"}, {"infinitelyoften", kInfinitelyOften, "P"},
    {"mortal", kMortal, "P"}, {"live", kLive, "P"}, {"present", kPresent, "P"},
    {"absent", kAbsent, "P"}, {"leadsto", kLeadsTo, "P"}, {"always", kAlways, "P"},
    {"precedes", kPrecedes, "P"}, {"within", kWithin, "P"}, {"lasting", kLasting, "P"},
    {"after", kAfter, "P"}, {"before", kBefore, "P"}, {"between", kBetween, "P"},
    {"until", kUntil, "P"}, {"for", kFor, "P"}, {"ltl", kLtl, "P"}, {"=>", kImp, "P"},
    {"release", kRelease, "P"}, {"()", kNext, "P"}, {"\"a b\"", kString, "P"},
};

bool knows(const Spelling& s, char mode) { return std::string(s.modes).find(mode) != std::string::npos; }

// Every terminal but EOF has a spelling above.
TEST(Lexer, SpellingTableCoversEveryTerminal) {
  // Indexed by terminal number, so a table row must hold a terminal below kTerminalCount.
  std::vector<bool> seen(kTerminalCount, false);
  for (const Spelling& s : kSpellings) seen[s.terminal] = true;
  // A terminal added without a row in the table fails here under its own name. EOF is let through
  // because it comes from the end of the text, not from a spelling.
  for (int t = 0; t < kTerminalCount; ++t) EXPECT_TRUE(seen[t] || t == kEof) << terminalName(t);
}

TEST(Lexer, EveryTerminalInTheModesThatKnowIt) {
  for (const Spelling& s : kSpellings) {
    SCOPED_TRACE(s.text);
    // A fresh run per row keeps the errors of one spelling out of the next. Both modes share it,
    // so the single check for an empty error text at the end covers both.
    SyntaxRun run;
    if (knows(s, 'S')) {
      EXPECT_EQ(run.terminals(s.text), Terminals{s.terminal});
    }
    if (knows(s, 'P')) {
      // The row for "property" itself lexes "property property" here and expects kProperty twice.
      EXPECT_EQ(run.terminals(std::string("property ") + s.text), (Terminals{kProperty, s.terminal}));
    }
    EXPECT_EQ(run.errors(), "");
  }
}

TEST(Lexer, KeywordsOfOneModeAreIdentifiersInTheOther) {
  SyntaxRun run;
  for (const Spelling& s : kSpellings) {
    // Only keywords spelled with letters can turn into identifiers, so operators and numbers are
    // passed over. The cast matters because isalpha is undefined for a negative char. "assert"
    // must stay out: its Source row lacks the P, yet Property mode knows the word under another
    // terminal, so the identifier check would fail.
    bool word = std::isalpha(static_cast<unsigned char>(s.text[0])) && s.terminal != kIdent &&
                std::string(s.text) != "assert" && std::string(s.text) != "property";
    if (!word) continue;
    SCOPED_TRACE(s.text);
    // For example "mortal" has only the mode P, so on its own it must give kIdent; "while" has
    // only S and gives kIdent after "property".
    if (!knows(s, 'S')) {
      EXPECT_EQ(run.terminals(s.text), Terminals{kIdent});
    }
    if (!knows(s, 'P')) {
      EXPECT_EQ(run.terminals(std::string("property ") + s.text), (Terminals{kProperty, kIdent}));
    }
  }
}

TEST(Lexer, LongestMatchAndFallBack) {
  struct Case {
    const char* text;
    Terminals expected;
  };
  // A dot joins a number only when a digit follows: "1.5.2" is 1.5, a dot and 2, while "1..5" is
  // 1, ".." and 5. The longest operator wins from the left, so "||}" gives "||" and "}", but
  // "{||}" gives "{|" and "|}". Source mode has no "=>" or "()", so these fall back to two
  // terminals each.
  const Case source[] = {
      {"ifx if1 If IF", {kIdent, kIdent, kIdent, kIdent}},
      {"1if", {kNat, kIf}},
      {"1..5", {kNat, kTwoDot, kNat}},
      {"1...5", {kNat, kInfty, kNat}},
      {"1.5.2", {kDec, kDot, kNat}},
      {"1.x", {kNat, kDot, kIdent}},
      {"1. ", {kNat, kDot}},
      {".5", {kDot, kNat}},
      {"....", {kInfty, kDot}},
      {"{||}", {kLQBrace, kRQBrace}},
      {"||}", {kDBar, kRBrace}},
      {"=>", {kEq, kGt}},
      {"()", {kLParen, kRParen}},
      {"*/", {kMul, kDiv}},
      {"a:=b", {kIdent, kAssign, kIdent}},
  };
  // Property mode lacks "..", "->" and ":=", so each falls apart into two shorter operators, while
  // "..." is still one terminal. The blank in "( )" keeps it from being the single terminal that
  // "()" is in this mode.
  const Case property[] = {
      {"..", {kDot, kDot}},
      {"...", {kInfty}},
      {"->", {kSub, kGt}},
      {":=", {kColon, kEq}},
      {"( )", {kLParen, kRParen}},
      {"if in sync full var", {kIdent, kIdent, kIdent, kIdent, kIdent}},
  };
  for (const Case& c : source) {
    SyntaxRun run;
    EXPECT_EQ(run.terminals(c.text), c.expected) << c.text;
  }
  for (const Case& c : property) {
    SyntaxRun run;
    // The table leaves out the leading kProperty that the mode switch itself produces, so it is
    // put in front here.
    Terminals expected{kProperty};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(run.terminals(std::string("property ") + c.text), expected) << c.text;
  }
}

TEST(Lexer, TokenValues) {
  SyntaxRun run;
  // Leading zeros do not make a number octal, and 2147483647 is the largest natural that fits into
  // 32 signed bits.
  auto tokens = run.lex("007 0.1 2147483647 x");
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[0].natural, 7);
  // Compared exactly, so the lexer must round to the same double as the C++ literal does.
  EXPECT_EQ(tokens[1].decimal, 0.1);
  EXPECT_EQ(tokens[2].natural, 2147483647);
  EXPECT_EQ(tokens[3].textView(), "x");
  EXPECT_EQ(tokens[4].terminal, kEof);

  auto s = run.lex("property \"a b\" assert");
  EXPECT_EQ(s[1].textView(), "\"a b\"");
  // "property " takes columns 0 to 8, the string with its quotes 9 to 13 and the blank 14, which
  // puts "assert" at column 15.
  EXPECT_EQ(s[2].position(), (Location{15, 0}));
  EXPECT_EQ(run.lex("\n\nassert")[0].line, 2);

  // Decimals beyond the range of a double round to infinity or to zero.
  auto huge = run.lex(std::string(400, '9') + ".5 0." + std::string(400, '0') + "1");
  // The first number is close to 1e400, above the largest double of about 1.8e308. The second is
  // 1e-401, below the smallest positive one of about 4.9e-324. Neither raises an error or stops
  // the run.
  EXPECT_EQ(huge[0].decimal, HUGE_VAL);
  EXPECT_EQ(huge[1].decimal, 0.0);
}

TEST(Lexer, NaturalAboveInt32StopsTheRun) {
  SyntaxRun run;
  // The lexer throws Bye at the number, and lex() catches it and returns what it has. So the list
  // holds only "x" and no EOF. The number begins at column 2, which the report counts as 3.
  auto tokens = run.lex("x 2147483648");
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(tokens.size(), 1u);
  EXPECT_EQ(run.errors(), "Error: lexical error at line 1.3: Natural number too large 2147483648\n");
}

TEST(Lexer, Positions) {
  SyntaxRun run;
  // A tab counts as one column, so the tab and the blank put "a" at column 2.
  auto t = run.lex("\t a");
  EXPECT_EQ(t[0].column, 2);
  EXPECT_EQ((Location{t[0].column, t[0].line}), (Location{2, 0}));

  // IF carries its line with column 1; THEN its own column.
  t = run.lex("  if x then");
  // The column field keeps the true place even where position() replaces it by 1.
  EXPECT_EQ(t[0].column, 2);
  EXPECT_EQ(t[0].position(), (Location{1, 0}));
  EXPECT_EQ(t[2].position(), (Location{7, 0}));
  for (const char* w : {"if", "case", "while", "foreach", "par", "return"}) {
    auto k = run.lex(std::string("\n    ") + w);
    EXPECT_EQ(k[0].position(), (Location{1, 1})) << w;
  }

  t = run.lex("extern f");
  // "extern" has six letters and the blank adds one.
  EXPECT_EQ(t[1].column, t[0].column + 7);

  // A string spanning lines only adds to the column.
  t = run.lex("property\n \"a\nbc\" x");
  EXPECT_EQ(t[1].line, 1);
  EXPECT_EQ(t[2].line, 1);
  EXPECT_EQ(t[2].column, 1 + 6 + 1);

  // CR LF: the carriage return is the last column of its line.
  t = run.lex("a\r\nb\r");
  // After the line feed "b" is at column 0 and the last carriage return at column 1, so EOF lands
  // on column 2.
  EXPECT_EQ(t[1].line, 1);
  EXPECT_EQ(t[2].column, 2);
}

TEST(Lexer, EndOfInputPositionAndRepeat) {
  struct Case {
    const char* text;
    Location eof;
  };
  const Case cases[] = {
      {"", {0, 0}}, {"ab", {2, 0}}, {"a\n\n", {0, 2}}, {"a\nbcd", {3, 1}},
      {"/* open", {7, 0}}, {"x // note", {9, 0}},
  };
  for (const Case& c : cases) {
    SyntaxRun run;
    auto t = run.lex(c.text);
    EXPECT_EQ((Location{t.back().column, t.back().line}), c.eof) << c.text;
    EXPECT_EQ(run.errors(), "");
  }
  SyntaxRun run;
  // lex() stops at the first EOF, so the lexer is called directly to see that asking again gives
  // EOF again.
  std::istringstream in("");
  Lexer lexer(in, run.options, run.ctx.phase);
  EXPECT_EQ(lexer.next().terminal, kEof);
  EXPECT_EQ(lexer.next().terminal, kEof);
}

TEST(Lexer, Comments) {
  SyntaxRun run;
  // Block comments nest: the first closer only ends the inner one, and "c" is still comment text.
  EXPECT_EQ(run.terminals("/* a /* b */ c */ x"), Terminals{kIdent});
  EXPECT_EQ(run.terminals("/* a */ */"), (Terminals{kMul, kDiv}));
  EXPECT_EQ(run.terminals("/*/ x */ y"), Terminals{kIdent});
  EXPECT_EQ(run.terminals("/* // */ x"), Terminals{kIdent});
  EXPECT_EQ(run.terminals("// a /* b\nx"), Terminals{kIdent});
  EXPECT_EQ(run.terminals("// a * b */\nx"), Terminals{kIdent});
  EXPECT_EQ(run.terminals("property // a * b */\nx"), (Terminals{kProperty, kIdent}));
  EXPECT_EQ(run.terminals("property /* if /* x */ */ y"), (Terminals{kProperty, kIdent}));
  EXPECT_EQ(run.terminals("/* never closed\n x"), Terminals{});
  // Line ends inside comments count.
  auto t = run.lex("/* a\n\n */ x // y\n z");
  EXPECT_EQ((Location{t[0].column, t[0].line}), (Location{4, 2}));
  EXPECT_EQ((Location{t[1].column, t[1].line}), (Location{1, 3}));
  // A comment opened in Property mode returns to Property mode.
  EXPECT_EQ(run.terminals("property /* c */ if // c\n if"), (Terminals{kProperty, kIdent, kIdent}));
  EXPECT_EQ(run.errors(), "");
}

TEST(Lexer, ModeSwitches) {
  SyntaxRun run;
  // The first "var" is read in Property mode and is an identifier. "const" leads back to Source
  // mode, where the second "var" is a keyword.
  EXPECT_EQ(run.terminals("property p var const var"),
            (Terminals{kProperty, kIdent, kIdent, kConst, kVar}));
  for (const char* w : {"const", "function", "extern", "process", "component", "channel", "type"}) {
    // "if" tells the modes apart, since it is a keyword in Source and an identifier in Property.
    auto t = run.terminals(std::string("property ") + w + " if");
    EXPECT_EQ(t.back(), kIf) << w;
  }
  EXPECT_EQ(run.terminals("property property assert"), (Terminals{kProperty, kProperty, kAssert}));
  EXPECT_EQ(run.terminals("properties"), Terminals{kIdent});
  auto t = run.lex("  property x");
  EXPECT_EQ(t[0].column, 2);
  EXPECT_EQ(t[1].column, 11);

  SyntaxRun off;
  // With the option off "property" is an ordinary identifier and does not switch the mode, so
  // "assert" keeps its Source terminal.
  off.options.properties = 0;
  EXPECT_EQ(off.terminals("property assert x"), (Terminals{kIdent, kAssertF, kIdent}));
}

TEST(Lexer, BadCharactersAreReportedAndSkipped) {
  SyntaxRun run;
  // An underscore is fine inside a name such as x_1Y but cannot begin one.
  EXPECT_EQ(run.terminals("a @ b\n_x"), (Terminals{kIdent, kIdent, kIdent}));
  EXPECT_EQ(run.errors(),
            "Error: lexical error at line 1.3: Ignoring bad character @\n"
            "Error: lexical error at line 2.1: Ignoring bad character _\n");

  const std::string sourceBad = std::string("\"'@\\^_`~\x01\x7f\xc8", 11);
  for (char c : sourceBad) {
    SyntaxRun one;
    EXPECT_EQ(one.terminals(std::string(1, c) + "x"), Terminals{kIdent}) << int(c);
    EXPECT_EQ(one.errors(), std::string("Error: lexical error at line 1.1: Ignoring bad character ") + c + "\n");
  }
  for (char c : std::string("#&;|'@\\^_`~\x01\x7f\xc8")) {
    SyntaxRun one;
    EXPECT_EQ(one.terminals(std::string("property\n") + c + "x"), (Terminals{kProperty, kIdent})) << int(c);
    EXPECT_EQ(one.errors(), std::string("Error: lexical error at line 2.1: Ignoring bad character ") + c + "\n");
  }
  // Bytes above 127 are skipped in comments and kept in strings.
  SyntaxRun bytes;
  EXPECT_EQ(bytes.terminals("/* \xc8 */ // \xc8\nproperty \"\xc8\""), (Terminals{kProperty, kString}));
  EXPECT_EQ(bytes.errors(), "");
}

TEST(Lexer, UnclosedQuoteIsABadCharacter) {
  SyntaxRun run;
  auto t = run.lex("property \"a\" \"b c");
  // The second quote has no partner, so only that one character is dropped and lexing goes on
  // right after it. This leaves property, the string, b, c and EOF.
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[1].terminal, kString);
  EXPECT_EQ(t[2].terminal, kIdent);
  EXPECT_EQ(t[2].column, 14);
  EXPECT_EQ(run.errors(), "Error: lexical error at line 1.14: Ignoring bad character \"\n");
}

// Tokens, strings and comments much longer than a read chunk.
TEST(Lexer, LongTokensAcrossChunks) {
  const std::size_t n = 300 * 1000;
  SyntaxRun run;
  std::string name(n, 'a');
  auto t = run.lex("x " + name + " y");
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1].textView(), name);
  // "x " takes two columns, the name n and the blank one more.
  EXPECT_EQ(t[2].column, static_cast<std::int32_t>(n + 3));

  std::string text(n, 'q');
  // Puts 300 line ends into the text, one at the start of each thousand characters.
  for (std::size_t i = 0; i < n; i += 1000) text[i] = '\n';
  t = run.lex("property \"" + text + "\" z");
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1].textView().size(), n + 2);
  EXPECT_EQ(t[2].line, 0);

  t = run.lex("/*" + text + "*/ z // " + std::string(n, '*') + "\nw");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].line, static_cast<std::int32_t>(n / 1000));
  EXPECT_EQ(t[1].line, static_cast<std::int32_t>(n / 1000 + 1));
  EXPECT_EQ(run.errors(), "");
}

}  // namespace
}  // namespace velc
