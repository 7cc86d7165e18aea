/*
 * Checks the text of property formulas and of the observables inside them, first for parsed source
 * and then for trees built by hand. Parsed formulas keep the source's parentheses in the tree, so
 * they mostly show that nothing is lost or added. Hand-built ones carry the grouping in their
 * structure alone, and the printer must work out the pairs. Formulas and observables go through
 * separate print functions, which the fixture hides behind one overloaded helper. Its options
 * select the form, including the listing form chosen by expand.
 */
#include "print/property_printer.h"

#include <gtest/gtest.h>

#include <string>

#include "../syntax/tree_test_util.h"
#include "print_streams.h"
#include "syntax/tree/exp.h"

namespace velc {
namespace {

// Wraps the formula in a property declaration, parses it and prints it in the bare form. The names
// in it need no declarations, since only the parse has to succeed. If it fails, the failure is
// recorded and "" returned, so the caller's comparison fails too and the remaining rows still run.
std::string printParsed(const std::string& formula) {
  TreeRun run;
  if (!run.parse("property x is " + formula)) {
    ADD_FAILURE() << formula << ": " << run.errors();
    return "";
  }
  run.options.check = 1;
  return propertyText(*run.decl<PropertyDecl>(0).formula, run.ctx.phase, &run.options);
}

// Two things differ from the source: the blank after the comma of a time interval is dropped, and
// repeated parentheses collapse into one pair. In "present (((c/state p) and c/state q))" the two
// outer pairs become one, while the inner pair around the first observable stays.
TEST(PropertyPrinter, ParsedFormulasPrintAsWritten) {
  const std::pair<const char*, const char*> cases[] = {
      {"a or b and c", "a or b and c"},
      {"(a or b) and c", "(a or b) and c"},
      {"a => (b => c)", "a => (b => c)"},
      {"not (deadlockfree)", "not (deadlockfree)"},
      {"(present c/state p) or c/state q leadsto c/state r",
       "(present c/state p) or c/state q leadsto c/state r"},
      {"ltl (a and b) until c", "ltl (a and b) until c"},
      {"ltl a until b or c and d => e", "ltl a until b or c and d => e"},
      {"ltl (a) => ltl b", "ltl (a) => ltl b"},
      {"ltl [] (c/state p => <> c/event go)",
       "ltl [] (c/state p => <> c/event go)"},
      {"present ((c/state p))", "present (c/state p)"},
      {"present (((c/state p) and c/state q))",
       "present ((c/state p) and c/state q)"},
      {"present c/2/1/value (x + 1 > y) within ]1.5, 2.5]",
       "present c/2/1/value (x + 1 > y) within ]1.5,2.5]"},
      {"always c/state p lasting 4", "always c/state p lasting 4"},
      {"c/state p precedes c/state q after c/state r until c/state s for 2",
       "c/state p precedes c/state q after c/state r until c/state s for 2"},
      {"c/state p leadsto c/state q between c/state r and c/state s"
       " within [0, 5]",
       "c/state p leadsto c/state q between c/state r and c/state s"
       " within [0,5]"},
      {"infinitelyoften W c/state p", "infinitelyoften W c/state p"},
      {"present enter leave c/state s", "present enter leave c/state s"},
  };
  for (const auto& [source, expected] : cases)
    EXPECT_EQ(printParsed(source), expected) << source;
}

// Formulas and probes as the checks build them, without the source's
// parentheses.
class ResolvedProperty : public ::testing::Test, protected PrintStreams {
 protected:
  Arena arena;
  Options options;
  // Wraps one concrete formula node in the general Property type and places it in the arena. Nodes
  // refer to each other by pointer, so one sub-tree can be used in many formulas, as a, b and c
  // are below.
  template <class T>
  Property* prop(T node) { return arena.make<Property>(Property{std::move(node)}); }
  template <class T>
  Probe* probe(T node) { return arena.make<Probe>(Probe{std::move(node)}); }
  Property* ref(const char* n) { return prop(PropertyRef{{}, n}); }
  // The path holds the numbers that print between the name and the kind: {1, 2} gives "C/1/2/state
  // s", and the empty default gives "C/state s".
  Probe* state(const char* s, std::vector<std::int32_t> path = {}) {
    return probe(StateProbe{AccessPath{std::move(path), "C"}, s});
  }
  // The pointer type picks the overload, so the same loop works for a table of formulas and a
  // table of observables.
  std::string text(const Property* p) { return propertyText(*p, phase, &options); }
  std::string text(const Probe* p) { return observableText(*p, phase, &options); }
};

// A compound or negative condition of a value probe is enclosed, a plain name is not, and an
// explicit paren node yields exactly one pair. Or inside Or on the right is enclosed although the
// meaning would be the same, because the text has to show the grouping of the tree. And to the
// right of an implication stays bare, as it binds tighter.
TEST_F(ResolvedProperty, ObservablesGetTheParenthesesTheyNeed) {
  Exp* cond = makeBinopExp(arena, Binop::Gt, makeIdentExp(arena, "x"),
                           makeIntExp(arena, 1));
  const std::pair<Probe*, const char*> cases[] = {
      {state("s", {1, 2}), "C/1/2/state s"},
      {probe(EventProbe{AccessPath{{}, "C"}, "go"}), "C/event go"},
      {probe(TagProbe{AccessPath{{3}, "C"}, "t"}), "C/3/tag t"},
      {probe(ValueProbe{AccessPath{{}, "C"}, cond}), "C/value (x > 1)"},
      {probe(ValueProbe{AccessPath{{}, "C"}, makeIdentExp(arena, "b")}),
       "C/value b"},
      {probe(ValueProbe{AccessPath{{}, "C"}, makeIntExp(arena, -1)}),
       "C/value (-1)"},
      {probe(ValueProbe{AccessPath{{}, "C"},
                        makeParenExp(arena, makeIdentExp(arena, "b"))}),
       "C/value (b)"},
      {probe(EnterProbe{state("s")}), "enter C/state s"},
      {probe(LeaveProbe{probe(OrProbe{state("p"), state("q")})}),
       "leave (C/state p or C/state q)"},
      {probe(NotProbe{probe(NotProbe{state("p")})}), "not not C/state p"},
      {probe(AndProbe{probe(OrProbe{state("p"), state("q")}), state("r")}),
       "(C/state p or C/state q) and C/state r"},
      {probe(OrProbe{state("p"), probe(OrProbe{state("q"), state("r")})}),
       "C/state p or (C/state q or C/state r)"},
      {probe(ImpliesProbe{state("p"), probe(AndProbe{state("q"), state("r")})}),
       "C/state p => C/state q and C/state r"},
  };
  for (const auto& [p, expected] : cases) EXPECT_EQ(text(p), expected);

  // A value probe's condition stays in parentheses in a parse-only run too,
  // without doubling them.
  options.check = 0;
  // The condition is the same node as in the table, but in this form a binary expression brings
  // its own pair, so adding the probe's pair as well would give "((x > 1))".
  EXPECT_EQ(text(probe(ValueProbe{AccessPath{{}, "C"}, cond})),
            "C/value (x > 1)");
}

// A pattern may stand bare to the left of "and", as in "present C/state p and a", so a compound
// observable inside the pattern must be enclosed to read differently: "present (C/state p and
// C/state q)". Under "not", patterns and deadlockfree are enclosed, but a name or another "not" is
// not.
TEST_F(ResolvedProperty, FormulasGetTheParenthesesTheyNeed) {
  Property* a = ref("a");
  Property* b = ref("b");
  Property* c = ref("c");
  // Until groups to the right and its right operand reaches as far as it can: until(a, until(b,
  // c)) needs no pair, until(until(a, b), c) does, and "a until b or c" has the whole disjunction
  // on the right.
  auto until = [&](Property* l, Property* r) { return prop(UntilProperty{l, r}); };
  // And(ltl(a), b) prints as "ltl a and b", so a conjunction inside ltl has to be enclosed. An ltl
  // that ends in until would swallow what follows, hence "(ltl a until b) and c"; at the very end
  // it stays bare, but "c and (ltl a until b) or a" needs the pair again because "or a" comes
  // after it.
  auto ltl = [&](Property* f) { return prop(LtlProperty{f}); };
  Probe* both = probe(AndProbe{state("p"), state("q")});
  const std::pair<Property*, const char*> cases[] = {
      {prop(AndProperty{prop(OrProperty{a, b}), c}), "(a or b) and c"},
      {prop(ImpliesProperty{a, prop(ImpliesProperty{b, c})}), "a => (b => c)"},
      {prop(NotProperty{prop(DeadlockFreeProperty{})}), "not (deadlockfree)"},
      {prop(NotProperty{prop(NotProperty{a})}), "not not a"},
      {prop(PresentPattern{both, std::nullopt}),
       "present (C/state p and C/state q)"},
      {prop(NotProperty{prop(LiveProperty{state("p")})}),
       "not (live C/state p)"},
      {prop(AndProperty{prop(PresentPattern{state("p"), std::nullopt}), a}),
       "present C/state p and a"},
      {ltl(prop(AndProperty{a, b})), "ltl (a and b)"},
      {ltl(prop(GloballyProperty{prop(AndProperty{a, b})})),
       "ltl [] (a and b)"},
      {ltl(until(prop(AndProperty{a, b}), c)), "ltl (a and b) until c"},
      {ltl(until(a, prop(OrProperty{b, c}))), "ltl a until b or c"},
      {ltl(until(a, until(b, c))), "ltl a until b until c"},
      {ltl(until(until(a, b), c)), "ltl (a until b) until c"},
      {ltl(prop(ProbeProperty{both})), "ltl (C/state p and C/state q)"},
      {prop(AndProperty{ltl(until(a, b)), c}), "(ltl a until b) and c"},
      {prop(AndProperty{c, ltl(until(a, b))}), "c and ltl a until b"},
      {prop(OrProperty{prop(AndProperty{c, ltl(until(a, b))}), a}),
       "c and (ltl a until b) or a"},
      {prop(AndProperty{ltl(a), b}), "ltl a and b"},
      {prop(AndProperty{prop(OrProperty{ltl(a), b}), c}),
       "(ltl a or b) and c"},
      {prop(AlwaysLastingPattern{state("p"), Duration{Open{2}}}),
       "always C/state p?"},
      {prop(PrecedesPattern{state("p"), state("q"), Duration{Open{2}}}),
       "C/state p precedes C/state q for ?"},
  };
  // The last two rows hold an open duration, which prints as "?"; its number 2 never appears in
  // the text.
  for (const auto& [p, expected] : cases) EXPECT_EQ(text(p), expected);
}

// "-e" writes the observers' verdicts as the templates do: an "ltl"
// formula that is the whole property runs to its end. Elsewhere the
// parentheses keep the grouping, and the plain printer keeps them always.
TEST_F(ResolvedProperty, TheObserverListingWritesVerdictsAsTheTemplates) {
  Property* a = ref("a");
  Property* b = ref("b");
  Property* c = ref("c");
  auto ltl = [&](Property* f) { return prop(LtlProperty{f}); };
  // Printed twice, before and after expand is set, so that the two forms are compared on one tree.
  Property* verdict = ltl(prop(ImpliesProperty{prop(EventuallyProperty{a}),
                                               prop(GloballyProperty{prop(NotProperty{b})})}));
  EXPECT_EQ(text(verdict), "ltl (<> a => [] not b)");
  options.expand = 1;
  // The pair disappears only where ltl is the root. Below And, or inside an explicit paren node as
  // in "(ltl (a or b))", it returns. Pairs needed further inside are untouched: "<> (a and b)"
  // keeps its own.
  const std::pair<Property*, const char*> cases[] = {
      {verdict, "ltl <> a => [] not b"},
      {ltl(prop(NotProperty{prop(EventuallyProperty{prop(AndProperty{a, b})})})), "ltl not <> (a and b)"},
      {ltl(prop(OrProperty{a, prop(AndProperty{b, c})})), "ltl a or b and c"},
      {prop(AndProperty{c, ltl(prop(AndProperty{a, b}))}), "c and ltl (a and b)"},
      {prop(AndProperty{ltl(prop(ImpliesProperty{a, b})), c}), "ltl (a => b) and c"},
      {prop(ParenProperty{ltl(prop(OrProperty{a, b}))}), "(ltl (a or b))"},
  };
  for (const auto& [p, expected] : cases) EXPECT_EQ(text(p), expected);
}

// Long connective chains print from a work list.
TEST_F(ResolvedProperty, LongChainsPrintWithoutRecursion) {
  // Gives 200000 terms and 199999 connectives. Both trees grow in their left operand, which needs
  // no parentheses, so the expected text is flat; growing them on the right would call for a pair
  // at each level.
  const int n = 200000;
  Property* f = ref("a");
  Probe* p = state("s");
  for (int i = 1; i < n; ++i) {
    f = prop(OrProperty{f, ref("a")});
    p = probe(AndProbe{p, state("s")});
  }
  // Built by appending, independently of the trees, with the same loop bounds so that the number
  // of terms agrees.
  std::string formula = "a", observable = "C/state s";
  for (int i = 1; i < n; ++i) {
    formula += " or a";
    observable += " and C/state s";
  }
  EXPECT_EQ(text(f), formula);
  EXPECT_EQ(text(p), observable);
}

}  // namespace
}  // namespace velc
