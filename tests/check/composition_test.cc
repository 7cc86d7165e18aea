/*
 * Runs whole programs through the declaration checks and inspects the composition tree of the
 * checked component: the order of its leaves, the port sets stored on parallel branches, and the
 * error for synchronizing on a port outside a branch's sort. The programs declare the process
 * first and the component second, which is why the tests read declaration 1.
 */
#include "check/composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_test_util.h"

namespace velc {
namespace {

// A wrong index or another kind of declaration throws here. The result refers into the checked
// tree, so r must outlive it.
const ComponentDecl& component(const CheckRun& r, std::size_t i) {
  return std::get<ComponentDecl>(r.checked.at(i)->node);
}

// Joins the process name to its first port argument, so P [c] gives "Pc". Every instance needs at
// least one port, as portArgs[0] is read without a test.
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
  // Taking later branches first, P [c, a] gives c, a, then P [b, c] adds b and P [a, b] adds
  // nothing: c, a, b.
  const auto& outer = std::get<ParComp>(component(r, 1).body->node);
  ASSERT_EQ(outer.branches.size(), 1u);
  EXPECT_EQ(std::get<SyncList>(outer.branches[0].sync).names,
            (std::vector<std::string>{"c", "a", "b"}));
  const auto& inner = std::get<ParComp>(outer.branches[0].composition->node);
  for (const ParBranch& b : inner.branches)
    EXPECT_TRUE(std::get<SyncList>(b.sync).names.empty());
}

// Port lists "p1, ..., pn" and the process P over them.
std::string portList(int n) {
  std::string list;
  for (int k = 1; k <= n; ++k) list += (k > 1 ? ", p" : "p") + std::to_string(k);
  return list;
}

// The transition uses p1, so n must be at least 1.
std::string processOver(int n) {
  return "process P [" + portList(n) + " : sync] is states s from s p1; loop\n";
}

// Few ports are searched in place, many are hashed: both must find the same.
class CompositionOfSize : public ::testing::TestWithParam<int> {};

TEST_P(CompositionOfSize, SyncPortOutsideTheSortIsReported) {
  const int n = GetParam();
  CheckRun r;
  EXPECT_FALSE(r.check(processOver(n) + "component C [" + portList(n) + ", q : sync] is\n" +
                       "  par p1, q -> par P [" + portList(n) + "] end || P [" + portList(n) +
                       "] end\nC\n"));
  // q is a port of the component but of no instance of P. Matching the label before q and the line
  // end after it shows that p1, which is in the sort, is not listed.
  EXPECT_NE(r.errors().find("ports : q\n"), std::string::npos) << r.errors();
}

// The global set p1 ... pn, then the branch's own names outside it.
TEST_P(CompositionOfSize, BranchSetsFollowTheGlobalSet) {
  // The process gets one port more than the global set, so that the last one can be a branch's
  // own. The branch also repeats p1, which must not appear twice: for n = 3 the sets are p1 p2 p3
  // p4 and p1 p2 p3.
  const int n = GetParam();
  const std::string last = "p" + std::to_string(n + 1);
  CheckRun r;
  ASSERT_TRUE(r.check(processOver(n + 1) + "component C [" + portList(n + 1) + " : sync] is\n" +
                      "  par " + portList(n) + " in " + last + ", p1 -> P [" + portList(n + 1) +
                      "] || P [" + portList(n + 1) + "] end\nC\n"))
      << r.errors();
  const auto& par = std::get<ParComp>(component(r, 1).body->node);
  std::vector<std::string> global;
  for (int k = 1; k <= n; ++k) global.push_back("p" + std::to_string(k));
  std::vector<std::string> withOwn = global;
  withOwn.push_back(last);
  ASSERT_EQ(par.branches.size(), 2u);
  EXPECT_EQ(std::get<SyncList>(par.branches[0].sync).names, withOwn);
  EXPECT_EQ(std::get<SyncList>(par.branches[1].sync).names, global);
}

INSTANTIATE_TEST_SUITE_P(FewAndMany, CompositionOfSize, ::testing::Values(3, 40));

}  // namespace
}  // namespace velc
