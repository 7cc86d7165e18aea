/*
 * Checks how a main and the instances below it are flattened into JSON nodes, and which source
 * ranges are recorded on the way. A JsonRun loads a source, then either builds the whole
 * description or flattens one main; both fill the run's cells, which the tests read afterwards.
 * Expected positions are mostly found by searching the source text, so they follow when a source
 * is edited, provided the occurrence counts still fit.
 */
#include "compile/convert/flatten_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_test_util.h"

namespace velc {
namespace {

using namespace json_test;

// The position of the n-th occurrence (from 0) of needle in the text.
SourcePos at(const std::string& text, const std::string& needle, int n = 0) {
  // Each search resumes one character after the last match, so overlapping matches count too, and
  // so does a needle inside a longer word.
  std::size_t p = text.find(needle);
  for (; n > 0 && p != std::string::npos; --n) p = text.find(needle, p + 1);
  EXPECT_NE(p, std::string::npos) << needle;
  SourcePos pos;
  // Turns the offset into a position by counting newlines before it; a newline resets the column,
  // so columns are relative to their own line.
  for (std::size_t i = 0; i < p; ++i) {
    if (text[i] == '\n') {
      ++pos.line;
      pos.column = 0;
    } else {
      ++pos.column;
    }
  }
  return pos;
}

// Moves along the line only, so the result is meaningful just for tokens that do not cross a line
// end.
SourcePos shifted(SourcePos p, std::int32_t columns) { return SourcePos{p.line, p.column + columns}; }

// Joins both names in one string, so one comparison covers the pairing and the order of the
// variables.
std::vector<std::string> flatNames(const std::vector<JsonVarEntry>& vars) {
  std::vector<std::string> out;
  for (const auto& v : vars) out.push_back(v.sourceName + "=" + v.flatName);
  return out;
}

// The ranges recorded for a transition, in the order the walk met them.
std::vector<SourceRange> walkOrder(const std::vector<StmLocation>& cell) {
  // The cell holds the statement met last at the front, hence the backward walk.
  std::vector<SourceRange> out;
  for (auto it = cell.rbegin(); it != cell.rend(); ++it) out.push_back(it->range);
  return out;
}

TEST(FlattenInstance, StateRangeCoversItsName) {
  JsonRun run;
  run.load("process P is\n  states\n\n\n\n   idle\n  from idle loop\nP\n");
  const JsonDescription d = run.build();
  const ProcessNode& p = asProcess(d.archVar);
  ASSERT_EQ(p.states.size(), 1u);
  EXPECT_EQ(p.states[0].sourceName, "idle");
  EXPECT_EQ(p.states[0].flatName, "P_1_sidle");
  EXPECT_EQ(p.states[0].loc, range(5, 3, 5, 7));
}

TEST(FlattenInstance, ProcessNodeFields) {
  const std::string src =
      "process my_proc (n_1 : int) is\n"
      "  states s_a, b\n"
      "  var x_1 : bool := false\n"
      "  from s_a to b\n"
      "  from b loop\n"
      "my_proc\n";
  JsonRun run;
  run.load(src);
  const JsonNode node = run.flattenMain("my_proc");
  const ProcessNode& p = asProcess(node);
  EXPECT_EQ(p.inst, 1);
  EXPECT_EQ(p.name, "my_proc");
  EXPECT_EQ(p.flatName, "my__proc_1");
  // From the keyword to the main name that follows the declaration.
  EXPECT_EQ(p.loc, (SourceRange{at(src, "process"), at(src, "my_proc", 1)}));
  // Parameters come before the process's own variables, and both get the same _v marker.
  EXPECT_EQ(flatNames(p.vars), (std::vector<std::string>{"n_1=my__proc_1_vn__1", "x_1=my__proc_1_vx__1"}));
  EXPECT_EQ(p.vars[1].loc, (SourceRange{at(src, "x_1"), shifted(at(src, "x_1"), 3)}));
  EXPECT_TRUE(p.vars[1].varType && p.vars[1].varType->is<BoolTy>());
  EXPECT_EQ(p.states[0].flatName, "my__proc_1_ss__a");
  EXPECT_EQ(p.transitions.inst, 1);
  EXPECT_EQ(p.transitions.process, "my_proc");
  // The node points at the run's own cell rather than holding a copy, so the run has to outlive
  // uses of this pointer.
  EXPECT_EQ(p.transitions.ranges, &run.cells.transitionRanges);
}

TEST(FlattenInstance, ParameterHiddenByVariableIsLeftOut) {
  const std::string src = "process P (x : int, y : int) is states s var x : int := 0 from s loop P\n";
  JsonRun run;
  run.load(src, /*check=*/false);
  const JsonNode node = run.flattenMain("P");
  const ProcessNode& p = asProcess(node);
  // The hidden parameter x is removed, not replaced in its place, so y comes first and x follows
  // as the variable.
  EXPECT_EQ(flatNames(p.vars), (std::vector<std::string>{"y=P_1_vy", "x=P_1_vx"}));
  EXPECT_EQ(p.vars[1].loc.from, at(src, "x", 1));  // the variable's name
}

TEST(FlattenInstance, SimpleStatementRanges) {
  const std::string src =
      "process P [p : sync, q : out int, r : in int] is\n"
      "  states s, t\n"
      "  var x : int := 0\n"
      "  from s x := 1; null; q ! x; r ? x; p; on x > 0; wait [0, 1]; # tg; x := any; to t\n"
      "  from t loop\n"
      "P\n";
  JsonRun run;
  run.load(src, /*check=*/false);
  run.flattenMain("P");
  ASSERT_EQ(run.cells.transitionLocations.size(), 1u);
  const ProcessLocations& pl = run.cells.transitionLocations[0];
  EXPECT_EQ(pl.process, "P");
  ASSERT_EQ(pl.transitions.size(), 2u);
  // The closing jumps of both transitions are expected to end here, "to t" as well as "loop",
  // although the first has another transition after it.
  const SourcePos end{5, 0};  // the main name
  auto semi = [&](int n) { return at(src, ";", n); };
  // An assignment starts at its ":=", while a send, receive, guard or wait starts at its first
  // word, and these end where the semicolon stands. Occurrence 0 of ":=" is the initial value of
  // x, so the first assignment is number 1.
  const std::vector<SourceRange> want = {
      {at(src, "from"), shifted(at(src, "from s"), 6)},  // "from s"
      {at(src, ":=", 1), semi(0)},
      {at(src, "null"), shifted(at(src, "null"), 3)},
      {at(src, "q !"), semi(2)},
      {at(src, "r ?"), semi(3)},
      {at(src, "p;"), shifted(at(src, "p;"), 1)},
      {at(src, "on"), semi(5)},
      {at(src, "wait"), semi(6)},
      {at(src, "#"), semi(7)},
      {at(src, ":= any"), semi(8)},
      {at(src, "to t"), end},
  };
  EXPECT_EQ(walkOrder(pl.transitions[0]), want);
  // The transition's own entry is last, the last statement first.
  EXPECT_EQ(pl.transitions[0].back().position, (Location{at(src, "from").column, at(src, "from").line}));
  EXPECT_EQ(pl.transitions[0].front().range.from, at(src, "to t"));
  EXPECT_EQ(walkOrder(pl.transitions[1]),
            (std::vector<SourceRange>{{at(src, "from t"), shifted(at(src, "from t"), 6)},
                                      {at(src, "loop"), end}}));
}

// The compound statements get no entry of their own; only the simple statements inside them do.
// Without a semicolon after it, an inner assignment ends at the next delimiter, such as elsif, [],
// unless, | or end.
TEST(FlattenInstance, CompoundStatementRanges) {
  const std::string src =
      "process P is\n"
      "  states s\n"
      "  var x : int := 0\n"
      "  from s\n"
      "    if x > 0 then x := 1 elsif x < 0 then x := 2 else null end;\n"
      "    select x := 3 [] x := 4 unless x := 5 end;\n"
      "    case x of 1 -> x := 6 | y -> x := 7 end;\n"
      "    while x > 0 do x := 8 end;\n"
      "    foreach i do x := 9 end;\n"
      "    to s\n"
      "P\n";
  JsonRun run;
  run.load(src, /*check=*/false);
  run.flattenMain("P");
  const auto& cell = run.cells.transitionLocations.at(0).transitions.at(0);
  // Each assignment has a different digit, so the digit alone picks it out; 0 belongs to the
  // variable's declaration.
  auto assign = [&](int n) { return at(src, ":= " + std::to_string(n)); };
  // The ends close the if, select, case, while and foreach, numbered 0 to 4 in that order.
  auto end = [&](int n) { return at(src, "end", n); };
  const std::vector<SourceRange> want = {
      {at(src, "from"), shifted(at(src, "from"), 6)},
      {assign(1), at(src, "elsif")},
      {assign(2), at(src, "else ")},
      {at(src, "null"), shifted(at(src, "null"), 3)},
      {assign(3), at(src, "[]")},
      {assign(4), at(src, "unless")},
      {assign(5), end(1)},
      {assign(6), at(src, "|")},
      {assign(7), end(2)},
      {assign(8), end(3)},
      {assign(9), end(4)},
      {at(src, "to s"), at(src, "P", 1)},
  };
  EXPECT_EQ(walkOrder(cell), want);
}

TEST(FlattenInstance, StatementAtColumnOneIsFoundOnAnIfLine) {
  // "if" holds column 1 of its line, where the tag starts.
  const std::string src =
      "process P is states s var x : int := 0 from s\n"
      " # tg; if x > 0 then x := 1 end; to s\n"
      "P\n";
  JsonRun run;
  run.load(src, /*check=*/false);
  run.flattenMain("P");
  // The index looks statements up by their start position, built from the locations recorded for
  // one process.
  const LocationIndex index(run.cells.transitionLocations.at(0));
  const SourceRange* tag = index.find(Location{1, 1});
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(*tag, (SourceRange{at(src, "#"), at(src, ";")}));
}

TEST(FlattenInstance, ProcessInstantiatedThreeTimesRecordsOnce) {
  JsonRun run;
  run.load(
      "process P is states s from s loop\n"
      "process Q is states s from s loop\n"
      "component C is par P || Q || P || P end\n"
      "C\n");
  const JsonDescription d = run.build();
  const ComponentNode& c = asComponent(d.archVar);
  EXPECT_EQ(c.flatName, "C_1");
  const auto& branches = asList(*c.body);
  ASSERT_EQ(branches.size(), 4u);
  std::vector<std::string> names;
  for (const auto& b : branches) names.push_back(asProcess(b).flatName);
  EXPECT_EQ(names, (std::vector<std::string>{"P_1", "Q_1", "P_2", "P_3"}));
  EXPECT_EQ(asProcess(branches[3]).inst, 3);
  EXPECT_EQ(asProcess(branches[3]).transitions.inst, 3);
  // Four instances leave two entries, in the order the processes were first met; the numbering of
  // instances goes on regardless.
  ASSERT_EQ(run.cells.transitionLocations.size(), 2u);
  EXPECT_EQ(run.cells.transitionLocations[0].process, "P");
  EXPECT_EQ(run.cells.transitionLocations[1].process, "Q");
}

TEST(FlattenInstance, ReferencesKeepTheParentsFlatName) {
  const std::string src =
      "process P (&v : read write int, n : int) is states s var y : int := 0 from s loop\n"
      "component D (&w : read write int) is par P (&w, 2) end\n"
      "component C is var c_x : int := 0 par D (&c_x) || P (&c_x, 1) end\n"
      "C\n";
  JsonRun run;
  run.load(src);
  const JsonDescription d = run.build();
  const ComponentNode& c = asComponent(d.archVar);
  EXPECT_EQ(flatNames(c.vars), (std::vector<std::string>{"c_x=C_1_vc__x"}));
  const auto& branches = asList(*c.body);
  ASSERT_EQ(branches.size(), 2u);
  const ComponentNode& dn = asComponent(branches[0]);
  // A reference parameter keeps its own source name but takes the flat name of the variable
  // passed. C's c_x therefore stays C_1_vc__x through D's w and down to the v of the inner P,
  // whereas the value parameter n gets a name of its own in each instance.
  EXPECT_EQ(flatNames(dn.vars), (std::vector<std::string>{"w=C_1_vc__x"}));
  // Depth first: the P under D is met before the second branch.
  const ProcessNode& inner = asProcess(asList(*dn.body).at(0));
  EXPECT_EQ(flatNames(inner.vars),
            (std::vector<std::string>{"v=C_1_vc__x", "n=P_1_vn", "y=P_1_vy"}));
  // The inner P has already taken number 1, so this branch is instance 2.
  EXPECT_EQ(flatNames(asProcess(branches[1]).vars),
            (std::vector<std::string>{"v=C_1_vc__x", "n=P_2_vn", "y=P_2_vy"}));
  // The by-reference parameter's range is that of its own name.
  EXPECT_EQ(inner.vars[0].loc.from, at(src, "v :"));
}

// The sources are loaded with checking off, so that the flattening itself meets each failed lookup
// and must give up with an exception instead of returning a partial description.
TEST(FlattenInstance, LookupFailuresAbandonTheStep) {
  const char* sources[] = {
      "component C is par Missing end C\n",                                      // no declaration
      "process P (&v : int) is states s from s loop\n"
      "component C is par P (&nowhere) end C\n",                                 // unknown variable
      "process P (&v : int) is states s from s loop\n"
      "component C is par P (1) end C\n",                                        // no reference passed
  };
  for (const char* src : sources) {
    JsonRun run;
    run.load(src, /*check=*/false);
    EXPECT_THROW(run.build(), FlattenFailure) << src;
  }
}

TEST(LocationIndex, FirstEntryOfAPositionWins) {
  // Location gives the column first and then the line, the reverse of SourcePos, so this is the
  // start of range(2, 4, 2, 5).
  const Location a{4, 2};
  const Location b{9, 2};
  ProcessLocations p{"P",
                     {{StmLocation{range(2, 4, 2, 5), a}},
                      {StmLocation{range(2, 9, 3, 0), b}, StmLocation{range(0, 0, 0, 1), a}}}};
  const LocationIndex index(p);
  ASSERT_NE(index.find(a), nullptr);
  // Position a is recorded in both transitions; the range from the first is kept.
  EXPECT_EQ(*index.find(a), range(2, 4, 2, 5));
  EXPECT_EQ(*index.find(b), range(2, 9, 3, 0));
  EXPECT_EQ(index.find(Location{0, 0}), nullptr);
  TransitionLocations all{p};
  // The result points into the list passed in, or is null for an unknown process.
  EXPECT_EQ(findProcessLocations(all, "P"), &all[0]);
  EXPECT_EQ(findProcessLocations(all, "Q"), nullptr);
}

}  // namespace
}  // namespace velc
