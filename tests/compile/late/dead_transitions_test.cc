/*
 * Checks that repairDeadTransitions replaces the names of dead transitions in each lower list by
 * what those had priority over, following chains among the dead ones and refusing cycles.
 */
#include "compile/late/dead_transitions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velc {
namespace {

using Names = std::vector<std::string>;

struct DeadTransitions : ::testing::Test {
  std::ostringstream err;
  StreamCells streams{&err, nullptr, nullptr};
  PhaseContext phase{&streams};
  norm::ProcessDef model;
  DeadTransitionList dead;

  void add(const std::string& name, Names lower) {
    model.transitions.push_back(Trans{std::move(lower), {}, nullptr, {}, TransLabel{{}, "", {name}}});
  }
};

TEST_F(DeadTransitions, LowerListsNameWhatTheDeadTransitionsHadPriorityOver) {
  dead.pushFront("r1", {"b"});
  dead.pushFront("r2", {"r1", "c"});
  add("t", {"a", "r2", "b", "r1"});
  add("u", {"c", "a"});
  model.name = "m";
  norm::ProcessDef out = repairDeadTransitions(model, dead, phase);
  // r2 brings in c and, through r1, b; since b is already listed, it appears once.
  EXPECT_EQ(out.transitions[0].lower, (Names{"a", "b", "c"}));
  // A list without dead names keeps its order, c before a.
  EXPECT_EQ(out.transitions[1].lower, (Names{"c", "a"}));
  EXPECT_EQ(out.name, "m");
  // The cells hold the expanded lists.
  EXPECT_EQ(dead.find("r2")->lower, (Names{"c", "b"}));
}

TEST_F(DeadTransitions, ACycleAmongDeadTransitionsStopsTheRun) {
  // Each is below the other, so expanding either would never end.
  dead.pushFront("r1", {"r2"});
  dead.pushFront("r2", {"r1"});
  add("t", {"r1"});
  EXPECT_THROW(repairDeadTransitions(model, dead, phase), Bye);
  EXPECT_EQ(err.str(), "cannot compile: priority relation is cyclic\n");
}

}  // namespace
}  // namespace velc
