/*
 * Tests three questions about a statement tree: whether it writes a state variable (stmVarSets),
 * whether it holds a guard (isGuardStm), and which of some candidate names it mentions
 * (collectNames). The first one needs a WriteTest, which refers to the fixture's two name sets; a
 * written name found in neither of them counts as state. Most tests run a table of statements and
 * print the text of the one that fails.
 */
#include "compile/late/stm_var_sets.h"

#include <gtest/gtest.h>

#include "../late_pass_nodes.h"

namespace velc {
namespace {

class StmVarSetsTest : public ::testing::Test, protected LatePassNodes {
 protected:
  CNameSet locals{"tmp"};
  CNameSet blockNames{"c0"};
  // The test keeps pointers to the sets, so a name inserted later takes effect without building a
  // new WriteTest.
  WriteTest test{&locals, &blockNames, phase};

  NormExpRef let(NormStmRef s, NormExpRef r) { return e(norm::LetExp{s, r}); }
  NormExpRef field(NormExpRef r, const char* f) { return e(norm::Field{r, f, normInt()}); }
  NormExpRef index(NormExpRef a, NormExpRef i) { return e(norm::Index{a, i, normInt()}); }
};

TEST_F(StmVarSetsTest, WritesOfStateVariables) {
  NormExpRef writesState = let(assign(var("x"), num(1)), var("x"));
  NormExpRef writesTemporary = let(assign(var("c0"), num(1)), var("c0"));
  struct Case {
    NormStmRef stm;
    bool writes;
  };
  // The variable at the root of a target decides: a[tmp] writes a, while tmp.f writes only tmp.
  // Statement expressions count wherever they are evaluated, so tmp[{x := 1; x}] := 0 writes state
  // through its index. For Select and Return the answer is false even with a write to x inside.
  const Case cases[] = {
      {assign(var("x"), num(1)), true},
      {assign(var("tmp"), num(1)), false},
      {assign(var("c0"), num(1)), false},
      {assign(index(var("a"), var("tmp")), num(0)), true},
      {assign(field(var("tmp"), "f"), num(0)), false},
      {assign(index(var("tmp"), writesState), num(0)), true},
      {assign(var("tmp"), writesState), true},
      {assign(var("tmp"), writesTemporary), false},
      {on(writesState), true},
      {on(writesTemporary), false},
      {s(norm::While{writesState, normNull()}), true},
      {s(norm::Foreach{var("i", interval(0, 3)), assign(var("tmp"), var("i"))}), false},
      {s(norm::Foreach{var("i", interval(0, 3)), assign(var("y"), var("i"))}), true},
      {s(norm::If{var("b", normBool()), normNull(), assign(var("y"), num(1))}), true},
      {chain({on(var("b", normBool())), assign(var("tmp"), num(1)), assign(var("z"), num(2)), to("s")}), true},
      // a block's own locals are no temporaries for the test
      {s(norm::Block{{{"r", normInt()}}, assign(var("r"), num(1))}), true},
      {s(norm::Select{{{assign(var("x"), num(1))}}}), false},
      {s(norm::Return{writesState}), false},
      {to("s"), false},
  };
  for (const Case& k : cases) EXPECT_EQ(stmVarSets(*k.stm, test), k.writes) << text(k.stm);
  locals.insert("x");
  EXPECT_FALSE(stmVarSets(*assign(var("x"), num(1)), test));
}

TEST_F(StmVarSetsTest, TargetsOfAnotherShapeStopTheRun) {
  // A number is neither a variable nor a field or element of one, so there is no root name to look
  // up.
  EXPECT_THROW(pathVarSet(*num(1), test), Bye);
  EXPECT_EQ(err.str(), "unexpected failure (emit c), please report it\n");
}

TEST_F(StmVarSetsTest, Guards) {
  NormExpRef b = var("b", normBool());
  struct Case {
    NormStmRef stm;
    bool guard;
  };
  // A guard is found in either half of a sequence, in loop and block bodies, and in a later branch
  // of a Select. A Located statement is not looked into, so the guard it wraps does not count.
  const Case cases[] = {
      {on(b), true},
      {seq(assign(var("x"), num(1)), seq(to("s"), on(b))), true},
      {s(norm::Block{{}, on(b)}), true},
      {s(norm::Foreach{var("i", interval(0, 1)), on(b)}), true},
      {s(norm::While{b, on(b)}), true},
      {s(norm::If{b, normNull(), on(b)}), true},
      {s(norm::Select{{{to("s")}, {to("t"), on(b)}}}), true},
      {seq(assign(var("x"), num(1)), to("s")), false},
      {s(norm::Located{Location{}, on(b)}), false},
  };
  for (const Case& k : cases) EXPECT_EQ(isGuardStm(*k.stm), k.guard) << text(k.stm);
}

TEST_F(StmVarSetsTest, NamesMentioned) {
  CNameSet candidates{"a", "b", "c", "d", "e", "f"};
  CNameSet found;
  NormStmRef action = chain({on(bin(8, var("a"), num(0))), assign(index(var("b"), var("c")), let(assign(var("d"), num(1)), var("d"))),
                             s(norm::Return{var("e")}), s(norm::Send{"p", {normInt()}, {var("f")}}), assign(var("x"), num(2))});
  collectNames(*action, candidates, found);
  // The names a to e turn up in a guard, a target, its index, a statement expression and a Return.
  // The variable in the Send is not collected, so f is missing; x is mentioned but is no
  // candidate.
  EXPECT_EQ(found, (CNameSet{"a", "b", "c", "d", "e"}));
}

TEST_F(StmVarSetsTest, LongSequencesAreWalkedWithLoops) {
  NormStmList xs(300000, assign(var("tmp"), num(1)));
  // The only write to x comes last, so the walk must pass all 300000 assignments to tmp before it
  // can answer true.
  xs.push_back(assign(var("x"), num(1)));
  EXPECT_TRUE(stmVarSets(*chain(xs), test));
  EXPECT_FALSE(isGuardStm(*chain(xs)));
}

}  // namespace
}  // namespace velc
