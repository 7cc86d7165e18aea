/*
 * Runs the expression checker over small trees built by hand and compares the diagnostic text, the
 * types written into the nodes and the counters of the shared check state. A test first declares
 * its variables with var, then builds a tree and passes it to check, which hands back what was
 * written to err. The state lives for a whole test, so flags and error counts carry over from one
 * check to the next, while err is emptied at the start of each check.
 */
#include "check/exp_typing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "check/type_relations.h"
#include "check_test_util.h"
#include "print/exp_printer.h"

namespace velc {
namespace {

// Expressions built by hand over a local scope of variables.
class ExpTyping : public ::testing::Test, protected CheckSetup {
 protected:
  Env local;
  // The context is given the address of local, so variables added later by var are still seen by
  // the checks.
  ExpContext cx{state, &local};
  Location at{0, 4};

  void var(const std::string& name, const TypeExp* t,
           std::optional<std::vector<ParamAttr>> sharing = std::nullopt) {
    insertEnv(local, envKey(ns::value, name), VarBinding{0, std::move(sharing), t});
  }
  const TypeExp* iv(int lo, int hi) { return makeLiteralInterval(arena, lo, hi); }
  Exp* id(const char* n) { return makeIdentExp(arena, n); }
  Exp* num(int v) { return makeIntExp(arena, v); }

  // The diagnostic of checking e against t, or "" when it passes.
  std::string check(Exp* e, const TypeExp* t) {
    // Drops the text of earlier checks; without it the exact comparisons of a second check in the
    // same test would fail.
    err.str("");
    try {
      checkExp(e, cx, at, t);
    } catch (const TypeAbandon&) {
    }
    return err.str();
  }
  std::string text(const TypeExp* t) const { return typeText(*t, state.phase); }
};

TEST_F(ExpTyping, AnnotationsCarryTheTypeOfTheContext) {
  var("x", iv(0, 3));
  Exp* sum = makeBinopExp(arena, Binop::Add, id("x"), num(1));
  EXPECT_EQ(inferExp(sum, cx, at)->as<IntervalTy>() != nullptr, true);
  // The operand types are joined, not added: 0..3 with the literal's 1..1 gives 0..3, not 1..4.
  EXPECT_EQ(text(inferExp(sum, cx, at)), "0..3");
  EXPECT_EQ(check(sum, intTy()), "");
  const auto& b = *sum->as<BinopExp>();
  EXPECT_EQ(text(b.type.type), "int");
  EXPECT_EQ(text(b.left->as<IdentExp>()->info.type), "int");
  EXPECT_TRUE(std::holds_alternative<VarIdent>(b.left->as<IdentExp>()->info.kind));
  EXPECT_EQ(text(b.right->as<IntExp>()->type.type), "int");
}

TEST_F(ExpTyping, EqualityIsAnnotatedWidened) {
  var("x", iv(0, 3));
  var("n", natTy());
  Exp* eq = makeBinopExp(arena, Binop::Eq, id("x"), id("n"));
  EXPECT_EQ(check(eq, boolTy()), "");
  // 0..3 and nat join to nat, which is widened to int. The node records this operand type, not its
  // bool result.
  EXPECT_EQ(text(eq->as<BinopExp>()->type.type), "int");
  EXPECT_EQ(text(eq->as<BinopExp>()->left->as<IdentExp>()->info.type), "int");
}

TEST_F(ExpTyping, UnaryMinusMirrorsAnInterval) {
  var("x", iv(2, 5));
  var("n", natTy());
  Exp* neg = makeUnopExp(arena, Unop{UnopCode::Neg}, id("x"));
  // The bounds are negated and swapped, 2..5 to -5..-2. A nat has no upper bound to mirror, so its
  // negation is int.
  EXPECT_EQ(text(inferExp(neg, cx, at)), "-5..-2");
  EXPECT_EQ(text(inferExp(makeUnopExp(arena, Unop{UnopCode::Neg}, id("n")), cx, at)), "int");
  EXPECT_EQ(text(inferExp(makeUnopExp(arena, Unop{UnopCode::Neg}, num(7)), cx, at)), "-7..-7");
  EXPECT_EQ(text(inferExp(makeUnopExp(arena, Unop{UnopCode::Plus}, id("x")), cx, at)), "2..5");
  // The operand is annotated with the mirrored context type.
  EXPECT_EQ(check(neg, iv(-9, 0)), "");
  EXPECT_EQ(text(neg->as<UnopExp>()->type.type), "-9..0");
  EXPECT_EQ(text(neg->as<UnopExp>()->operand->as<IdentExp>()->info.type), "0..9");
  EXPECT_NE(check(makeUnopExp(arena, Unop{UnopCode::Neg}, id("x")), natTy()), "");
}

TEST_F(ExpTyping, IndicesMustFitTheArray) {
  var("a", makeArrayTy(arena, num(4), boolTy()));
  var("i", intTy());
  var("j", iv(0, 3));
  var("k", iv(0, 4));
  // Size 4 gives the index type 0..3, which an int does not fit.
  EXPECT_EQ(check(makeIndexExp(arena, id("a"), id("i")), boolTy()),
            "Error: expression line 5: ill typed expression\n"
            "  in: i\n  expected: 0..3\n  found:    int\n");
  EXPECT_EQ(check(makeIndexExp(arena, id("a"), id("j")), boolTy()), "");
  EXPECT_EQ(check(makeIndexExp(arena, id("a"), num(2)), boolTy()), "");
  // 0..4 reaches 4, one past the last index.
  EXPECT_NE(check(makeIndexExp(arena, id("a"), id("k")), boolTy()), "");
  EXPECT_EQ(check(makeIndexExp(arena, id("i"), num(0)), boolTy()),
            "Error: expression line 5: ill typed expression\n"
            "  in: i\n  expected: array ... of ...\n  found:    int\n");
}

TEST_F(ExpTyping, SharedReadNeedsTheReadRight) {
  var("w", intTy(), std::vector<ParamAttr>{ParamAttr::Write});
  var("r", intTy(), std::vector<ParamAttr>{ParamAttr::Read});
  EXPECT_EQ(check(id("w"), intTy()),
            "Error: expression line 5: shared variable w may not be read\n");
  EXPECT_EQ(state.sharedReadFlag, 1);
  EXPECT_EQ(check(id("r"), intTy()), "");
  // As an instance argument the write-only w passes without the read right.
  state.initMode = InitMode::InstanceArg;
  EXPECT_EQ(check(id("w"), intTy()), "");
  state.sharedReadSwitch = 1;
  // Earlier reads left the flag at 1; it must be reset here for the last line to show that a read
  // leaves it alone.
  state.sharedReadFlag = 0;
  EXPECT_EQ(check(id("r"), intTy()), "");
  EXPECT_EQ(state.sharedReadFlag, 0);
}

TEST_F(ExpTyping, LocalScopeHidesGlobal) {
  insertEnv(state.global, envKey(ns::value, "x"), ConstBinding{boolTy(), boolExp(true)});
  var("x", intTy());
  Exp* x = id("x");
  // Passes only if the local int is found, since the global x is bool.
  EXPECT_EQ(check(x, intTy()), "");
  EXPECT_TRUE(std::holds_alternative<VarIdent>(x->as<IdentExp>()->info.kind));
  EXPECT_EQ(check(id("nowhere"), intTy()),
            "Error: expression line 5: unbound variable nowhere\n");
  EXPECT_EQ(state.errorCount, 1);
}

TEST_F(ExpTyping, QueueLiteralsTakeTheirCapacityFromTheContext) {
  Exp* three = makeQueueExp(arena, {num(1), num(2), num(3)});
  const TypeExp* q2 = makeQueueTy(arena, num(2), intTy());
  // The literal's own capacity is its length, 3, and its element type joins 1..1, 2..2 and 3..3 to
  // 1..3.
  EXPECT_EQ(check(three, q2),
            "Error: expression line 5: ill typed expression\n"
            "  in: {|1,2,3|}\n  expected: queue 2 of int\n  found:    queue 3 of 1..3\n");
  Exp* empty = makeQueueExp(arena, {});
  const TypeExp* qb = makeQueueTy(arena, num(5), boolTy());
  EXPECT_EQ(check(empty, qb), "");
  // Compares pointers: the node takes the context's type itself.
  EXPECT_EQ(empty->as<QueueExp>()->type.type, qb);
  Exp* mixed = makeQueueExp(arena, {num(1), boolExp(true)});
  EXPECT_EQ(check(mixed, q2),
            "Error: queue expression line 5: queue components of uncompatible types\n");
  // Equality passes no type down to its operands, so two empty literals leave both capacity and
  // element type open.
  Exp* eq = makeBinopExp(arena, Binop::Eq, makeQueueExp(arena, {}), makeQueueExp(arena, {}));
  EXPECT_EQ(check(eq, boolTy()),
            "Error: expression line 5: ambiguous queue type in expression:\n"
            "       : {||}\n found : queue ? of ?\n");
}

// Operator chains and literal lists are walked in loops.
TEST_F(ExpTyping, LongChainsAndLists) {
  var("x", natTy());
  Exp* chain = id("x");
  // The chain nests to the left, 50000 nodes deep, with the two operators taking turns.
  for (int i = 0; i < 50000; ++i)
    chain = makeBinopExp(arena, i % 2 ? Binop::Add : Binop::Sub, chain, id("x"));
  EXPECT_EQ(check(chain, intTy()), "");
  Exp* conj = boolExp(true);
  for (int i = 0; i < 50000; ++i)
    conj = makeBinopExp(arena, Binop::And, conj, makeBinopExp(arena, Binop::Lt, id("x"), num(i)));
  EXPECT_EQ(check(conj, boolTy()), "");
  ExpList elements(50000, nullptr);
  for (Exp*& e : elements) e = num(1);
  Exp* array = makeArrayExp(arena, elements);
  EXPECT_EQ(check(array, makeArrayTy(arena, num(50000), natTy())), "");
}

}  // namespace
}  // namespace velc
