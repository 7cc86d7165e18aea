#include "check/composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_test_util.h"

namespace velc {
namespace {

const ComponentDecl& component(const CheckRun& r, std::size_t i) {
  return std::get<ComponentDecl>(r.checked.at(i)->node);
}

std::vector<std::string> leafNames(const Composition* c) {
  std::vector<std::string> names;
  for (const InstanceComp* i : compositionLeaves(c)) names.push_back(i->name.name + i->portArgs[0]);
  return names;
}

TEST(Composition, LeavesDepthFirstLeftToRight) {
  CheckRun r;
  ASSERT_TRUE(r.check(
      "process P [a : sync] is states s from s a; loop\n"
      "component C [a, b, c, d : sync] is\n"
      "  par P [a] || par P [b] || par P [c] end end || P [d] end\n"
      "C\n"));
  EXPECT_EQ(leafNames(component(r, 1).body), (std::vector<std::string>{"Pa", "Pb", "Pc", "Pd"}));
}

// The branches' sorts join with the later branches' ports first; the
// checked form lists them under "*".
TEST(Composition, SortOfNestedParallel) {
  CheckRun r;
  ASSERT_TRUE(r.check(
      "process P [a, b : sync] is states s from s a; loop\n"
      "component C [a, b, c : sync] is\n"
      "  par * in par P [a, b] || P [b, c] || P [c, a] end end\n"
      "C\n"));
  const auto& outer = std::get<ParComp>(component(r, 1).body->node);
  ASSERT_EQ(outer.branches.size(), 1u);
  EXPECT_EQ(std::get<SyncList>(outer.branches[0].sync).names,
            (std::vector<std::string>{"c", "a", "b"}));
  const auto& inner = std::get<ParComp>(outer.branches[0].composition->node);
  for (const ParBranch& b : inner.branches)
    EXPECT_TRUE(std::get<SyncList>(b.sync).names.empty());
}

}  // namespace
}  // namespace velc
