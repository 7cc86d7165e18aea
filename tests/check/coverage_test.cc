/*
 * Gives lists of patterns to the coverage check and reads back which patterns can still match and
 * whether the list is exhaustive. Small builders make the patterns by hand and run() passes them
 * to coverPatterns; the last test instead sends a case statement through the parser and the
 * declaration checks. Two tests also limit the time for 20,000 branches to one second, so that
 * work growing with the square of the branch count shows up.
 */
#include "check/coverage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "check_test_util.h"
#include "syntax/tree/stm.h"
#include "syntax/tree/transition.h"

namespace velc {
namespace {

// A default Coverage is the pattern that matches every value.
Coverage all() { return Coverage{}; }
Coverage integer(std::int32_t v) {
  Coverage c;
  c.kind = CoverKind::Int;
  c.intValue = v;
  return c;
}
// n is how many different names the type has, so a list needs n distinct, fully covered names to
// be exhaustive without a catch-all. An argument that matches everything is dropped, leaving the
// same pattern as a name with no argument.
Coverage named(std::int64_t n, std::string name, Coverage arg = all()) {
  Coverage c;
  c.kind = CoverKind::Value;
  c.count = n;
  c.name = std::move(name);
  if (arg.kind != CoverKind::All) c.argument = std::make_unique<Coverage>(std::move(arg));
  return c;
}

// The cells (1 = can match) and the exhaustiveness of a list.
struct Outcome {
  std::vector<std::int32_t> cells;
  bool exhaustive;
};
Outcome run(const std::vector<Coverage>& list) {
  // Cells start at 7, which is neither answer, so one that coverPatterns leaves unwritten fails
  // the comparison.
  Outcome o{std::vector<std::int32_t>(list.size(), 7), false};
  std::vector<const Coverage*> ps;
  std::vector<std::int32_t*> cells;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // These are pointers into list and o.cells, so neither vector may be resized before the call.
    ps.push_back(&list[i]);
    cells.push_back(&o.cells[i]);
  }
  o.exhaustive = coverPatterns(ps, cells);
  return o;
}

template <class... C>
std::vector<Coverage> list(C&&... c) {
  // A Coverage owns its argument through a unique_ptr and cannot be copied, which rules out an
  // initializer list. The fold moves the arguments in from left to right.
  std::vector<Coverage> v;
  (v.push_back(std::move(c)), ...);
  return v;
}

TEST(Coverage, ExhaustivenessAndRedundancy) {
  using Cells = std::vector<std::int32_t>;
  Outcome o = run(list(named(2, "true"), named(2, "false")));
  EXPECT_TRUE(o.exhaustive);
  EXPECT_EQ(o.cells, (Cells{1, 1}));

  o = run(list(named(2, "true"), named(2, "false"), all()));
  EXPECT_TRUE(o.exhaustive);
  EXPECT_EQ(o.cells, (Cells{1, 1, 0}));

  o = run(list(named(2, "true"), all()));
  EXPECT_TRUE(o.exhaustive);
  EXPECT_EQ(o.cells, (Cells{1, 1}));

  o = run(list(all(), named(2, "true"), integer(3)));
  EXPECT_EQ(o.cells, (Cells{1, 0, 0}));

  // Integers carry no count of possible values, so no number of them is exhaustive without a
  // catch-all.
  o = run(list(integer(1), integer(2), integer(1)));
  EXPECT_FALSE(o.exhaustive);
  EXPECT_EQ(o.cells, (Cells{1, 1, 0}));

  EXPECT_FALSE(run({}).exhaustive);

  // A union C of bool | D.
  auto c = [](const char* b) { return named(2, "C", named(2, b)); };
  o = run(list(c("true"), c("false"), named(2, "D")));
  EXPECT_TRUE(o.exhaustive);
  EXPECT_FALSE(run(list(c("true"), named(2, "D"))).exhaustive);
  // A bare C is redundant once both of its arguments are named, but in the next list it can still
  // match C false.
  o = run(list(c("true"), c("false"), named(2, "C")));
  EXPECT_EQ(o.cells, (Cells{1, 1, 0}));
  o = run(list(c("true"), named(2, "C")));
  EXPECT_EQ(o.cells, (Cells{1, 1}));
  o = run(list(named(2, "D"), named(2, "D")));
  EXPECT_EQ(o.cells, (Cells{1, 0}));
}

TEST(Coverage, NestedArgumentsOnlyCoverWhatTheyName) {
  // C of (E of bool | F), with C the only constructor.
  auto ce = [](const char* b) { return named(1, "C", named(2, "E", named(2, b))); };
  // E true, F and E false together use up everything below C, so the final C E has nothing left to
  // match.
  Outcome o = run(list(ce("true"), named(1, "C", named(2, "F")), ce("false"),
                       named(1, "C", named(2, "E"))));
  EXPECT_TRUE(o.exhaustive);
  EXPECT_EQ(o.cells, (std::vector<std::int32_t>{1, 1, 1, 0}));
}

// The whole int range as an interval has 2^32 values; the count must not
// wrap to a small number that two names could reach.
TEST(Coverage, WideIntervalCountsWithoutWrapping) {
  // Cut to 32 bits, this count would be 0.
  const std::int64_t n = std::int64_t{1} << 32;
  Outcome o = run(list(named(n, "-2147483648"), named(n, "2147483647")));
  EXPECT_FALSE(o.exhaustive);
  EXPECT_EQ(o.cells, (std::vector<std::int32_t>{1, 1}));
}

TEST(Coverage, TwentyThousandBranchesAreLinear) {
  const int n = 20000;
  std::vector<Coverage> ints, names, args;
  for (int i = 0; i < n; ++i) {
    ints.push_back(integer(i));
    names.push_back(named(n, std::to_string(i)));
    // Two neighbours share a constructor: 6 gives C3 false and 7 gives C3 true. Each of the n / 2
    // constructors is thus complete only after its second branch.
    args.push_back(named(n / 2, "C" + std::to_string(i / 2), named(2, i % 2 ? "true" : "false")));
  }
  ints.push_back(all());
  names.push_back(all());
  const auto start = std::chrono::steady_clock::now();
  Outcome a = run(ints);
  Outcome b = run(names);
  Outcome c = run(args);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(a.exhaustive);
  // The catch-all is still needed here, as 20,000 integers do not exhaust the type.
  EXPECT_EQ(a.cells.back(), 1);
  EXPECT_TRUE(b.exhaustive);
  EXPECT_EQ(b.cells.back(), 0);  // the names already exhaust the interval
  EXPECT_TRUE(c.exhaustive);
  EXPECT_LT(std::chrono::duration<double>(elapsed).count(), 1.0);
}

// Through the checks: a 20,000-branch case on an interval, every value
// named once and then repeated, ends exhaustive with the repetitions
// redundant, and its check stays fast.
TEST(Coverage, WideCaseStatementThroughTheChecks) {
  const int n = 20000;
  std::string src = "process P is states s var x : 0 .. " + std::to_string(n - 1) +
                    " := 0 from s case x of 0 -> null";
  for (int i = 1; i < n; ++i) src += " | " + std::to_string(i) + " -> null";
  src += " | 0 -> null | any -> null end; loop\nP\n";
  CheckRun r;
  // Parsing is done here rather than through r.check so that the clock covers only the checks. A
  // Bye thrown by either step is not caught and fails the test.
  std::istringstream in(src);
  ReducerContext ctx{&r.options, PhaseContext{&r.streams}, &r.arena, {}};
  r.parsed = parseProgram(in, ctx);
  const auto start = std::chrono::steady_clock::now();
  r.checked = checkDeclarations(r.parsed, r.state);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.errors(),
            "Warning: case statement line 1: pattern is redundant\n"
            "Warning: case statement line 1: pattern is redundant\n");
  const auto& p = std::get<ProcessDecl>(r.checked[0]->node);
  const auto& body = std::get<SeqStm>(p.transitions[0]->body->node);
  const auto& cs = std::get<CaseStm>(body.first->node);
  // Branches 0 to n - 1 name each value once, branch n repeats 0, and branch n + 1 is the
  // catch-all. The last two give the two warnings.
  ASSERT_EQ(cs.branches.size(), static_cast<std::size_t>(n + 2));
  EXPECT_EQ(cs.branches[n - 1].branch.covered, 1);
  EXPECT_EQ(cs.branches[n].branch.covered, 0);
  EXPECT_EQ(cs.branches[n + 1].branch.covered, 0);
  EXPECT_LT(std::chrono::duration<double>(elapsed).count(), 1.0);
}

}  // namespace
}  // namespace velc
