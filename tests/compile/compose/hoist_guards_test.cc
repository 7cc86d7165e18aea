#include "compile/compose/hoist_guards.h"

#include <gtest/gtest.h>

#include "../late_pass_nodes.h"

namespace velc {
namespace {

class HoistGuardsTest : public ::testing::Test, protected LatePassNodes {
 protected:
  NormExpRef x = var("x");
  NormExpRef y = var("y");
  NormStmRef end = to("s");

  std::string hoisted(const NormStmList& members) { return text(hoistGuards(arena, chain(members))); }
  NormStmRef receive(NormExpRef target) {
    return s(norm::Receive{"p", {normInt()}, {target}});
  }
};

TEST_F(HoistGuardsTest, GuardsMoveToTheFront) {
  NormExpRef xb = var("x", normBool());
  struct Case {
    NormStmList members;
    const char* text;
  };
  const Case cases[] = {
      {{end}, "on true; to s"},
      {{assign(x, num(1)), end}, "on true; x := 1; to s"},
      {{on(normFalse()), assign(x, num(1)), end}, "on false; x := 1; to s"},
      // The assigned value stands for the variable in the guard.
      {{assign(x, num(1)), on(gt(x, num(0))), end}, "on (1 > 0); x := 1; to s"},
      {{assign(xb, gt(xb, num(0))), on(gt(xb, num(0))), end}, "on ((x > 0) > 0); x := (x > 0); to s"},
      // A statement the guard does not depend on lets it pass unchanged.
      {{s(norm::Send{"p", {normInt()}, {y}}), on(gt(x, num(0))), end}, "on (x > 0); p! y; to s"},
      {{assign(y, num(1)), on(gt(x, num(0))), end}, "on (x > 0); y := 1; to s"},
      // A receive is no assignment: the guard runs after it in a
      // statement expression.
      {{receive(x), on(gt(x, num(0))), end}, "on ({p? x; (x > 0)}); p? x; to s"},
      // Guards join with "and", the earlier one first.
      {{on(gt(x, num(0))), assign(y, num(1)), on(gt(y, num(2))), end},
       "on ((x > 0) and (1 > 2)); y := 1; to s"},
      {{on(gt(x, num(0))), on(normFalse()), end}, "on ((x > 0) and false); to s"},
      // What does nothing goes.
      {{normNull(), on(normTrue()), assign(x, var("x")), end}, "on true; to s"},
  };
  for (const Case& k : cases) EXPECT_EQ(hoisted(k.members), k.text);
  EXPECT_EQ(text(hoistGuards(arena, assign(x, num(1)))), "on true; x := 1");
}

TEST_F(HoistGuardsTest, SubstitutesOnlyWhatItCopiesOnce) {
  NormExpRef twice = plus(x, x);
  struct Case {
    NormStmList members;
    const char* text;
  };
  const Case cases[] = {
      {{assign(x, twice), on(gt(x, num(0))), end}, "on ((x + x) > 0); x := (x + x); to s"},
      // A second copy of an expression: the guard runs after the assignment.
      {{assign(x, twice), on(bin(6, x, x)), end}, "on ({x := (x + x); (x = x)}); x := (x + x); to s"},
      {{assign(x, twice), assign(x, twice), on(gt(x, num(0))), end},
       "on ({x := (x + x); ((x + x) > 0)}); x := (x + x); x := (x + x); to s"},
      // A variable or a constant may be copied anywhere.
      {{assign(x, y), on(bin(6, x, x)), end}, "on (y = y); x := y; to s"},
      {{assign(x, num(3)), on(bin(6, x, x)), end}, "on (3 = 3); x := 3; to s"},
      // A call goes into one place at most.
      {{assign(x, call("f", {y})), on(gt(x, num(0))), end}, "on (f (y) > 0); x := f (y); to s"},
      {{assign(x, call("f", {y})), on(bin(6, x, x)), end},
       "on ({x := f (y); (x = x)}); x := f (y); to s"},
      // Nothing is substituted under a statement expression, whose own
      // statement may write the variable.
      {{assign(x, num(1)), receive(y), on(gt(y, x)), end},
       "on ({x := 1; ({p? y; (y > x)})}); x := 1; p? y; to s"},
  };
  for (const Case& k : cases) EXPECT_EQ(hoisted(k.members), k.text);
}

TEST_F(HoistGuardsTest, ChainedAssignmentsKeepTheGuardSmall) {
  NormStmList members(40, assign(x, plus(x, x)));
  members.push_back(on(gt(x, num(0))));
  members.push_back(end);
  NormStmRef out = hoistGuards(arena, chain(members));
  std::string guard = text(out->as<norm::Seq>()->first);
  EXPECT_LT(guard.size(), 40u * 20u) << guard;
  EXPECT_EQ(chainLength(out), 42u);
}

TEST_F(HoistGuardsTest, NestedSequencesAreOneChain) {
  NormStmRef a = assign(y, num(1));
  NormStmRef g = on(gt(x, num(0)));
  // ((y := 1; on x > 0); (y := 1; to s)) reads as the flat chain.
  EXPECT_EQ(text(hoistGuards(arena, seq(seq(a, g), seq(a, end)))), "on (x > 0); y := 1; y := 1; to s");
  EXPECT_EQ(text(hoistGuards(arena, seq(seq(seq(normNull(), a), g), end))), "on (x > 0); y := 1; to s");
}

TEST_F(HoistGuardsTest, OneHoisterServesManyActions) {
  GuardHoister hoist(arena);
  NormStmRef plain = chain({assign(y, num(1)), end});
  NormStmRef first = hoist(plain);
  // Nothing to move: the action follows "on true" unchanged.
  EXPECT_EQ(first->as<norm::Seq>()->second, plain);
  EXPECT_EQ(text(hoist(chain({on(gt(x, num(0))), assign(x, num(1)), end}))), "on (x > 0); x := 1; to s");
  EXPECT_EQ(text(hoist(chain({normNull(), assign(x, num(2)), end}))), "on true; x := 2; to s");
  EXPECT_EQ(text(hoist(plain)), "on true; y := 1; to s");
}

TEST_F(HoistGuardsTest, LongChainsCostNoStack) {
  const std::size_t n = 300000;
  NormStmList members;
  members.reserve(n + 2);
  for (std::size_t i = 0; i < n; ++i) members.push_back(assign(y, num(1)));
  members.push_back(on(gt(x, num(0))));
  members.push_back(end);
  NormStmRef out = hoistGuards(arena, chain(members));
  EXPECT_EQ(text(out->as<norm::Seq>()->first), "on (x > 0)");
  EXPECT_EQ(chainLength(out), n + 2);
}

}  // namespace
}  // namespace velc
