/*
 * Checks that checkPriorityCycles lets acyclic priority relations pass and stops on a cyclic one
 * with a report that gives one port twice. Each test fills model through add() and compares the
 * string from check(), which turns a stopped run into its error text.
 */
#include "compile/late/priority_cycles.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velc {
namespace {

using Names = std::vector<std::string>;

struct PriorityCycles : ::testing::Test {
  std::ostringstream err;
  StreamCells streams{&err, nullptr, nullptr};
  PhaseContext phase{&streams};
  std::vector<Trans> model;

  // The action is null and the sources are empty: the check has to manage with names, priorities
  // and ports.
  void add(const std::string& name, Names lower, const std::string& port = "") {
    model.push_back(Trans{std::move(lower), {}, nullptr, {}, TransLabel{{}, port, {name}}});
  }
  // The report, or "" when the relation passes.
  std::string check() {
    err.str("");
    try {
      checkPriorityCycles(model, phase);
    } catch (const Bye&) {
      // An empty string stands for success, so a run that stopped without writing a report would
      // otherwise look like a pass.
      EXPECT_FALSE(err.str().empty());
    }
    return err.str();
  }
};

TEST_F(PriorityCycles, RelationsWithoutCyclesPass) {
  EXPECT_EQ(check(), "");
  // No transition is called ghost; such a name leads nowhere and cannot be part of a cycle.
  add("t", {"u", "ghost"}, "p");
  add("u", {"v"}, "q");
  add("v", {}, "r");
  add("w", {"t"}, "s");
  EXPECT_EQ(check(), "");
}

TEST_F(PriorityCycles, ACycleReportsThePortOfItsLastTransitionTwice) {
  add("t", {"t"}, "p");
  EXPECT_EQ(check(), "cannot compile: priority relation found cyclic (p < p)\n");
  model.clear();
  add("t", {"u"}, "p");
  add("u", {"t"}, "q");
  EXPECT_EQ(check(), "cannot compile: priority relation found cyclic (q < q)\n");
  model.clear();
  add("t", {"t"});
  EXPECT_EQ(check(), "cannot compile: priority relation found cyclic ( < )\n");
}

TEST_F(PriorityCycles, TheLastTransitionOnAnyCycleIsReported) {
  add("a", {"b"}, "pa");
  add("b", {"a"}, "pb");
  add("c", {"d"}, "pc");
  add("d", {"e", "c"}, "pd");
  add("e", {"a"}, "pe");  // reachable from a cycle, on none
  add("f", {"f2"}, "pf");
  // The cycles are a-b and c-d. Although e and f come later in the model, neither lies on a cycle,
  // so d is the last that counts.
  EXPECT_EQ(check(), "cannot compile: priority relation found cyclic (pd < pd)\n");
}

TEST_F(PriorityCycles, TheFirstTransitionOfTheReportedNameGivesThePort) {
  add("t", {"u"}, "first");
  add("u", {"t"}, "pu");
  add("t", {"u"}, "second");
  // The second t stands last in the model, but t counts at its first place, before u, so u is
  // reported.
  EXPECT_EQ(check(), "cannot compile: priority relation found cyclic (pu < pu)\n");
  model.clear();
  add("u", {"t"}, "pu");
  add("t", {"u"}, "first");
  add("t", {}, "second");
  EXPECT_EQ(check(), "cannot compile: priority relation found cyclic (first < first)\n");
}

TEST_F(PriorityCycles, LongChainsAreCheckedInLinearTime) {
  const int n = 200000;
  for (int i = 0; i < n; ++i) add("t" + std::to_string(i), {"t" + std::to_string(i + 1)});
  add("t" + std::to_string(n), {"x"});
  EXPECT_EQ(check(), "");
  // This edge back to t0 turns the whole chain into one cycle, whose last transition is the one at
  // the back.
  model.back().lower = {"t0"};
  model.back().label.port = "back";
  EXPECT_EQ(check(), "cannot compile: priority relation found cyclic (back < back)\n");
}

TEST_F(PriorityCycles, ATransitionWithPrioritiesButNoSingleNameIsImpossible) {
  add("t", {"u"});
  model.back().label.parts = {"a", "b"};
  EXPECT_EQ(check(), "unexpected failure (checkPriorityCycles), please report it\n");
}

}  // namespace
}  // namespace velc
