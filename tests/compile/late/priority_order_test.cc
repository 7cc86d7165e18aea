/*
 * Checks priorityOrder, which replaces the names of removed transitions in a priority list by the
 * names they had priority over, and orderRemovedPriorities, which does this for every entry of the
 * relation. Tests fill the relation with pushFront, so the entry pushed last stands first and
 * hides older ones of the same name. The start argument is the transition whose list is being
 * expanded, and reaching it again is a cycle.
 */
#include "compile/late/priority_order.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velc {
namespace {

using Names = std::vector<std::string>;

struct PriorityOrderTest : ::testing::Test {
  std::ostringstream err;
  StreamCells streams{&err, nullptr, nullptr};
  PhaseContext phase{&streams};
  RemovedTransitions relation;

  Names order(const Names& names, const std::string& start) { return priorityOrder(names, relation, start, phase); }
  void expectCyclic(const Names& names, const std::string& start) {
    err.str("");
    EXPECT_THROW(order(names, start), Bye);
    EXPECT_EQ(err.str(), "cannot compile: priority relation is cyclic\n");
  }
};

TEST_F(PriorityOrderTest, RemovedNamesGiveWayToWhatTheyHadPriorityOver) {
  relation.pushFront("r3", {"e"});
  relation.pushFront("r2", {"b", "a", "r3"});
  // The kept names a and d come first. Then r2 gives b, an a that is already listed and is not
  // repeated, and r3, which in turn gives e.
  EXPECT_EQ(order({"a", "r2", "d"}, "s"), (Names{"a", "d", "b", "e"}));
  // Without a removed name the list comes back as it is.
  EXPECT_EQ(order({"z", "y", "z"}, "s"), (Names{"z", "y", "z"}));
  EXPECT_EQ(order({}, "s"), Names{});
}

TEST_F(PriorityOrderTest, TheFirstEntryOfANameCounts) {
  relation.pushFront("r", {"old"});
  relation.pushFront("r", {"new"});
  EXPECT_EQ(order({"r"}, "s"), (Names{"new"}));
  RemovedTransitions copy = relation;
  copy.pushFront("q", {"r"});
  // Emptying the original must not disturb the copy, which still has to lead from q over r to the
  // newer entry.
  relation = RemovedTransitions();
  EXPECT_EQ(priorityOrder({"q"}, copy, "s", phase), (Names{"new"}));
}

TEST_F(PriorityOrderTest, CyclesStopTheRun) {
  relation.pushFront("s", {"r1"});
  relation.pushFront("r1", {"r2"});
  relation.pushFront("r2", {"r1"});
  relation.pushFront("r3", {"s"});
  expectCyclic({"a", "s"}, "s");  // the start itself
  expectCyclic({"r3"}, "s");      // the start, one level down
  expectCyclic({"r1"}, "t");      // a cycle that does not pass through the start
}

TEST_F(PriorityOrderTest, ReachingANameTwiceWithoutACycleIsNoCycle) {
  // r3 is met at two depths: r1 > r3, and r2 > r4 > r3.
  relation.pushFront("r3", {"c"});
  relation.pushFront("r4", {"r3", "d"});
  relation.pushFront("r2", {"r4"});
  relation.pushFront("r1", {"r3"});
  // A check that took every second meeting for a cycle would stop here. Instead c is listed once,
  // at its first meeting.
  EXPECT_EQ(order({"a", "r1", "r2"}, "s"), (Names{"a", "c", "d"}));
}

TEST_F(PriorityOrderTest, DiamondsAreExpandedOnce) {
  // Level i has two removed transitions, each over both of level i + 1:
  // expanding every path would take 2^60 steps.
  const int levels = 60;
  auto name = [](int level, int k) { return "r" + std::to_string(level) + "_" + std::to_string(k); };
  relation.pushFront(name(levels, 0), {"x"});
  relation.pushFront(name(levels, 1), {"y"});
  for (int i = levels - 1; i >= 0; --i) {
    // The kept name stands behind the removed ones, yet a0 has to come out first: names met at a
    // shallower level precede those from deeper ones.
    relation.pushFront(name(i, 0), {name(i + 1, 0), name(i + 1, 1), "a" + std::to_string(i)});
    relation.pushFront(name(i, 1), {name(i + 1, 1), name(i + 1, 0)});
  }
  Names result = order({name(0, 0), name(0, 1)}, "s");
  // Sixty levels give a0 to a59, and the last level adds x and y once each, which makes 62 names.
  ASSERT_EQ(result.size(), static_cast<std::size_t>(levels + 2));
  EXPECT_EQ(result.front(), "a0");
  EXPECT_EQ(result[levels - 1], "a" + std::to_string(levels - 1));
  EXPECT_EQ(result[levels], "x");
  EXPECT_EQ(result.back(), "y");
}

TEST_F(PriorityOrderTest, LongChainsNeedNoDeepStack) {
  const int n = 200000;
  relation.pushFront("r" + std::to_string(n), {"end"});
  // One link per level makes a chain of 200001 removed names, so a walk that called itself for
  // each link could exhaust the stack.
  for (int i = n - 1; i >= 0; --i) relation.pushFront("r" + std::to_string(i), {"r" + std::to_string(i + 1)});
  EXPECT_EQ(order({"r0"}, "s"), (Names{"end"}));
}

TEST_F(PriorityOrderTest, EveryEntryGetsItsExpansionInListOrder) {
  relation.pushFront("r2", {"b"});
  relation.pushFront("r1", {"a", "r2"});
  orderRemovedPriorities(relation, phase);
  ASSERT_EQ(relation.size(), 2u);
  EXPECT_EQ(relation.entries()[0].name, "r1");
  EXPECT_EQ(relation.entries()[0].lower, (Names{"a", "b"}));
  EXPECT_EQ(relation.entries()[1].lower, (Names{"b"}));

  RemovedTransitions looped;
  // Each entry is expanded with its own name as the start, so r listing itself is already a cycle.
  // No entry exists for q, which is simply a kept name.
  looped.pushFront("r", {"q", "r"});
  err.str("");
  EXPECT_THROW(orderRemovedPriorities(looped, phase), Bye);
  EXPECT_EQ(err.str(), "cannot compile: priority relation is cyclic\n");
}

}  // namespace
}  // namespace velc
