/*
 * Compares the text of the expression and type printers with expected strings, for trees parsed
 * from source and for trees assembled node by node. A parsed tree still holds the source's
 * parentheses as nodes, while most assembled ones hold only the grouping, so there the printer has
 * to supply each pair that reading back needs. The options handed to the print call choose the
 * form: bare, every binary expression enclosed when check is 0, or with types when detail is 1.
 * The fixture keeps the arena, the options and the phase context together, so its tests only build
 * a tree and compare.
 */
#include "print/exp_printer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../syntax/tree_test_util.h"
#include "print_streams.h"
#include "syntax/tree/decl.h"

namespace velc {
namespace {

struct ExpCase {
  const char* source;  // the value of a constant
  const char* bare;    // printed after checking
  const char* paren;   // printed in a parse-only run
};

// Parses "const k : int is SOURCE" and prints the value.
std::string printValue(const char* source, int check, int detail = 0) {
  TreeRun run;
  // The declared type stays int even when SOURCE is a record, a queue or a truth value, and names
  // such as q and r are declared nowhere: the text only has to parse. On a parse error the helper
  // records a failure and returns "", which matches no expected text, and the caller's loop goes
  // on to the next row.
  if (!run.parse(std::string("const k : int is ") + source)) {
    ADD_FAILURE() << source << ": " << run.errors();
    return "";
  }
  // Set after the parse, so the value cannot influence how the tree was built, only how it prints.
  run.options.check = check;
  run.options.detail = detail;
  return expText(*run.decl<ConstDecl>(0).value, run.ctx.phase, &run.options);
}

// Some rows do not print as typed. A unary plus vanishes and a minus before a plain literal joins
// it, so "+3 - - 7" becomes "3 - -7", but "-(-5)" keeps its parentheses. The record's fields come
// out as y, z although written z, y. Conditionals group to the left: "b ? k : b ? 1 : 2" is "((b ?
// k : b) ? 1 : 2)". Repeated parentheses around an argument collapse, so "f (((x)))" is "f x",
// whereas "(3)" inside an array keeps its pair.
TEST(ExpPrinter, PrintsEveryFormAsTheSourceReadsIt) {
  const ExpCase cases[] = {
      {"-(-5) + +3 - - 7", "- (-5) + 3 - -7", "((- (-5) + 3) - -7)"},
      {"(a + b) * c", "(a + b) * c", "((a + b) * c)"},
      {"a - b - c", "a - b - c", "((a - b) - c)"},
      {"a - (b - c)", "a - (b - c)", "(a - (b - c))"},
      {"not (k = 0) and k <> 1 or k >= 2",
       "not (k = 0) and k <> 1 or k >= 2",
       "((not (k = 0) and (k <> 1)) or (k >= 2))"},
      {"b ? k : b ? 1 : 2", "b ? k : b ? 1 : 2", "((b ? k : b) ? 1 : 2)"},
      {"b ? (b ? 1 : 2) : 3", "b ? (b ? 1 : 2) : 3", "(b ? (b ? 1 : 2) : 3)"},
      {"{z = true, y = 2}", "{y=2,z=true}", "{y=2,z=true}"},
      {"append({|1, 2|}, enqueue({||}, 3))", "append({|1,2|},enqueue({||},3))",
       "append({|1,2|},enqueue({||},3))"},
      {"[1, -2, (3), [4]]", "[1,-2,(3),[4]]", "[1,-2,(3),[4]]"},
      {"first q + length q + $ k", "first q + length q + $ k",
       "((first q + length q) + $ k)"},
      {"full q or dequeue q = q", "full q or dequeue q = q",
       "(full q or (dequeue q = q))"},
      {"r.x.a + a[0][1] + (a)[k + 1]", "r.x.a + a[0][1] + (a)[k + 1]",
       "((r.x.a + a[0][1]) + (a)[(k + 1)])"},
      {"f () + f x + f 3 + f (x) + f (((x)))", "f () + f x + f 3 + f x + f x",
       "((((f () + f x) + f 3) + f x) + f x)"},
      {"f (x, y, z) + f a.b + f a[1] + f (g x, 1)",
       "f (x,y,z) + f a.b + f a[1] + f (g x,1)",
       "(((f (x,y,z) + f a.b) + f a[1]) + f (g x,1))"},
      {"f ((a + b))", "f (a + b)", "f ((a + b))"},
      {"f (true)", "f true", "f true"},
      {"f ({a = 1})", "f ({a=1})", "f ({a=1})"},
      {"assert (k > 0) and assert b", "assert (k > 0) and assert b",
       "(assert (k > 0) and assert b)"},
  };
  for (const ExpCase& c : cases) {
    // Each row is parsed twice, once per form, and the source is added to the message because the
    // line number is the same for all rows.
    EXPECT_EQ(printValue(c.source, 1), c.bare) << c.source;
    EXPECT_EQ(printValue(c.source, 0), c.paren) << c.source;
  }
}

}  // namespace
}  // namespace velc

namespace velc {
namespace {

// Trees as the checks leave them: the source's parentheses are gone, the
// grouping is in the tree alone.
class ResolvedExp : public ::testing::Test, protected PrintStreams {
 protected:
  Arena arena;
  // The test framework builds a new fixture object for each test, so a test may change these
  // without affecting the next one.
  Options options;  // "-c": bare
  Exp* id(const char* n) { return makeIdentExp(arena, n); }
  // A negative v gives a single literal node, which is not the same tree as a Neg over a positive
  // literal.
  Exp* num(std::int32_t v) { return makeIntExp(arena, v); }
  Exp* bin(Binop op, Exp* l, Exp* r) { return makeBinopExp(arena, op, l, r); }
  Exp* un(UnopCode c, Exp* e) { return makeUnopExp(arena, Unop{c, 0}, e); }
  // Reads the options at the moment of the call, so they must be set before printing but may
  // change after the tree is built.
  std::string text(const Exp* e) { return expText(*e, phase, &options); }
};

// A left operand of the same operator stays bare and a right one is enclosed: Sub(Sub(a, b), c) is
// "a - b - c", Sub(a, Sub(b, c)) is "a - (b - c)". Conditionals follow the same idea: one in the
// condition or the middle branch is bare, one in the last branch is enclosed, since without the
// pair it would read as grouping to the left. A negative literal needs a pair under a unary minus
// or as an argument, but not after a binary minus. INT_MIN has no positive counterpart in int, so
// its digits cannot come from negating it.
TEST_F(ResolvedExp, AddsTheParenthesesThatTheGroupingNeeds) {
  const std::pair<Exp*, const char*> cases[] = {
      {bin(Binop::Mul, bin(Binop::Add, id("a"), id("b")), id("c")),
       "(a + b) * c"},
      {bin(Binop::Sub, id("a"), bin(Binop::Sub, id("b"), id("c"))),
       "a - (b - c)"},
      {bin(Binop::Sub, bin(Binop::Sub, id("a"), id("b")), id("c")),
       "a - b - c"},
      {bin(Binop::And, bin(Binop::Or, id("a"), id("b")), id("c")),
       "(a or b) and c"},
      {bin(Binop::Or, id("a"), bin(Binop::And, id("b"), id("c"))),
       "a or b and c"},
      {bin(Binop::Eq, bin(Binop::Lt, id("a"), id("b")), id("c")),
       "a < b = c"},
      {bin(Binop::Lt, id("a"), bin(Binop::Eq, id("b"), id("c"))),
       "a < (b = c)"},
      {un(UnopCode::Neg, bin(Binop::Add, id("a"), id("b"))), "- (a + b)"},
      {un(UnopCode::Not, un(UnopCode::Not, id("a"))), "not (not a)"},
      {un(UnopCode::Neg, num(-5)), "- (-5)"},
      {bin(Binop::Sub, id("a"), num(-5)), "a - -5"},
      {makeCondExp(arena, makeCondExp(arena, id("a"), id("b"), id("c")),
                   id("d"), id("e")),
       "a ? b : c ? d : e"},
      {makeCondExp(arena, id("a"), id("b"),
                   makeCondExp(arena, id("c"), id("d"), id("e"))),
       "a ? b : (c ? d : e)"},
      {makeCondExp(arena, id("a"),
                   makeCondExp(arena, id("b"), id("c"), id("d")), id("e")),
       "a ? b ? c : d : e"},
      {bin(Binop::Add, id("a"), makeCondExp(arena, id("b"), id("c"), id("d"))),
       "a + (b ? c : d)"},
      {makeCondExp(arena, bin(Binop::Or, id("a"), id("b")), id("c"),
                   bin(Binop::Add, id("d"), id("e"))),
       "a or b ? c : d + e"},
      {makeIndexExp(arena, makeCallExp(arena, "f", {id("x")}), num(0)),
       "(f x)[0]"},
      {makeFieldExp(arena, makeArrayExp(arena, {id("r")}), "a"), "([r]).a"},
      {makeCallExp(arena, "f", {num(-1)}), "f (-1)"},
      {makeCallExp(arena, "f", {num(1)}), "f 1"},
      {makeConstrExp(arena, "c", bin(Binop::Add, id("a"), num(1))),
       "c (a + 1)"},
      {makeConstrExp(arena, "c", id("a")), "c a"},
      {num(INT_MIN), "-2147483648"},
      {un(UnopCode::Neg, num(INT_MIN)), "- (-2147483648)"},
  };
  for (const auto& [e, expected] : cases) EXPECT_EQ(text(e), expected);
}

TEST_F(ResolvedExp, ParseOnlyRunsEncloseEveryBinaryExpression) {
  options.check = 0;
  EXPECT_EQ(text(bin(Binop::Mul, bin(Binop::Add, id("a"), id("b")), id("c"))),
            "((a + b) * c)");
  // Two pairs are expected: one from the call around its argument and one from the sum itself.
  EXPECT_EQ(text(makeCallExp(arena, "f", {bin(Binop::Add, id("a"), id("b"))})),
            "f ((a + b))");
  // Only one pair here: the one the sum gets in this form already serves as the pair the unary
  // minus needs.
  EXPECT_EQ(text(un(UnopCode::Neg, bin(Binop::Add, id("a"), id("b")))),
            "- (a + b)");
}

TEST_F(ResolvedExp, TypedPrintingMarksTheTypedFormsOnly) {
  options.detail = 1;
  // Writes the type into the node itself and returns the same pointer, so a call can be nested
  // inside the make functions. A node used in two places would show the type in both.
  auto typedAs = [](Exp* e, const TypeExp* t) {
    e->typeSlot()->type = t;
    return e;
  };
  // The size carries a type of its own, which is why the array type prints as "array 2::int of
  // int".
  Exp* size = typedAs(num(2), intTy());
  const TypeExp* arrayTy = makeArrayTy(arena, size, intTy());
  const TypeExp* queueTy = makeQueueTy(arena, num(-1), intTy());
  // The bounds are typed as well, yet the expected text is plain "0..3", unlike the array size
  // above.
  const TypeExp* small = makeIntervalTy(arena, typedAs(num(0), intTy()),
                                        typedAs(num(3), intTy()));
  // Where the mark goes depends on the form: after the operator ("a +::int b"), after the word
  // append, or after the closing bracket. Elements of the array and the record show no type of
  // their own, those of the queue do. In the append row num(1) was never given a type and prints
  // "1::0", the text that noTy() has under detail. The conditional, call, field and identifiers
  // print no mark at all, not even "::0".
  const std::pair<Exp*, const char*> cases[] = {
      {typedAs(un(UnopCode::Neg, id("x")), intTy()), "-::int x"},
      {typedAs(bin(Binop::Add, id("a"), id("b")), intTy()), "a +::int b"},
      {typedAs(makeArrayExp(arena, {typedAs(num(1), intTy()),
                                    typedAs(num(2), intTy())}),
               arrayTy),
       "[1,2]::array 2::int of int"},
      {typedAs(makeQueueExp(arena, {typedAs(num(1), intTy()),
                                    typedAs(num(2), intTy())}),
               queueTy),
       "{|1::int,2::int|}::queue ? of int"},
      {typedAs(makeRecordExp(arena, {{"a", typedAs(num(1), intTy())}}),
               makeRecordTy(arena, {{{"a"}, intTy()}})),
       "{a=1}::record a:int end"},
      {typedAs(makeQueueBinopExp(arena, QueueOp::Append, id("q"), num(1)),
               queueTy),
       "append::queue ? of int(q,1::0)"},
      {typedAs(num(5), small), "5::0..3"},
      {typedAs(makeRefExp(arena, "v"), anyTy()), "&v::1"},
      {makeCondExp(arena, id("a"), makeCallExp(arena, "f", {}),
                   makeFieldExp(arena, id("r"), "x")),
       "a ? f () : r.x"},
  };
  for (const auto& [e, expected] : cases) EXPECT_EQ(text(e), expected);
}

// Long operator chains and deep nesting print from a work list, not
// through the call stack.
TEST_F(ResolvedExp, LongChainsAndDeepNestingPrintWithoutRecursion) {
  // The loop starts at 1, so the chain has 300000 operands and 299999 additions, each nested in
  // the left operand of the next. A printer that called itself per level would need about as many
  // stack frames.
  const int n = 300000;
  Exp* chain = id("a");
  Exp* nested = id("x");
  std::string chainText = "a";
  for (int i = 1; i < n; ++i) {
    chain = bin(Binop::Add, chain, id("a"));
    nested = makeParenExp(arena, un(UnopCode::Not, nested));
    chainText += " + a";
  }
  EXPECT_EQ(text(chain), chainText);
  std::string nestedText = text(nested);
  // Each of the n - 1 rounds adds "(not " and ")", 6 characters, around the single "x": 6 * 299999
  // + 1 = 1799995. The parentheses come from the explicit paren nodes and must not be doubled.
  EXPECT_EQ(nestedText.size(), 6u * (n - 1) + 1);
  EXPECT_EQ(nestedText.substr(0, 14), "(not (not (not");
}

// Special values have their own text: a queue size of -1 prints as "?", a record without fields as
// "record ... end", and a union member whose payload is noTy() as its bare name, without "of".
// Sizes and bounds may be names as well as literals.
TEST(TypePrinter, WritesEveryTypeForm) {
  Arena arena;
  PrintStreams streams;
  const TypeExp* e = makeNamedTy(arena, "color");
  const std::pair<const TypeExp*, const char*> cases[] = {
      {intTy(), "int"},
      {natTy(), "nat"},
      {boolTy(), "bool"},
      {e, "color"},
      {makeQueueTy(arena, makeIntExp(arena, 4), intTy()), "queue 4 of int"},
      {makeQueueTy(arena, makeIntExp(arena, -1), e), "queue ? of color"},
      {makeArrayTy(arena, makeIdentExp(arena, "n"), boolTy()),
       "array n of bool"},
      {makeRecordTy(arena, {{{"a", "b"}, natTy()}, {{"c"}, e}}),
       "record a,b:nat, c:color end"},
      {makeRecordTy(arena, {}), "record ... end"},
      {makeUnionTy(arena, {{{"red", "green"}, noTy()}, {{"blue"}, natTy()}}),
       "union red,green | blue of nat end"},
      {makeIntervalTy(arena, makeIntExp(arena, -3), makeIdentExp(arena, "k")),
       "-3..k"},
      {noTy(), "?"},
      {anyTy(), "?"},
      {anyQueueTy(), "queue ... of ..."},
      {anyArrayTy(), "array ... of ..."},
  };
  for (const auto& [t, expected] : cases) EXPECT_EQ(typeText(*t, streams.phase), expected);
  // Without detail noTy() and anyTy() both print as "?"; only this option tells them apart, as "0"
  // and "1".
  Options detail;
  detail.detail = 1;
  EXPECT_EQ(typeText(*noTy(), streams.phase, &detail), "0");
  EXPECT_EQ(typeText(*anyTy(), streams.phase, &detail), "1");
}

}  // namespace
}  // namespace velc
