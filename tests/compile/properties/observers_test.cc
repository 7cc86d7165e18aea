/*
 * Checks how timed patterns in properties are replaced by generated observer declarations and
 * references to them. The first tests call roundedLength, probeRoots and makeObservers on
 * hand-built values and formulas. The later ones start from source text, pass the formula of each
 * checked property through makeObservers, convert the enlarged program and unfold or print the
 * result. In both, a declaration list and a counter are handed from call to call, so generated
 * declarations pile up in order and their numbers go on rising.
 */
#include "compile/properties/observers.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../unfold_test_util.h"
#include "compile/properties/observers_time.h"
#include "print/source_printer.h"

namespace velc {
namespace {

// ---- Time values.

struct LengthCase {
  double lo, hi, expected;
};

TEST(ObserverTime, LengthIsRoundedToTwelveDigits) {
  // Twelve counts significant digits, not decimals: 1234567.123456789 keeps seven digits before
  // the point and five after it, and 3e-20 - 1e-20 stays 2e-20 where twelve decimals would give 0.
  const LengthCase cases[] = {
      {0.1, 0.3, 0.2},  // 0.19999999999999998 unrounded
      {0.1, 0.7, 0.6},
      {2, 5, 3},
      {0, 0, 0},
      {0, 1234567.123456789, 1234567.12346},
      {1e-20, 3e-20, 2e-20},
  };
  for (const LengthCase& c : cases) {
    std::optional<double> d = roundedLength(c.lo, c.hi);
    ASSERT_TRUE(d) << c.lo << " " << c.hi;
    // Compared exactly, without a tolerance, since the rounded value must be the same double as
    // the literal.
    EXPECT_EQ(*d, c.expected) << c.lo << " " << c.hi;
  }
}

// ---- Hand-built formulas: roots, refusals the grammar cannot write, the
// counter.

struct Formulas {
  std::ostringstream err, out;
  StreamCells streams{&err, &out};
  PhaseContext phase{&streams};
  Arena arena;
  ObserverCounter counter;
  // Receives the generated declarations; it is shared by all rewrites of one fixture, so a second
  // call appends to what the first one left.
  DeclList collector;

  // The path always has the single index 1, so probes differ by their root and state name.
  Probe* state(const std::string& root, const std::string& s = "s") {
    return arena.make<Probe>(Probe{StateProbe{AccessPath{{1}, root}, s}});
  }
  template <class T>
  Probe* probe(T node) {
    return arena.make<Probe>(Probe{std::move(node)});
  }
  template <class T>
  Property* property(T node) {
    return arena.make<Property>(Property{std::move(node)});
  }
  static TimeInterval closed(double lo, double hi) { return TimeInterval{TimeBound{Closed{lo}}, TimeBound{Closed{hi}}}; }

  Property* rewrite(Property* f, bool obsDebug = false) {
    return makeObservers(f, collector, phase, counter, obsDebug, arena);
  }
  // The message a refused formula writes; the run must stop.
  std::string refusal(Property* f, bool obsDebug = false) {
    // err is never cleared, so the returned text is the message alone only on a fixture that has
    // not failed before.
    EXPECT_THROW(rewrite(f, obsDebug), Bye);
    return err.str();
  }
  std::string names() const {
    std::string out;
    for (const Decl* d : collector) {
      std::string name = std::visit(
          [](const auto& n) -> std::string {
            // A main declaration is recognised at compile time by its mainName member; the other
            // kinds must have a name member or this does not compile. A default MainDecl has an
            // empty name and prints as "main " alone.
            if constexpr (requires { n.mainName; }) return "main " + n.mainName.name;
            else return n.name.name;
          },
          d->node);
      out += name + "\n";
    }
    return out;
  }
};

TEST(ProbeRoots, LatestMetFirstEachOnce) {
  Formulas f;
  // (A and not B) or (enter C => (A)) with leave around B: leaves A, B, C, A.
  Probe* left = f.probe(AndProbe{f.state("A"), f.probe(NotProbe{f.probe(LeaveProbe{f.state("B")})})});
  // Here A is met a second time, after C. With the latest first the leaves read A, C, B, A, and
  // keeping the first copy of each gives A, C, B.
  Probe* right = f.probe(ImpliesProbe{f.probe(EnterProbe{f.state("C")}), f.probe(ParenProbe{f.state("A")})});
  Probe* p = f.probe(OrProbe{left, right});
  EXPECT_EQ(probeRoots({}, p, f.phase), (std::vector<std::string>{"A", "C", "B"}));
  // Names given come after the new ones, repeats dropped.
  EXPECT_EQ(probeRoots({"C", "X", "X"}, p, f.phase), (std::vector<std::string>{"A", "C", "B", "X"}));
  // Events, tags and values count as leaves just like states. The value probe has a null
  // expression, so this check relies on probeRoots not looking into it.
  Probe* atoms = f.probe(OrProbe{f.probe(EventProbe{AccessPath{{}, "E"}, "a"}),
                                 f.probe(AndProbe{f.probe(TagProbe{AccessPath{{2}, "T"}, "t"}),
                                                  f.probe(ValueProbe{AccessPath{{}, "V"}, nullptr})})});
  EXPECT_EQ(probeRoots({}, atoms, f.phase), (std::vector<std::string>{"V", "T", "E"}));
}

TEST(ProbeRoots, UnresolvedProbeIsAnImpossibleCase) {
  Formulas f;
  // The unresolved node sits below an "or", next to a valid state, so the walk has to reach it;
  // the JuxtProbe further down is tried at the top instead.
  Probe* raw = f.probe(OrProbe{f.state("A"), f.probe(ThatProbe{"state", AccessPath{{}, "A"}, nullptr})});
  EXPECT_THROW(probeRoots({}, raw, f.phase), Bye);
  EXPECT_EQ(f.err.str(), "unexpected failure (unexpected ThatProbe in convProbe), please report it\n");
  // A second fixture gives an empty err, so the new message can be compared whole.
  Formulas g;
  EXPECT_THROW(probeRoots({}, g.probe(JuxtProbe{"enter", g.state("A")}), g.phase), Bye);
  EXPECT_EQ(g.err.str(), "unexpected failure (unexpected JuxtProbe in convProbe), please report it\n");
}

TEST(MakeObservers, RefusalsNoSourceCanWrite) {
  TimeBound open{Open{3}};
  struct Refusal {
    const char* expected;
    // Takes the fixture as an argument so that the nodes are made in the arena of the loop's own
    // Formulas.
    std::function<Property*(Formulas&)> formula;
  };
  // The first two are refused for their open bound. The last two have closed intervals and are
  // refused for the pattern itself.
  const Refusal cases[] = {
      {"cannot compile: unsupported time bound in present .. lasting ..., sorry\n",
       [&](Formulas& f) { return f.property(PresentLastingPattern{f.state("A"), open}); }},
      {"cannot compile: unsupported time bound in absent .. before ... for ..., sorry\n",
       [&](Formulas& f) { return f.property(AbsentBeforePattern{f.state("A"), f.state("B"), open}); }},
      {"cannot compile: unsupported timed pattern yet (always ... between ... within ...), sorry\n",
       [](Formulas& f) {
         return f.property(AlwaysBetweenPattern{f.state("A"), f.state("B"), f.state("C"), Formulas::closed(1, 2)});
       }},
      {"cannot compile: unsupported timed pattern yet (always ... until ... within ...), sorry\n",
       [](Formulas& f) {
         return f.property(AlwaysUntilPattern{f.state("A"), f.state("B"), f.state("C"), Formulas::closed(1, 2)});
       }},
  };
  for (const Refusal& c : cases) {
    Formulas f;
    EXPECT_EQ(f.refusal(c.formula(f)), c.expected);
    // A refusal must leave no trace: no number is used up and no declaration is collected.
    EXPECT_EQ(f.counter.value, 0);
    EXPECT_TRUE(f.collector.empty());
  }
}

TEST(MakeObservers, NumberingGoesOnAndTheCollectorKeepsItsContents) {
  Formulas f;
  // The next observer gets 42 and the one after it 43; the left operand of the "or" is numbered
  // first.
  f.counter.value = 41;
  const Decl* earlier = f.arena.make<Decl>(Decl{MainDecl{}});
  f.collector.push_back(earlier);
  Property* p = f.property(PresentPattern{f.state("A"), Formulas::closed(1, 2)});
  Property* q = f.property(AbsentBeforePattern{f.state("A"), f.state("B"), TimeBound{Closed{4}}});
  Property* result = f.rewrite(f.property(OrProperty{p, q}));
  EXPECT_EQ(f.counter.value, 43);
  ASSERT_FALSE(f.collector.empty());
  EXPECT_EQ(f.collector.front(), earlier);
  // The leading "main " is the earlier declaration with its empty name. Each group then ends with
  // the property that the rewritten formula refers to, after the declarations that property
  // depends on.
  EXPECT_EQ(f.names(), "main \n"
                       "_presentWithin_42\n_PresentWithin_42\nmain _PresentWithin_42\n_present_within_42\n"
                       "_absentBefore1_43\n_absentBefore2_43\n_AbsentBefore_43\nmain _AbsentBefore_43\n"
                       "_absent_before_43\n");
  // The "or" itself survives; only its two timed operands turn into references.
  const auto* o = std::get_if<OrProperty>(&result->node);
  ASSERT_NE(o, nullptr);
  const auto* left = std::get_if<PropertyRef>(&o->left->node);
  const auto* right = std::get_if<PropertyRef>(&o->right->node);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->name, "_present_within_42");
  EXPECT_EQ(right->name, "_absent_before_43");
  // A generated reference has no place in the source, which the position (-1, -1) records.
  EXPECT_EQ(left->position, (Location{-1, -1}));
}

TEST(MakeObservers, CounterOverflowIsAnInternalFailure) {
  Formulas f;
  // The largest number is already taken, so one more would overflow; the rewrite must stop before
  // it collects anything.
  f.counter.value = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(f.refusal(f.property(PresentPattern{f.state("A"), Formulas::closed(1, 2)})),
            "unexpected failure (observers), please report it\n");
  EXPECT_TRUE(f.collector.empty());
}

TEST(MakeObservers, UntimedFormulasComeBackUnchanged) {
  Formulas f;
  // The pattern is timed, yet under "ltl" it is left alone.
  Property* timedInLtl = f.property(LtlProperty{f.property(PresentPattern{f.state("A"), Formulas::closed(1, 2)})});
  Property* untimed = f.property(NotProperty{f.property(
      AndProperty{f.property(PresentPattern{f.state("A"), std::nullopt}),
                  f.property(ParenProperty{f.property(AbsentBeforePattern{f.state("A"), f.state("B"), std::nullopt})})})});
  // The comparison is between pointers: the very same node must come back, not an equal copy, even
  // with obsDebug on.
  for (Property* p : {timedInLtl, untimed, f.property(DeadlockFreeProperty{})})
    EXPECT_EQ(f.rewrite(p, true), p);
  EXPECT_EQ(f.counter.value, 0);
  EXPECT_TRUE(f.collector.empty());
}

// ---- The observers of checked programs go through the conversion and the
// unfolding like the user's own declarations.

constexpr const char* kModel =
    "process P [a : sync] is states s, t from s a; to t from t to s\n"
    "component Sys is port a : sync par P [a] end\n"
    "Sys\n";

struct ObservedRun : UnfoldRun {
  // Belongs to one run, so the first observer of every new run is numbered 1, as the names
  // expected below assume.
  ObserverCounter counter;

  // Checks the source, replaces each property as the observer step does,
  // and converts the result with properties on.
  bool expandAndConvert(const std::string& source) {
    if (!check(source)) return false;
    DeclList expanded;
    try {
      for (const Decl* d : checked) {
        const auto* p = d->as<PropertyDecl>();
        if (!p) {
          expanded.push_back(d);
          continue;
        }
        // expanded is also the collector, so the generated declarations land in it before the
        // property that refers to them is appended.
        Property* formula = makeObservers(p->formula, expanded, phase, counter, false, arena);
        expanded.push_back(arena.make<Decl>(Decl{PropertyDecl{p->position, p->name, formula}}));
      }
      options.properties = 1;
      program = convertProgram(expanded, cx);
    } catch (const Bye&) {
      stopped = true;
    }
    // stopped is not reset here, so a run should be used for one source only.
    return !stopped;
  }

  NormDeclRef unfoldMain(const std::string& main) {
    try {
      // Looks the component up in the converted program, so expandAndConvert must have succeeded
      // first. A stop during unfolding gives null, which the callers test.
      return unfoldProgram(decl(main), program.allDeclarations, cells, arena, phase);
    } catch (const Bye&) {
      stopped = true;
      return nullptr;
    }
  }
};

struct TemplateCase {
  const char* pattern;
  const char* component;
};

// Each template converts, and its component unfolds with the processes'
// reference parameters bound to its variables.
TEST(ObserverConversion, EveryTemplateConvertsAndUnfolds) {
  const TemplateCase cases[] = {
      {"present Sys/1/state s within [2, 5]", "_PresentWithin_1"},
      {"present Sys/1/state s lasting 4", "_PresentLasting_1"},
      {"present Sys/1/state s after Sys/1/state t within [1, 3]", "_PresentAfter_1"},
      {"present Sys/1/state s before Sys/event a within [1, 3]", "_PresentBefore_1"},
      {"absent Sys/1/state s within [0.1, 0.3]", "_AbsentWithin_1"},
      {"absent Sys/1/state s after Sys/1/state t within [2, 5]", "_AbsentAfter_1"},
      {"absent Sys/1/state s before Sys/1/state t for 4", "_AbsentBefore_1"},
      {"Sys/1/state s leadsto Sys/1/state t within [2, 5]", "_LeadstoWithin_1"},
      {"Sys/1/state s leadsto Sys/1/state t before Sys/event a within [1, 3]", "_LeadstoBefore_1"},
      {"Sys/1/state s leadsto Sys/1/state t after Sys/event a within [1, 3]", "_LeadstoAfter_1"},
  };
  for (const TemplateCase& c : cases) {
    // A new run per case restarts the numbering at 1 and keeps one case's errors out of the next.
    ObservedRun run;
    ASSERT_TRUE(run.expandAndConvert(std::string(kModel) + "property p is " + c.pattern + "\n"))
        << c.pattern << "\n" << run.errors();
    EXPECT_TRUE(run.unfoldMain(c.component)) << c.pattern << "\n" << run.errors();
  }
}

// The conversion reads the annotations the checks would have written: the
// types of flags, "not" and "&" arguments, and the time values of waits.
TEST(ObserverConversion, ReadsTheAnnotationsOfTheChecks) {
  ObservedRun run;
  ASSERT_TRUE(run.expandAndConvert(std::string(kModel) +
                                   "property p is present Sys/1/state s before Sys/1/state t within [1, 3]\n"))
      << run.errors();
  // With detail 1 the printed text shows the types, as in flag::bool, so a missing annotation
  // becomes visible.
  run.options.detail = 1;
  std::string text = run.printed();
  // The bounds [1, 3] show up as a wait of exactly 1 and an open one beyond 3 - 1 = 2. Both
  // argument orders of flag and foundE2 are looked for, so two separate instantiations must be
  // present.
  for (const char* piece : {"on not::bool(foundE2::bool)", "flag::bool := true", "on flag::bool", "in [1,1]",
                            "in ]2,...[", "(&flag::bool,&foundE2::bool)", "(&foundE2::bool,&flag::bool)",
                            "var flag: bool := false, foundE2: bool := false",
                            "<> [value foundE2::bool] => [] not [state error]"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
}

}  // namespace
}  // namespace velc
