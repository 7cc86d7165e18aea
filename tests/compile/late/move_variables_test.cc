/*
 * Runs moveVariables over small process models built node by node, and compares the variable
 * lists, action texts and records of dead transitions that come back. A test declares variables,
 * adds transitions, sets protected names or settings where it needs them, and then calls run(),
 * which hands over whatever the fixture holds at that moment. The pass reports through the
 * fixture's dead and deadNames, so a test that runs twice and counts their entries empties them in
 * between.
 */
#include "compile/late/move_variables.h"

#include <gtest/gtest.h>

#include "../norm_nodes.h"

namespace velc {
namespace {

using Names = std::vector<std::string>;

// NormNodes supplies the builders for expressions and statements, and also the arena, phase and
// err that run() and the failure tests rely on.
struct MoveVariables : ::testing::Test, NormNodes {
  norm::ProcessDef model;
  Names protectedNames;
  MoveVariablesSettings settings;
  DeadTransitionList dead;
  DeadNameList deadNames;
  NormTypeRef array = makeType(arena, norm::Array{2, normInt()});

  // The initial statement has to name a target: a null one stops the run, as the test of
  // impossible shapes shows.
  MoveVariables() { model.init = to({"s0"}); }

  void declare(const std::string& name, NormExpRef value, NormTypeRef type = normInt()) {
    model.vars.push_back(VarEntry{value, type, name});
  }
  // The name goes into label.parts, and a dead transition is recorded under it. The lower list is
  // {"low"} each time, so tests can follow it into the kept transition and the dead record.
  void transition(const std::string& name, NormStmRef action, Names sources = {"s0"}) {
    model.transitions.push_back(Trans{{"low"}, {}, action, std::move(sources), TransLabel{{"main"}, "", {name}}});
  }
  norm::ProcessDef run() { return moveVariables(model, protectedNames, settings, dead, deadNames, arena, phase); }

  static Names names(const std::vector<VarEntry>& xs) {
    Names out;
    for (const VarEntry& x : xs) out.push_back(x.name);
    return out;
  }
  std::string action(const norm::ProcessDef& p, std::size_t i) { return text(p.transitions.at(i).action); }
};

TEST_F(MoveVariables, VariablesAreSortedByHowTheTransitionsUseThem) {
  declare("state", num(0));
  declare("tmp", num(0));
  declare("unread", num(0));
  declare("k", num(7));
  declare("table", makeExp(arena, norm::ArrayLit{{num(1), num(2)}, array}), array);
  NormExpRef cell = makeExp(arena, norm::Index{var("table", array), num(0), normInt()});
  transition("t1", seqList({on(bin(8, var("state"), var("k"))), assign(var("tmp"), cell),
                            assign(var("state"), var("tmp")), assign(var("unread"), num(1)), to({"s0"})}));
  transition("t2", seqList({assign(var("tmp"), num(3)), assign(var("unread"), var("tmp")), to({"s0"})}));
  // The guard of t1 reads state before t1 writes it, so its value must last between transitions
  // and it stays in vars. Both transitions write tmp before reading it, so it becomes a temporary.
  // Neither k nor table is written: the number 7 is put in place of k, while the array becomes a
  // constant and cell still refers to it by name. Nothing reads unread, so it is in no list.
  norm::ProcessDef out = run();
  EXPECT_EQ(names(out.vars), (Names{"state"}));
  EXPECT_EQ(names(out.tmps), (Names{"tmp"}));
  EXPECT_EQ(names(out.consts), (Names{"table"}));
  // k is replaced by its value; the assignments to unread go.
  EXPECT_EQ(action(out, 0), text(seqList({on(bin(8, var("state"), num(7))), assign(var("tmp"), cell),
                                          assign(var("state"), var("tmp")), to({"s0"})})));
  EXPECT_EQ(action(out, 1), text(seq(assign(var("tmp"), num(3)), to({"s0"}))));
  EXPECT_TRUE(dead.empty());
}

TEST_F(MoveVariables, ProtectedVariablesStayWithOrWithoutTransitions) {
  declare("observed", num(0));
  declare("free", num(0));
  protectedNames = {"observed"};
  // Without transitions nothing uses either variable, so protection alone decides that observed
  // stays and free goes.
  norm::ProcessDef out = run();
  EXPECT_EQ(names(out.vars), (Names{"observed"}));
  // This only writes observed. An unprotected variable of that kind would be dropped together with
  // its assignment, like unread in the test above.
  transition("t", seq(assign(var("observed"), num(1)), to({"s0"})));
  out = run();
  EXPECT_EQ(names(out.vars), (Names{"observed"}));
  EXPECT_EQ(action(out, 0), text(seq(assign(var("observed"), num(1)), to({"s0"}))));
}

TEST_F(MoveVariables, ProtectedNamesComeFromTheTranslationLists) {
  TranslationLists lists;
  lists.instrumentation.push_back(InstrumentationEntry{nullptr, "i1", "i2", "k"});
  lists.valueProbes.emplace_back();
  lists.valueProbes.back().variable = "v";
  // The state observer's expression reads z: the C evaluates it outside
  // every transition, over the initial state too.
  lists.valueProbes.back().value = bin(8, var("z"), num(1));
  lists.observedVariables = {"o"};
  // Of the instrumentation entry only the first name counts, not i2 or k. The probe adds its
  // variable v and then z, which its value reads; the observed names come last.
  EXPECT_EQ(protectedVariables(lists), (Names{"i1", "v", "z", "o"}));
}

// y is never read, so it goes; the hoisted guard ({y := x; x := x + 1; x < 5})
// assigns it too and must lose that assignment with the action's.
TEST_F(MoveVariables, ADroppedVariableLeavesTheStatementsOfAHoistedGuard) {
  declare("x", num(1));
  declare("y", num(2));
  NormExpRef next = bin(4, var("x"), num(1));
  NormExpRef guard = makeExp(arena, norm::LetExp{seq(assign(var("y"), var("x")), assign(var("x"), next)),
                                                 bin(9, var("x"), num(5))});
  transition("t", seqList({on(guard), assign(var("y"), var("x")), assign(var("x"), next), to({"s0"})}));
  norm::ProcessDef out = run();
  EXPECT_EQ(names(out.vars), (Names{"x"}));
  // With y := x gone, the sequence inside the guard shrinks to its one remaining assignment, with
  // no null statement left in its place.
  NormExpRef kept = makeExp(arena, norm::LetExp{assign(var("x"), next), bin(9, var("x"), num(5))});
  EXPECT_EQ(action(out, 0), text(seqList({on(kept), assign(var("x"), next), to({"s0"})})));
}

TEST_F(MoveVariables, TransitionsThatCannotFireGoAndTheModelIsSimplifiedAgain) {
  declare("x", num(0));
  declare("y", num(0));
  settings.properties = true;
  // Only the dead transition writes x: once it has gone, x is a constant
  // and the guard of t2 folds.
  transition("t1", seqList({on(normFalse()), assign(var("x"), var("y")), to({"s0"})}));
  transition("t2", seqList({on(bin(6, var("x"), num(0))), assign(var("y"), var("x")), to({"s0"})}), {"s2", "s1"});
  // The false guard removes t1. Then x keeps its initial 0, the guard of t2 holds and disappears,
  // and y has lost its only reader, so y := x goes too. Just the jump to s0 remains, and no
  // variable.
  norm::ProcessDef out = run();
  ASSERT_EQ(out.transitions.size(), 1u);
  EXPECT_EQ(action(out, 0), text(to({"s0"})));
  // The kept transition takes the place of the dead one, whole.
  EXPECT_EQ(out.transitions[0].label.parts, (Names{"t2"}));
  EXPECT_EQ(out.transitions[0].sources, (Names{"s1", "s2"}));
  EXPECT_EQ(out.transitions[0].lower, (Names{"low"}));
  EXPECT_TRUE(out.vars.empty());
  ASSERT_EQ(dead.size(), 1u);
  EXPECT_EQ(dead.entries().front().name, "t1");
  EXPECT_EQ(dead.entries().front().lower, (Names{"low"}));
  EXPECT_EQ(deadNames, (DeadNameList{"t1"}));

  // With properties off, the dead transition is still recorded in dead, but its name is not added
  // to deadNames. Both lists are emptied first, so the counts below belong to this run alone.
  settings.properties = false;
  dead = DeadTransitionList();
  deadNames.clear();
  run();
  EXPECT_EQ(dead.size(), 1u);
  EXPECT_TRUE(deadNames.empty());
}

// t2 comes out of the first round as it went in, but b, which it reads,
// becomes a constant in the second round only: t2 must be simplified again,
// while t3, which mentions no such variable, is kept as it is.
TEST_F(MoveVariables, AnUnchangedTransitionIsSimplifiedAgainWhenItsVariablesGo) {
  declare("b", normTrue(), normBool());
  declare("y", normFalse(), normBool());
  declare("s", num(0));
  transition("t1", seqList({on(normFalse()), assign(var("b", normBool()), var("y", normBool())), to({"s0"})}));
  // Reading s on the right keeps it in use, so the assignment and the variable both survive. The
  // check below compares node references, not texts: a rebuilt copy that reads the same would
  // fail.
  NormStmRef untouched = seq(assign(var("s"), var("s")), to({"s0"}));
  transition("t2", seq(on(var("b", normBool())), to({"s0"})));
  transition("t3", untouched);
  norm::ProcessDef out = run();
  ASSERT_EQ(out.transitions.size(), 2u);
  EXPECT_EQ(action(out, 0), text(to({"s0"})));
  EXPECT_EQ(out.transitions[1].action, untouched);
  EXPECT_EQ(names(out.vars), (Names{"s"}));
}

TEST_F(MoveVariables, KeepTransKeepsFalseGuards) {
  settings.keepTrans = true;
  // 1 < 0 is still folded to false, but the transition stays and is not recorded as dead.
  transition("t", seq(on(bin(9, num(1), num(0))), to({"s0"})));
  norm::ProcessDef out = run();
  ASSERT_EQ(out.transitions.size(), 1u);
  EXPECT_EQ(action(out, 0), text(seq(on(normFalse()), to({"s0"}))));
  EXPECT_TRUE(dead.empty());
}

TEST_F(MoveVariables, InitialTargetsAndSourcesComeOutSorted) {
  // Names are ordered as text, not by number: s10 comes before s2 here, and before s9 in the
  // sources below.
  model.init = to({"s2", "s10", "s1"});
  transition("t", to({"b", "a"}), {"s9", "s10"});
  norm::ProcessDef out = run();
  EXPECT_EQ(text(out.init), text(to({"s1", "s10", "s2"})));
  EXPECT_EQ(out.transitions[0].sources, (Names{"s10", "s9"}));
  EXPECT_EQ(action(out, 0), text(to({"a", "b"})));
}

TEST_F(MoveVariables, ImpossibleShapesAreReportedUnderThePassName) {
  model.init = normNull();
  EXPECT_THROW(run(), Bye);
  EXPECT_EQ(err.str(), "unexpected failure (moveVariables), please report it\n");
  // The first report is cleared so that the second comparison sees only its own text.
  err.str("");
  model.init = to({"s0"});
  transition("t", seq(on(normFalse()), to({"s0"})));
  // The false guard makes this transition dead, and a dead transition is recorded by name; with no
  // label parts there is none to record.
  model.transitions[0].label.parts.clear();
  EXPECT_THROW(run(), Bye);
  EXPECT_EQ(err.str(), "unexpected failure (moveVariables), please report it\n");
}

TEST_F(MoveVariables, ManyVariablesAndTransitions) {
  // Each transition touches two of many variables; the pass stays linear.
  const int n = 3000;
  for (int i = 0; i < n; ++i) declare("v" + std::to_string(i), num(0));
  for (int i = 0; i < n; ++i) {
    std::string v = "v" + std::to_string(i);
    // The remainder closes the ring: the last transition writes v0. Each variable is thus read by
    // one guard and written by another transition, so none can become a constant or a temporary
    // and all 3000 must stay.
    std::string w = "v" + std::to_string((i + 1) % n);
    transition("t" + std::to_string(i), seqList({on(bin(8, var(v), num(0))), assign(var(w), num(1)), to({"s0"})}));
  }
  norm::ProcessDef out = run();
  EXPECT_EQ(out.vars.size(), static_cast<std::size_t>(n));
}

}  // namespace
}  // namespace velc
