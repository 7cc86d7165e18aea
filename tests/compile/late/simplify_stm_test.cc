/*
 * Exercises simplifyStm, which folds a statement with the known values, drops assignments that
 * involve removed variables, and returns nothing when a false guard makes the whole transition
 * dead. The fixture holds the parts of the SimplifyContext: known, removed and keepFalse steer the
 * pass, and changed comes back from it. Tests compare texts through result(), or node references
 * where the pass must hand back the same node.
 */
#include "compile/late/simplify_stm.h"

#include <gtest/gtest.h>

#include "../norm_nodes.h"

namespace velc {
namespace {

struct SimplifyStm : ::testing::Test, NormNodes {
  ValueStore known;
  VarQuery removed = ReadsNames{};
  bool keepFalse = false;
  bool changed = false;
  EvalContext eval{&arena, phase};
  NormTypeRef array = makeType(arena, norm::Array{4, normInt()});

  std::optional<NormStmRef> simplify(NormStmRef s) {
    // The flag is shared by all calls of a test, so it is reset here to tell about this call
    // alone.
    changed = false;
    return simplifyStm(s, SimplifyContext{known, removed, keepFalse, changed, eval});
  }
  // The text of the simplified statement; "dead" when the transition goes.
  std::string result(NormStmRef s) {
    auto r = simplify(s);
    return r ? text(*r) : "dead";
  }
  NormExpRef elem(const std::string& a, NormExpRef i) {
    return makeExp(arena, norm::Index{var(a, array), i, normInt()});
  }
  NormStmRef loop(NormExpRef c, NormStmRef body) { return makeStm(arena, norm::While{c, body}); }
  NormExpRef let(NormStmRef s, NormExpRef r) { return makeExp(arena, norm::LetExp{s, r}); }
};

TEST_F(SimplifyStm, ExpressionsAreFoldedAndDecidedPartsGo) {
  // With k = 5, k > 3 and k > 0 hold and k < 0 does not: true guards vanish, an if leaves only the
  // chosen part, and a loop that never starts goes. Nothing is known of y, so its guards and loops
  // stay, with 5 put in for k. When no statement is left, the result is the null statement.
  known.add("k", num(5));
  const struct {
    NormStmRef in;
    NormStmRef out;
  } cases[] = {
      {assign(var("x"), bin(4, num(1), num(2))), assign(var("x"), num(3))},
      {seq(on(bin(8, num(1), num(0))), assign(var("x"), num(1))), assign(var("x"), num(1))},
      {seq(on(bin(8, var("k"), num(3))), to({"s2", "s10", "s1"})), to({"s1", "s10", "s2"})},
      {seq(on(bin(8, var("y"), var("k"))), assign(var("x"), var("k"))),
       seq(on(bin(8, var("y"), num(5))), assign(var("x"), num(5)))},
      {ifs(bin(8, var("k"), num(0)), assign(var("x"), num(1)), assign(var("x"), num(2))), assign(var("x"), num(1))},
      {ifs(bin(9, var("k"), num(0)), assign(var("x"), num(1)), assign(var("x"), num(2))), assign(var("x"), num(2))},
      {ifs(var("c", normBool()), assign(var("x"), var("k"))), ifs(var("c", normBool()), assign(var("x"), num(5)))},
      {seq(loop(bin(9, var("k"), num(0)), assign(var("x"), num(1))), to({"s"})), to({"s"})},
      {loop(bin(8, var("y"), num(0)), assign(var("y"), bin(3, var("y"), var("k")))),
       loop(bin(8, var("y"), num(0)), assign(var("y"), bin(3, var("y"), num(5))))},
      {seq(on(normTrue()), on(normTrue())), normNull()},
  };
  for (const auto& c : cases) EXPECT_EQ(result(c.in), text(c.out)) << text(c.in);
}

TEST_F(SimplifyStm, ActionsThatFoldToThemselvesKeepTheirNodes) {
  known.add("k", num(5));
  NormExpRef b = var("b", normBool());
  const NormStmRef same[] = {
      seq(assign(b, un(2, b, normBool())), to({"s"})),
      seq(on(bin(8, var("y"), num(0))), assign(elem("a", var("i")), bin(3, var("y"), num(2)))),
      ifs(b, assign(var("x"), num(1)), assign(var("x"), var("y"))),
      loop(bin(8, var("y"), num(0)), assign(var("y"), bin(3, var("y"), num(1)))),
      makeStm(arena, norm::Foreach{var("i"), assign(var("x"), var("i"))}),
  };
  // Comparing references shows that nothing was rebuilt; equal text would not prove it.
  for (NormStmRef s : same) EXPECT_EQ(*simplify(s), s) << text(s);
  // One folded part rebuilds the statements above it, and only those.
  NormStmRef kept = assign(var("x"), var("y"));
  NormStmRef out = *simplify(seq(kept, ifs(b, assign(var("x"), var("k")))));
  EXPECT_EQ(out->as<norm::Seq>()->first, kept);
  EXPECT_EQ(text(out), text(seq(kept, ifs(b, assign(var("x"), num(5))))));
}

TEST_F(SimplifyStm, ACallersStackServesTheNextActionAfterADeadOne) {
  SeqTreeStack stack;
  // The false guard lies deep inside the second half of a sequence, so the walk ends before the
  // action is finished. Entries left on the shared stack would then mix into the next action.
  NormStmRef dead = seq(to({"s"}), ifs(var("c", normBool()), seq(on(normFalse()), to({"t"}))));
  EXPECT_FALSE(simplifyStm(dead, SimplifyContext{known, removed, keepFalse, changed, eval, &stack}));
  NormStmRef s = seq(on(normTrue()), seq(assign(var("x"), num(1)), to({"s"})));
  auto r = simplifyStm(s, SimplifyContext{known, removed, keepFalse, changed, eval, &stack});
  ASSERT_TRUE(r);
  EXPECT_EQ(text(*r), text(seq(assign(var("x"), num(1)), to({"s"}))));
  EXPECT_TRUE(stack.empty());
}

TEST_F(SimplifyStm, AssignmentsToRemovedVariablesGo) {
  removed = ReadsNames{{"x"}};
  // Writing one element counts as writing x, so the assignment goes.
  EXPECT_EQ(result(seq(assign(elem("x", num(0)), num(1)), to({"s"}))), text(to({"s"})));
  EXPECT_TRUE(changed);
  // Here y is not removed, but the index of the target reads x, and that is enough to drop the
  // assignment.
  EXPECT_EQ(result(assign(elem("y", var("x")), num(1))), text(normNull()));
  EXPECT_TRUE(changed);
  // A removed name on the right side alone does not drop an assignment, and changed stays false.
  EXPECT_EQ(result(assign(var("y"), var("x"))), text(assign(var("y"), var("x"))));
  EXPECT_FALSE(changed);
}

TEST_F(SimplifyStm, AFalseGuardEndsTheTransitionUnlessKept) {
  NormStmRef s = seq(on(bin(9, num(1), num(0))), to({"s"}));
  EXPECT_EQ(result(s), "dead");
  // Inside an if part too: the whole transition goes.
  EXPECT_EQ(result(ifs(var("c", normBool()), on(normFalse()))), "dead");
  // A statement expression's guard stays unless its result is false.
  NormExpRef runsFirst = let(assign(var("t"), num(1)), bin(8, var("t"), num(0)));
  EXPECT_EQ(result(on(runsFirst)), text(on(runsFirst)));
  EXPECT_EQ(result(on(let(assign(var("t"), num(1)), normFalse()))), "dead");
  keepFalse = true;
  EXPECT_EQ(result(s), text(seq(on(normFalse()), to({"s"}))));
}

TEST_F(SimplifyStm, AnEndlessLoopStopsTheRun) {
  // The condition 0 < 1 folds to true and could never end the loop, so the run stops instead of
  // returning a statement.
  EXPECT_THROW(simplify(loop(bin(9, num(0), num(1)), assign(var("x"), num(1)))), Bye);
  EXPECT_EQ(err.str(), "cannot compile: loop detected in while statement\n");
}

TEST_F(SimplifyStm, LongSequencesAreWalkedWithLoops) {
  NormStmRef s = to({"s"});
  // Each round puts another true guard in front, nesting the sequence 200000 deep on its second
  // side. All of them vanish and only the jump is left.
  for (int i = 0; i < 200000; ++i) s = seq(on(normTrue()), s);
  auto r = simplify(s);
  ASSERT_TRUE(r);
  EXPECT_EQ(text(*r), text(to({"s"})));
}

}  // namespace
}  // namespace velc
