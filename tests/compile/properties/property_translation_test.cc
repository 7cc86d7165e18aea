/*
 * Follows user properties from a composed program to the final formula text. Flattening turns
 * instance paths into flat names; translation then replaces events and tags by the transitions
 * that carry them, and values by predicates or generated state observers. compose, flatten and
 * translate work on one run in that order, and translate given a source covers the whole way. Most
 * tests compare complete texts, so instance numbers, transition order and observer numbers are all
 * part of the expectation. The last tests call the predicate check and the name splitter directly.
 */
#include "compile/properties/property_translation.h"

#include <gtest/gtest.h>

#include "../norm_nodes.h"
#include "../property_test_util.h"
#include "compile/properties/property_translation_events.h"
#include "compile/properties/property_translation_predicates.h"

namespace velc {
namespace {

// Two instances of P sharing w, and a parallel group nested in Main's
// composition: Inner's two Q synchronise on its local port, a third Q
// runs alone.
//   Main/1 = P_1, Main/2 = P_2, Main/3 = _ANON_1,
//   Main/3/1 = Inner_1 (Q_1, Q_2), Main/3/2 = Q_3
const char* const kModel = R"(
process P [go : sync] (&v : read write int, k : int) is
  states idle, busy
  var x : int := 0, a : array 2 of int := [0, 0], b : bool := false
  from idle go; # start; x := x + k; to busy
  from busy # stop; v := x; to idle
process Q [go : sync] is
  states s
  from s go; # start; loop
component Inner is
  port here : sync
  par here -> Q [here] || here -> Q [here] end
component Main is
  var w : int := 0
  port go, solo : sync
  par go -> P [go] (&w, 1) || go -> P [go] (&w, 2) || par Inner || Q [solo] end end
Main
)";

// Shows the properties after flattening and before translation, when states, events and tags are
// still probes.
std::string printed(PropertyRun& r) {
  std::ostringstream o;
  NormPrintContext p{&o, 0, 0, r.phase};
  for (NormDeclRef d : r.definitions()) printNormDecl(p, *d);
  return o.str();
}

TEST(FlattenProperty, EveryAtomTakesTheFlatNameOfItsInstance) {
  PropertyRun r;
  // A path is walked index by index from its root: Main/3/1/2 goes through the nested group and
  // Inner_1 to its second child, Q_2. The flat name is the instance name followed by s for a
  // state, v for a variable or p for a port, as in P_1_sbusy; a tag gets no letter, as in
  // P_2_stop.
  ASSERT_TRUE(r.compose(std::string(kModel) + R"(
property f1 is present Main/1/state busy
property f2 is present Main/3/1/2/state s
property f3 is present Main/3/2/state s
property f4 is present Main/2/value (x + k > v)
property f5 is present Main/3/1/event here
property f6 is present Main/event go
property f7 is present Main/2/tag stop
property f8 is Main/3/1/1/tag start leadsto (not Main/1/state idle or enter Main/1/value b)
property f9 is ltl [] (Main/1/state busy => <> Main/2/state idle)
)")) << r.errors();
  ASSERT_TRUE(r.flatten()) << r.errors();
  // By-value parameters are variables of the instance; a by-reference
  // parameter is the shared variable it was given.
  EXPECT_EQ(printed(r),
            "\nproperty f1 is present state P_1_sbusy\n"
            "\nproperty f2 is present state Q_2_ss\n"
            "\nproperty f3 is present state Q_3_ss\n"
            "\nproperty f4 is present value ((P_2_vx + P_2_vk) > Main_1_vw)\n"
            "\nproperty f5 is present event Inner_1_phere\n"
            "\nproperty f6 is present event Main_1_pgo\n"
            "\nproperty f7 is present tag P_2_stop\n"
            "\nproperty f8 is tag Q_1_start leadsto not (state P_1_sidle) or enter (value P_1_vb)\n"
            "\nproperty f9 is [] [state P_1_sbusy] => <> [state P_2_sidle]\n");
}

TEST(FlattenProperty, TheWrapperOfAProcessMainStandsForItsInstance) {
  PropertyRun r;
  // The main is a process, so the path R has no index and must still lead to the instance R_1
  // below the wrapper.
  ASSERT_TRUE(r.translate(R"(
process R is
  states s, t
  var y : int := 0
  from s y := y + 1; to t
  from t to s
R
property r1 is present (R/state t and R/value (y > 0))
)")) << r.errors();
  // The section is keyed by the wrapper's generated name, not by R.
  EXPECT_EQ(r.keys, std::vector<std::string>{"_main0"});
  EXPECT_EQ(r.formulas(), "\n\n# user formulas\nop r1 = present (R_1_st /\\ (R_1_vy gt 0));\n\n");
}

// The shape of an observer: a second section whose component shares a
// variable with its process by reference, and whose local port is bound to
// a probe of the first section (made here as the observer generator makes
// it, since source text cannot bind a port to a probe).
TEST(FlattenProperty, SectionsFindTheirOwnRootsAndPortsTheirProbes) {
  PropertyRun r;
  ASSERT_TRUE(r.compose(R"(
process P [a : sync] is states s, t from s a; to t from t to s
component Sys is port a : sync par P [a] end
Sys
process W [e : sync] (&found : read write bool) is
  states idle, seen, stop
  from idle e; to seen
  from seen found := true; to stop
component Watch is
  var found : bool := false
  port e : sync in [0, 0]
  par W [e] (&found) end
Watch > Sys
property v is ltl ((<> Watch/1/value found) => [] not Watch/1/state stop)
)")) << r.errors();
  ASSERT_TRUE(r.flatten()) << r.errors();
  EXPECT_EQ(printed(r), "\nproperty v is <> [value Watch_1_vfound] => [] not [state W_1_sstop]\n");

  // Built from all entries of the program, so that a path may lead into a section other than the
  // one being flattened.
  ProbeRenaming names(r.program.entries, r.cells.unfold.instanceTree, r.program.allDeclarations, r.arena, r.phase);
  const auto* watch = r.program.entries[1].declaration->as<norm::ProcessDef>();
  ASSERT_NE(watch, nullptr);
  ASSERT_EQ(watch->portDecls.size(), 1u);
  auto obs = [&](auto node) { return r.arena.make<NormObservable>(NormObservable{std::move(node)}); };
  // A copy is changed, so the program translated at the end of the test still has its port without
  // a probe.
  norm::ProcessDef bound = *watch;
  bound.portDecls.front().observable = obs(norm::ObsAnd{obs(norm::ObsState{AccessPath{{1}, "Sys"}, "s"}),
                                                        obs(norm::ObsNot{obs(norm::ObsState{AccessPath{{1}, "Sys"}, "t"})})});
  norm::ProcessDef flat = flattenPortObservables(bound, names);
  ASSERT_EQ(flat.portDecls.size(), 1u);
  std::ostringstream o;
  printNormFormula(NormPrintContext{&o, 0, 0, r.phase}, *flat.portDecls.front().observable);
  // The port takes the flat name of its own instance, Watch_1, while the probe's path Sys/1
  // resolves to P_1 in the first section.
  EXPECT_EQ(flat.portDecls.front().name + ": " + o.str(), "Watch_1_pe: state P_1_ss and not (state P_1_st)");

  // Without a source, translation goes on from the composed and flattened state above.
  ASSERT_TRUE(r.translate()) << r.errors();
  EXPECT_EQ(r.keys, (std::vector<std::string>{"Sys", "Watch"}));
  // The variable is listed because the formula reads it directly; the state probe on W_1 adds
  // nothing here.
  EXPECT_EQ(r.cells.translation.observedVariables, std::vector<std::string>{"Watch_1_vfound"});
}

TEST(FlattenProperty, PathsOutsideTheInstanceTreeAreInternalFailures) {
  // In turn: an unknown root, an index beyond Main's three children, an index 0 although children
  // count from 1, and a step below P_1, which is a process and has no children.
  for (AccessPath path : {AccessPath{{}, "Nowhere"}, AccessPath{{4}, "Main"}, AccessPath{{0}, "Main"},
                          AccessPath{{1, 1}, "Main"}}) {
    PropertyRun r;
    ASSERT_TRUE(r.compose(kModel)) << r.errors();
    ProbeRenaming names(r.program.entries, r.cells.unfold.instanceTree, r.program.allDeclarations, r.arena,
                        r.phase);
    // The error text names the lookup that failed, so all four paths must be refused at the same
    // place and not by some later step.
    EXPECT_THROW(resolveInstance(path, names), Bye) << path.root;
    EXPECT_EQ(r.errors(), "unexpected failure (renameProbe.instance), please report it\n");
  }
}

// The composed transitions of kModel, in order:
//   P_2_t0_P_1_t0 (go), P_1_t1, P_2_t1, Q_2_t0_Q_1_t0 (here), Q_3_t0
TEST(TranslateProperties, EventsAndTagsBecomeDisjunctionsOfTransitions) {
  PropertyRun r;
  ASSERT_TRUE(r.translate(std::string(kModel) + R"(
property e1 is present Main/event go
property e2 is present Main/3/1/event here
property t1 is present Main/1/tag stop
property t2 is present Main/2/tag start
property t3 is present Main/3/2/tag start
property t4 is present (Main/1/tag stop or Main/2/tag stop)
)")) << r.errors();
  // Both P take go together, which gives one transition for the two, whereas their stop steps use
  // no port and stay separate. That is why Main/event go and Main/2/tag start both become
  // P_2_t0_P_1_t0.
  EXPECT_EQ(r.transitionNames(), "P_2_t0_P_1_t0 P_1_t1 P_2_t1 Q_2_t0_Q_1_t0 Q_3_t0");
  // A tag belongs to one instance: P_2's stop is not P_1's.
  EXPECT_EQ(r.formulas(),
            "\n\n# user formulas"
            "\nop e1 = present P_2_t0_P_1_t0;"
            "\nop e2 = present Q_2_t0_Q_1_t0;"
            "\nop t1 = present P_1_t1;"
            "\nop t2 = present P_2_t0_P_1_t0;"
            "\nop t3 = present Q_3_t0;"
            "\nop t4 = present (P_1_t1 \\/ P_2_t1);\n\n");
}

// t0 (port p, tag go), t1 (port q), t2 (port p, tags go and stop); U's
// transition on p comes first in every name it takes part in.
TEST(TranslateProperties, DisjunctionsFollowTheTransitionOrder) {
  PropertyRun r;
  ASSERT_TRUE(r.translate(R"(
process T [p, q : sync] is
  states s
  from s select p; # go; loop [] q; loop [] p; # go; # stop; loop end
process U [p, q : sync] is
  states s
  from s select p; loop [] q; loop end
component Main is
  port p, q : sync
  par p, q -> T [p, q] || p, q -> U [p, q] end
Main
property ep is present Main/event p
property eq is present Main/event q
property go is present Main/1/tag go
property stop is present Main/1/tag stop
)")) << r.errors();
  // U's step on p pairs with T's t0 and with its t2, so event p covers two transitions. Tag go is
  // on both of them as well, but stop only on t2, which leaves a single name without parentheses.
  EXPECT_EQ(r.transitionNames(), "U_1_t0_T_1_t0 U_1_t0_T_1_t2 U_1_t1_T_1_t1");
  EXPECT_EQ(r.formulas(),
            "\n\n# user formulas"
            "\nop ep = present (U_1_t0_T_1_t0 \\/ U_1_t0_T_1_t2);"
            "\nop eq = present U_1_t1_T_1_t1;"
            "\nop go = present (U_1_t0_T_1_t0 \\/ U_1_t0_T_1_t2);"
            "\nop stop = present U_1_t0_T_1_t2;\n\n");
}

// Each P has its own variables, so the same source expression gives different flat expressions
// under Main/1 and Main/2.
const char* const kValues = R"(
process P [go : sync] is
  states idle, busy
  var x : int := 0, a : array 2 of int := [0, 0], b, c : bool := false
  from idle go; x := x + 1; to busy
  from busy go; a[0] := x; c := not b; to idle
component Main is
  port go : sync
  par go -> P [go] || go -> P [go] end
Main
)";

// Simple predicates stay in the formula and their variables are observed;
// every other value becomes a state observer, one per distinct expression,
// the newest first in the list.
TEST(TranslateProperties, ValueObservables) {
  PropertyRun r;
  ASSERT_TRUE(r.translate(std::string(kValues) + R"(
property v1 is present Main/1/value (a[0] > 1)
property v2 is present Main/1/value (x - 1 > 0)
property v3 is present Main/1/value (x + 1 > 0 and x * 2 > 0)
property v4 is present Main/2/value (x = 3 or b = c or b = (x > 0))
property v5 is present Main/1/value (- x > 0)
property v6 is present Main/1/value (+ x > - 3 and x <> - (+ 3))
property v7 is present Main/2/value (x / 2 > 0 or x % 2 = 1)
property v8 is absent Main/1/value (a[0] > 1)
property v9 is present Main/2/value (not b)
)")) << r.errors();
  // v8 repeats the expression of v1 and reuses Main_w1, so v5 gets w3 and v7 gets w4. In v6 the
  // signed constants fold to ~3, the unary plus disappears and "<>" becomes a negated equality; a
  // minus before a variable, as in v5, needs an observer. In v7 the whole "or" goes into one
  // observer.
  EXPECT_EQ(r.formulas(),
            "\n\n# user formulas"
            "\nop v1 = present Main_w1;"
            "\nop v2 = present Main_w2;"
            "\nop v3 = present (((P_1_vx + 1) gt 0) /\\ ((P_1_vx * 2) gt 0));"
            "\nop v4 = present (((P_2_vx = 3) \\/ (P_2_vb = P_2_vc)) \\/ (P_2_vb = (P_2_vx gt 0)));"
            "\nop v5 = present Main_w3;"
            "\nop v6 = present ((P_1_vx gt ~3) /\\ - (P_1_vx = ~3));"
            "\nop v7 = present Main_w4;"
            "\nop v8 = absent Main_w1;"
            "\nop v9 = present (- P_2_vb);\n\n");
  std::vector<std::string> observers;
  for (const StateObserver& o : r.cells.translation.valueProbes) {
    observers.push_back(o.variable + " " + o.key + " " + r.text(*o.value));
    // Translation only registers the observer; its statement slot exists but is still empty at
    // this point.
    EXPECT_EQ(*o.statement, nullptr);
  }
  EXPECT_EQ(observers, (std::vector<std::string>{"Main_w4 Main (((P_2_vx / 2) > 0) or ((P_2_vx % 2) = 1))",
                                                 "Main_w3 Main (-(P_1_vx) > 0)", "Main_w2 Main ((P_1_vx - 1) > 0)",
                                                 "Main_w1 Main (P_1_va[0] > 1)"}));
  // Only variables read by predicates left in a formula are listed, once each and in the order
  // met: P_1_vx from v3, then x, b and c of P_2 from v4. P_1_va is absent because only Main_w1
  // reads it.
  EXPECT_EQ(r.cells.translation.observedVariables,
            (std::vector<std::string>{"P_1_vx", "P_2_vx", "P_2_vb", "P_2_vc"}));
}

TEST(TranslateProperties, EnterAndLeaveCompareWithSavedCopies) {
  PropertyRun r;
  ASSERT_TRUE(r.translate(std::string(kValues) + R"(
property e1 is present enter Main/1/value (x > 0)
property e2 is present leave (Main/1/value (x > 0) or Main/2/value b)
)")) << r.errors();
  // Entering means the saved copy was false and the value is true now; leaving means the reverse.
  // In e2 the copies are taken of the two values and not of the "or", so x > 0 shares Main_c1 with
  // e1 and only b needs a new copy.
  EXPECT_EQ(r.formulas(),
            "\n\n# user formulas"
            "\nop e1 = present ((- Main_c1) /\\ (P_1_vx gt 0));"
            "\nop e2 = present ((Main_c1 \\/ Main_c2) /\\ (- ((P_1_vx gt 0) \\/ P_2_vb)));\n\n");
  std::vector<std::string> copies;
  for (const InstrumentationEntry& e : r.cells.translation.instrumentation)
    copies.push_back(e.first + " " + e.second + " " + e.key + " " + r.text(*e.condition));
  // Each entry pairs a copy with a second variable of the same number and the condition to be
  // saved, the newest entry first.
  EXPECT_EQ(copies, (std::vector<std::string>{"Main_c2 Main_p2 Main P_2_vb", "Main_c1 Main_p1 Main (P_1_vx > 0)"}));
}

TEST(TranslateProperties, TimedPatternsAreLeftToTheObservers) {
  for (const char* property : {"present Main/1/state busy within [0, 2]", "absent Main/1/state busy lasting 2",
                               "Main/1/state busy precedes Main/2/state busy for 3"}) {
    PropertyRun r;
    ASSERT_TRUE(r.compose(std::string(kValues) + "property t is " + property + "\n")) << r.errors();
    // Flattening accepts timed patterns; the refusal has to come from the translation, which
    // expects them to be replaced by then.
    ASSERT_TRUE(r.flatten()) << r.errors();
    EXPECT_FALSE(r.translate()) << property;
    EXPECT_EQ(r.errors(), "cannot compile: unexpected property in translateProperties, please report it\n");
  }
}

// The checkers' constant false stands for an event no transition makes.
TEST(TranslateProperties, AnEventNoTransitionCarriesNeverFires) {
  PropertyRun r;
  // The port never is declared but no branch of the composition uses it, so no transition can
  // carry its event.
  ASSERT_TRUE(r.translate(R"(
process P [go : sync] is states s from s go; loop
component Main is
  port go, never : sync
  par go -> P [go] || go -> P [go] end
Main
property e is present Main/event never
property f is Main/event never leadsto (Main/event go or Main/event never)
)")) << r.errors();
  // F is kept as an operand of the disjunction; the formula is not simplified.
  EXPECT_EQ(r.formulas(),
            "\n\n# user formulas"
            "\nop e = present F;"
            "\nop f = leadsto F (P_2_t0_P_1_t0 \\/ F);\n\n");
}

struct Predicates : NormNodes {
  NormExpRef x = var("x");
  NormExpRef b = var("b", normBool());
  NormExpRef arr = var("a", makeType(arena, norm::Array{2, normInt()}));
  // Uses arr, so it must be declared after it: members are initialised in the order of their
  // declaration, and after the base that holds the arena.
  NormExpRef at0 = makeExp(arena, norm::Index{arr, num(0), normInt()});
  // t tells at which type the operands are compared: with int they must be simple terms, with bool
  // simple predicates.
  NormExpRef cmp(std::int32_t code, NormExpRef l, NormExpRef r, NormTypeRef t = normInt()) { return bin(code, l, r, t); }
};

TEST(SimplePredicates, TermsAndComparisons) {
  Predicates n;
  auto gt = [&](NormExpRef l, NormExpRef r) { return n.cmp(8, l, r); };
  // One part that is not simple spoils the whole expression, as the call in the last row does. A
  // sign before a constant is accepted, because it can be folded, but a minus before a variable is
  // not.
  struct Case {
    NormExpRef e;
    bool simple;
  } cases[] = {
      {n.b, true},
      {normTrue(), true},
      {n.un(2, n.b, normBool()), true},
      {gt(n.x, n.num(0)), true},
      {gt(n.bin(4, n.x, n.num(1)), n.bin(1, n.x, n.x)), true},
      {gt(n.bin(3, n.x, n.num(1)), n.num(0)), false},  // "-" between terms
      {gt(n.bin(0, n.x, n.num(2)), n.num(0)), false},
      {gt(n.bin(2, n.x, n.num(2)), n.num(0)), false},
      {gt(n.un(0, n.x), n.num(0)), false},  // "-" of a variable
      {gt(n.un(0, n.un(1, n.num(3))), n.x), true},
      {gt(n.un(1, n.x), n.num(0)), true},
      {n.cmp(6, n.b, gt(n.x, n.num(0)), normBool()), true},
      {n.cmp(6, n.b, n.num(1), normBool()), false},  // a boolean "=" compares predicates
      {n.cmp(5, n.x, n.num(1)), true},
      {gt(n.at0, n.num(0)), false},
      {gt(n.arr, n.num(0)), false},  // a structure is not read by name
      {n.bin(11, n.b, gt(n.x, n.num(0)), normBool()), true},
      {n.bin(12, n.b, gt(n.call("f", {}), n.num(0)), normBool()), false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSimplePredicate(*c.e), c.simple) << n.text(c.e);
}

TEST(SplitComposedName, PartsAreLocalTransitionNames) {
  // The names contain underscores of their own, even doubled or leading ones, so a composed name
  // cannot be cut at every "_"; only membership in this set tells where a part ends.
  const std::unordered_set<std::string> locals{"P_1_t0", "P_1_t0__1", "my__p_2_t3", "__obs_1_t1", "Q_1_t0"};
  struct Case {
    const char* name;
    std::vector<std::string> parts;
  } cases[] = {
      {"P_1_t0", {"P_1_t0"}},
      {"P_1_t0__1_my__p_2_t3", {"P_1_t0__1", "my__p_2_t3"}},
      {"P_1_t0___obs_1_t1", {"P_1_t0", "__obs_1_t1"}},
      {"Q_1_t0_P_1_t0_my__p_2_t3", {"Q_1_t0", "P_1_t0", "my__p_2_t3"}},
      {"P_1_t0_", {}},
      {"P_1_t0_R_1_t0", {}},
      {"", {}},
  };
  // The limit 10 equals the length of the longest names in locals. In P_1_t0__1_my__p_2_t3,
  // stopping at P_1_t0 would leave _1_my__p_2_t3, which starts with no known name, so P_1_t0__1
  // has to be taken. The split is all or nothing: a trailing separator or an unknown part gives an
  // empty list, even when the first part is known.
  for (const Case& c : cases) EXPECT_EQ(splitComposedName(c.name, locals, 10), c.parts) << c.name;
}

}  // namespace
}  // namespace velc
