/*
 * Checks single pieces of the conversion to normal form: the control-state variable, decimal
 * scaling of time bounds, sections, splitting into alternatives, intervals and variable uses. Most
 * tests send a source through ConvertRun and then read its program, digits or errors; others build
 * normal-form statements by hand in the run's context or an arena. The last test calls the steps
 * itself, because the conversion can record ranges only from locations the JSON step has already
 * filled in.
 */
#include <gtest/gtest.h>

#include "../convert_test_util.h"
#include "compile/convert/alternatives.h"
#include "compile/convert/interval_table.h"
#include "compile/convert/json_data_step.h"
#include "compile/convert/var_uses.h"
#include "syntax/tree/transition.h"

namespace velc {
namespace {

// Searches the declarations of each entry in order and returns the first process of that name, or
// null; the entry's own main declaration is not looked at.
const norm::ProcessDef* process(const ConvertRun& run, const std::string& name) {
  for (const ComposeEntry& e : run.program.entries)
    for (NormDeclRef d : e.declarations)
      if (const auto* p = d->as<norm::ProcessDef>(); p && p->name == name) return p;
  return nullptr;
}

// States count from 0 in declaration order, so b is 1 and c is 2. The first transition leaves b,
// which makes 1 the start value, and its jump to c follows an assignment of 2.
TEST(ControlState, StartsAtTheIndexOfTheInitialState) {
  ConvertRun run;
  ASSERT_TRUE(run.convert(R"(process P is
  states a, b, c
  from b to c
  from c to a
  from a to b
P
)", true)) << run.errors();
  const auto* p = process(run, "P");
  ASSERT_TRUE(p);
  ASSERT_FALSE(p->vars.empty());
  EXPECT_EQ(p->vars.front().name, "states");
  EXPECT_EQ(p->vars.front().value->as<norm::IntConst>()->value, 1);  // b
  std::ostringstream text;
  NormPrintContext pc{&text, 0, 0, PhaseContext{&run.streams}};
  print_Statement(pc, *p->transitions.front().action, -1);
  EXPECT_EQ(text.str(), "states := 2; null; to c");
}

// P declares no variables, so an empty list shows that no control-state variable was added.
TEST(ControlState, AbsentWithoutPropertiesOrObs) {
  ConvertRun run;
  ASSERT_TRUE(run.convert("process P is states a from a to a\nP\n", false));
  EXPECT_TRUE(process(run, "P")->vars.empty());
}

// 0.25 needs two decimals, 1.5 one and 2 none, so the run keeps 2. In the second source only the
// property has bounds, and its 0.125 gives 3.
TEST(TimeDigits, LargestDecimalPlacesOfEveryBound) {
  ConvertRun run;
  ASSERT_TRUE(run.convert(R"(process P is
  states a, b
  from a wait [1.5, 2]; to b
  from b wait [0, 0.25]; to a
P
property p is absent P/state a lasting 2
)", true)) << run.errors();
  EXPECT_EQ(run.digits.value, 2);
  ConvertRun timed;
  ASSERT_TRUE(timed.convert(R"(process P is
  states a
  from a to a
P
property p is present P/state a within [0, 0.125]
)", true)) << timed.errors();
  EXPECT_EQ(timed.digits.value, 3);
}

TEST(TimeScale, RoundsToTheNearestIntegerAndRefusesOverflow) {
  EXPECT_EQ(decimalPlaces(0.29), 2);
  EXPECT_EQ(decimalPlaces(3.0), 0);
  // 0.29 * 100 falls just below 29 in binary floating point; truncating would give 28.
  EXPECT_EQ(scaledBound(0.29, 2), 29);
  EXPECT_EQ(scaledBound(1.005, 0), 1);
  // 3e9 exceeds 2147483647, the largest signed 32-bit integer. scaledBound reports this with an
  // empty result, while scaleBound below prints a message and throws, there for 2.5e7 * 1000.
  EXPECT_FALSE(scaledBound(3e9, 0).has_value());
  std::ostringstream err, out;
  StreamCells streams{&err, &out};
  EXPECT_THROW(scaleBound(2.5e7, 3, PhaseContext{&streams}), Bye);
  EXPECT_EQ(err.str(), "emit error: interval bound too large\n");
}

TEST(Sections, ProcessMainsGetWrappersAndPriorityNamesFollowThem) {
  ConvertRun run;
  ASSERT_TRUE(run.convert(R"(process A is states s from s to s
A
process B is states s from s to s
B > A
property p is A/state s leadsto B/state s
)", true)) << run.errors();
  ASSERT_EQ(run.program.entries.size(), 3u);
  EXPECT_EQ(run.program.entries[0].sectionKey, "_main0");
  EXPECT_EQ(run.program.entries[1].sectionKey, "_main1");
  EXPECT_EQ(run.program.entries[2].sectionKey, kPropertiesKey);
  const auto* main1 = run.program.entries[1].declaration->as<norm::MainDef>();
  ASSERT_TRUE(main1);
  // The source says B > A, but A's section now goes by its wrapper, so the priority has to name
  // _main0. The state paths of the property are renamed the same way.
  EXPECT_EQ(main1->above, std::vector<std::string>{"_main0"});
  const auto* prop = run.program.entries[2].declarations.front()->as<norm::PropertyDef>();
  ASSERT_TRUE(prop);
  const auto* leadsto = prop->formula->as<norm::LeadstoGlobal>();
  ASSERT_TRUE(leadsto);
  EXPECT_EQ(leadsto->p->as<norm::ObsState>()->path.root, "_main0");
  EXPECT_EQ(leadsto->q->as<norm::ObsState>()->path.root, "_main1");
}

TEST(Sections, PropertyAfterTheLastMainIsKept) {
  ConvertRun run;
  ASSERT_TRUE(run.convert("process A is states s from s to s\nA\nproperty p is deadlockfree\n", true))
      << run.errors();
  EXPECT_EQ(run.errors(), "");  // held back before the mainless tail is dropped
  ASSERT_EQ(run.program.entries.size(), 2u);
  EXPECT_EQ(run.program.entries[1].declarations.size(), 1u);
}

TEST(Alternatives, SequenceOfSelectsNamesTheProduct) {
  ConvertRun run;
  ASSERT_TRUE(run.convert(R"(process P is
  states s
  var x : int
  from s x := 1; select x := 2 [] x := 3 end; x := 4; to s
P
)")) << run.errors();
  // Starts from fresh per-process state, so that nothing left from converting P reaches the split
  // below.
  run.cx.process = ProcessConversion{};
  // Rebuild the alternatives of the converted statement shape by hand:
  // a; select b [] c end; d.
  auto stm = [&](int v) {
    // Assign takes the value first and the target second.
    return run.cx.stm(norm::Assign{run.cx.exp(norm::IntConst{v, normInt()}),
                                   run.cx.exp(norm::Var{"x", normInt()})});
  };
  // The outer list holds the groups separated by "unless"; one group with two statements is a
  // plain choice.
  NormStmRef sel = run.cx.stm(norm::Select{{NormStmList{stm(2), stm(3)}}});
  NormStmRef body = run.cx.stm(norm::Seq{stm(1), run.cx.stm(norm::Seq{sel, stm(4)})});
  std::vector<Alternative> alts = splitAlternatives(body, run.cx);
  ASSERT_EQ(alts.size(), 2u);
  // Simple statements are numbered in the order met, and a name joins the numbers along one path.
  // The statement after the select keeps number 4 in both alternatives.
  EXPECT_EQ(alts[0].name, "1_2_4");
  EXPECT_EQ(alts[1].name, "1_3_4");
}

TEST(Alternatives, UnlessGroupHasPriorityOverEarlierGroups) {
  ConvertRun run;
  auto tag = [&](const char* t) { return run.cx.stm(norm::Tag{t}); };
  NormStmRef sel = run.cx.stm(norm::Select{{NormStmList{tag("a"), tag("b")}, NormStmList{tag("c")}}});
  std::vector<Alternative> alts = splitAlternatives(sel, run.cx);
  ASSERT_EQ(alts.size(), 3u);
  EXPECT_TRUE(alts[0].lower.empty());
  // c stands in the later group, so it lists the alternatives of the earlier one, 1 and 2, as
  // lower than itself.
  EXPECT_EQ(alts[2].lower, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(alts[2].tags, std::vector<std::string>{"c"});
}

// normSequence expects selects to be split beforehand; even one with a single branch is refused.
TEST(Alternatives, SelectLeftForTheSequenceNormalisationIsRefused) {
  ConvertRun run;
  std::vector<Location> locations;
  NormStmRef sel = run.cx.stm(norm::Select{{NormStmList{normNull()}}});
  EXPECT_THROW(normSequence(sel, locations, run.cx), Bye);
  EXPECT_EQ(run.errors(), "cannot compile: unexpected case in normSequence, please report it\n");
}

// The result takes the larger lower bound and the smaller upper one: [0,5] with [2,10] gives
// [2,5]. On a tie the open bound wins, as it excludes the shared value.
TEST(Intervals, IntersectionPrefersOpenBoundsAtEqualValues) {
  auto closed = [](double v) { return TimeBound{Closed{v}}; };
  auto open = [](double v) { return TimeBound{Open{v}}; };
  EXPECT_EQ(intersect({closed(0), closed(5)}, {closed(2), closed(10)}),
            (TimeInterval{closed(2), closed(5)}));
  EXPECT_EQ(intersect({open(3), closed(4)}, {closed(3), closed(4)}), (TimeInterval{open(3), closed(4)}));
  EXPECT_EQ(intersect(unboundedInterval(), {closed(1), open(2)}), (TimeInterval{closed(1), open(2)}));
  IntervalTable table;
  EXPECT_EQ(table.indexOf({closed(0), closed(1)}), 0);
  EXPECT_EQ(table.indexOf({open(0), closed(1)}), 1);
  // -0.0 compares equal to 0.0, so the interval finds its first index again instead of getting a
  // new one.
  EXPECT_EQ(table.indexOf({closed(-0.0), closed(1)}), 0);
  EXPECT_EQ(table.at(2), nullptr);
}

// The statement is a[i] := b. The array counts as written but not as read, although only one
// element changes.
TEST(VarUses, IndexedAssignmentWritesTheArrayAndReadsValueThenIndex) {
  Arena arena;
  NormTypeRef arr = arena.make<NormType>(NormType{norm::Array{3, normInt()}});
  auto var = [&](const char* n, NormTypeRef t) { return arena.make<NormExp>(NormExp{norm::Var{n, t}}); };
  NormExpRef target = arena.make<NormExp>(NormExp{norm::Index{var("a", arr), var("i", normInt()), normInt()}});
  NormStm assign{norm::Assign{var("b", normInt()), target}};
  EXPECT_EQ(writtenVarsStm(assign), NameList{"a"});
  EXPECT_EQ(readVarsStm(assign), (NameList{"b", "i"}));
  EXPECT_EQ(uniqueNames({"x", "y", "x", "z", "y"}), (NameList{"x", "y", "z"}));
}

// A tag, an "any" or a case with several arms stops a statement from being sequential; plain
// branches and loops do not.
TEST(VarUses, SequentialStatements) {
  struct Row {
    const char* transition;
    bool sequential;
  };
  const Row rows[] = {
      {"if x > 0 then x := 1 else x := 2 end", true},
      {"if x > 0 then #t; x := 1 end", false},
      {"case x of y -> x := y end", true},
      {"case x of 1 -> x := 2 | y -> x := y end", false},
      {"while x > 0 do x := x - 1 end", true},
      {"x := any", false},
  };
  for (const Row& r : rows) {
    ConvertRun run;
    std::string source = "process P is states s var x : 0..3, y : 0..3 from s " + std::string(r.transition) +
                         "; to s\nP\n";
    ASSERT_TRUE(run.check(source)) << r.transition << "\n" << run.errors();
    const auto* p = run.checked.front()->as<ProcessDecl>();
    // The "; to s" appended to each row makes the body a sequence, whose first part is the
    // statement under test.
    const auto* seq = std::get_if<SeqStm>(&p->transitions.front()->body->node);
    ASSERT_TRUE(seq) << r.transition;
    EXPECT_EQ(isSequentialStm(seq->first), r.sequential) << r.transition;
  }
}

}  // namespace
}  // namespace velc

namespace velc {
namespace {

// With "-j" each converted transition records the source ranges of the
// statements it was made of, found through the JSON step's locations.
TEST(JsonRanges, TransitionsRecordTheirStatementsOnce) {
  ConvertRun run;
  run.options.json = 1;
  const char* source = R"(process P is
  states s, t
  var x : int
  from s x := 1; to t
  from t select x := 2 [] x := 3 end; to s
component C is
  par P || P end
C
)";
  ASSERT_TRUE(run.check(source)) << run.errors();
  JsonStepCells cells;
  buildJsonDescription(run.checked, cells, run.digits.value, {}, CreationStamp{"d", "v"},
                       PhaseContext{&run.streams});
  // The conversion reads the locations and writes the ranges through these pointers, so both must
  // be set before convertProgram runs.
  run.cx.locations = &cells.transitionLocations;
  run.cx.ranges = &cells.transitionRanges;
  run.options.properties = 0;
  ASSERT_NO_THROW(run.program = convertProgram(run.checked, run.cx)) << run.errors();
  ASSERT_EQ(cells.transitionRanges.size(), 1u);  // C and the wrapper-free main record nothing
  const ProcessRanges& p = cells.transitionRanges.front();
  EXPECT_EQ(p.process, "P");
  // The select yields two transitions, numbered on from the first; P stands twice in C but is
  // recorded once.
  ASSERT_EQ(p.transitions.size(), 3u);
  EXPECT_EQ(p.transitions[0].number, 0);
  EXPECT_EQ(p.transitions[2].number, 2);
  // x := 1 then to t, in the order the statements stand.
  ASSERT_EQ(p.transitions[0].ranges.size(), 2u);
  // Lines and columns count from 0, and an assignment's range starts at its ":=", not at the
  // variable: column 11, where x is at 9.
  EXPECT_EQ(p.transitions[0].ranges[0].from, (SourcePos{3, 11}));
  EXPECT_EQ(p.transitions[0].ranges[1].from, (SourcePos{3, 17}));
}

}  // namespace
}  // namespace velc
