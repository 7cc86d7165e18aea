/*
 * Checks the removal of transitions that differ from an earlier one only in name.
 * intervalRelations compares the lower list as a set, the interval, the action, the source states
 * and the label apart from its part name; it keeps the first of each group and records the others
 * in a RemovedTransitions list. The fixture's kept passes the same list to each call, so tests
 * that compare several pairs replace it in between. Interval bounds are compared as integers,
 * after scaling by the number of digits.
 */
#include "compile/late/interval_relations.h"

#include <gtest/gtest.h>

#include "../norm_nodes.h"

namespace velc {
namespace {

using Names = std::vector<std::string>;

TimeBound closed(double v) { return TimeBound{Closed{v}}; }
TimeBound open(double v) { return TimeBound{Open{v}}; }
TimeBound infinite() { return TimeBound{Infinite{}}; }

struct IntervalRelations : ::testing::Test, NormNodes {
  RemovedTransitions relation;

  // Two calls with default arguments build transitions that differ in name alone; a null action
  // stands for x := 1 followed by to s1.
  Trans trans(const std::string& name, Names lower = {}, TimeInterval interval = {closed(0), infinite()},
              NormStmRef action = nullptr) {
    if (!action) action = seq(assign(var("x"), num(1)), to({"s1"}));
    return Trans{std::move(lower), interval, action, {"s0"}, TransLabel{{"main"}, "p", {name}}};
  }
  Names kept(const std::vector<Trans>& ts, std::int32_t digits = 0) {
    Names names;
    for (const Trans& t : intervalRelations(ts, relation, digits, phase)) names.push_back(t.label.parts.front());
    return names;
  }
  Names recorded() {
    Names names;
    for (const RemovedTransition& r : relation.entries()) names.push_back(r.name);
    return names;
  }
};

TEST_F(IntervalRelations, LaterDuplicatesAreRemovedAndRecordedNewestFirst) {
  // t2 and u differ from t1 in lower list and sources, so both stay; t3 and t4 repeat t1.
  Trans other = trans("u");
  other.sources = {"s9"};
  EXPECT_EQ(kept({trans("t1", {"a"}), trans("t2"), other, trans("t3", {"a"}), trans("t4", {"a"})}),
            (Names{"t1", "t2", "u"}));
  EXPECT_EQ(recorded(), (Names{"t4", "t3"}));
  EXPECT_EQ(relation.entries().front().lower, (Names{"a"}));

  // A transition after a removed one takes its place, whole.
  RemovedTransitions more;
  std::vector<Trans> out = intervalRelations({trans("t1", {"a"}), trans("t2", {"a"}), other}, more, 0, phase);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].label.parts, (Names{"u"}));
  EXPECT_EQ(out[1].sources, (Names{"s9"}));
}

TEST_F(IntervalRelations, EveryFieldOfTheKeyTellsTransitionsApart) {
  Trans base = trans("t1", {"a", "b"});
  auto differs = [&](Trans t) {
    relation = RemovedTransitions();
    return kept({base, t}).size() == 2;
  };
  Trans t = base;
  t.label.parts = {"t2"};
  EXPECT_FALSE(differs(t)) << "names alone";
  // t still has the part name t2, and b, a, b is the same set as a, b.
  t.lower = {"b", "a", "b"};
  EXPECT_FALSE(differs(t)) << "lower lists are sets";
  t = base;
  t.lower = {"a"};
  EXPECT_TRUE(differs(t)) << "lower";
  t = base;
  t.label.comms = {"main", "tag"};
  EXPECT_TRUE(differs(t)) << "comms";
  t = base;
  t.label.port = "q";
  EXPECT_TRUE(differs(t)) << "port";
  t = base;
  t.sources = {"s1"};
  EXPECT_TRUE(differs(t)) << "sources";
  t = base;
  t.action = seq(assign(var("x"), num(2)), to({"s1"}));
  EXPECT_TRUE(differs(t)) << "action";
  t = base;
  t.action = seq(assign(var("x", normNat()), num(1)), to({"s1"}));
  EXPECT_TRUE(differs(t)) << "a type in the action";
  t = base;
  t.action = seq(seq(assign(var("x"), num(1)), to({"s1"})), normNull());
  EXPECT_TRUE(differs(t)) << "the shape of the sequence";
  t = base;
  t.interval = {closed(0), closed(1)};
  Trans u = t;
  // The upper ends agree in value, so only the closed or open kind tells the two apart.
  u.interval = {closed(0), open(1)};
  relation = RemovedTransitions();
  EXPECT_EQ(kept({t, u}).size(), 2u) << "[0, 1] and [0, 1[";
}

TEST_F(IntervalRelations, BoundsCompareAtTheRunsPrecision) {
  auto same = [&](double a, double b, std::int32_t digits) {
    relation = RemovedTransitions();
    return kept({trans("t1", {}, {closed(0), closed(a)}), trans("t2", {}, {closed(0), closed(b)})}, digits).size() ==
           1;
  };
  // With 2 digits, 1.001 scales to 100.1 and rounds to 100, equal to 1.0, while 1.01 gives 101.
  EXPECT_TRUE(same(1.0, 1.001, 2));
  EXPECT_FALSE(same(1.0, 1.01, 2));
  // 0.29 x 100 is just below 29 in double precision: the nearest integer
  // is taken, as the writers do.
  EXPECT_TRUE(same(0.29, 0.2900001, 2));
  EXPECT_TRUE(same(2.4, 2.0, 0));
}

TEST_F(IntervalRelations, StructurallyEqualActionsAreDuplicatesWhateverTheirNodes) {
  NormExpRef big = num(0);
  for (int i = 0; i < 50; ++i) big = bin(4, big, var("v" + std::to_string(i)));
  Trans a = trans("t1", {}, {closed(0), infinite()}, seq(on(bin(8, big, num(3))), to({"s"})));
  // The second tree is built from new nodes, so comparing node addresses would keep both
  // transitions.
  NormExpRef big2 = num(0);
  for (int i = 0; i < 50; ++i) big2 = bin(4, big2, var("v" + std::to_string(i)));
  Trans b = trans("t2", {}, {closed(0), infinite()}, seq(on(bin(8, big2, num(3))), to({"s"})));
  EXPECT_EQ(kept({a, b}), (Names{"t1"}));
}

TEST_F(IntervalRelations, ManyTransitionsAreComparedThroughTheirKeys) {
  std::vector<Trans> ts;
  for (int i = 0; i < 40000; ++i) {
    Trans t = trans("t" + std::to_string(i));
    // i / 2 gives each source state to two neighbours, so the odd-numbered transitions go: 20000
    // are kept and 20000 recorded, with t39999 newest.
    t.sources = {"s" + std::to_string(i / 2)};
    ts.push_back(std::move(t));
  }
  EXPECT_EQ(intervalRelations(ts, relation, 0, phase).size(), 20000u);
  EXPECT_EQ(relation.size(), 20000u);
  EXPECT_EQ(relation.entries().front().name, "t39999");
}

TEST_F(IntervalRelations, ImpossibleLabelsAndHugeBoundsStopTheRun) {
  Trans unnamed = trans("t");
  // Two parts leave no single name for the transition, and the run stops.
  unnamed.label.parts = {"a", "b"};
  EXPECT_THROW(kept({trans("t0"), unnamed}), Bye);
  EXPECT_EQ(err.str(), "unexpected failure (intervalRelations), please report it\n");
  err.str("");
  // 3e9 is above 2147483647, the 32-bit signed maximum, even with 0 digits of scaling.
  EXPECT_THROW(kept({trans("t", {}, {closed(0), closed(3e9)})}), Bye);
  EXPECT_EQ(err.str(), "emit error: interval bound too large\n");
}

}  // namespace
}  // namespace velc
