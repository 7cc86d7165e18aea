// Durations and internal shapes that no source can write: a "for" or
// "lasting" clause is always a natural, and enter or leave probes are only
// made by the checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "check/check_probe.h"
#include "check/check_property.h"
#include "check_test_util.h"

namespace velc {
namespace {

using PropertyRun = CheckSetup;

constexpr Location kAt{0, 2};

TEST(CheckDuration, FiniteAndNotNegativePasses) {
  PropertyRun run;
  EXPECT_FALSE(checkDuration(std::nullopt, kAt, run.state));
  EXPECT_EQ(checkDuration(Duration{Closed{0}}, kAt, run.state), Duration{Closed{0}});
  EXPECT_EQ(checkDuration(Duration{Open{2.5}}, kAt, run.state), Duration{Open{2.5}});
  EXPECT_EQ(run.err.str(), "");
  EXPECT_EQ(run.state.errorCount, 0);
}

TEST(CheckDuration, InfiniteNegativeOrNaNIsIllegal) {
  const Duration bad[] = {Duration{Infinite{}}, Duration{Closed{-1}},
                          Duration{Open{std::numeric_limits<double>::quiet_NaN()}}};
  for (const Duration& d : bad) {
    PropertyRun run;
    EXPECT_THROW(checkDuration(d, kAt, run.state), TypeAbandon);
    EXPECT_EQ(run.err.str(),
              "Error: property line 3: illegal duration (must be finite and nongegative) \n");
    EXPECT_EQ(run.state.errorCount, 1);
  }
}

TEST(CheckProperty, PatternWithIllegalDurationIsKeptAsWritten) {
  PropertyRun run;
  Property* f =
      run.arena.make<Property>(Property{AlwaysLastingPattern{nullptr, Duration{Infinite{}}}});
  // The observable is faulty as well: both are reported, nothing is raised.
  Probe* p = run.arena.make<Probe>(Probe{JuxtProbe{"inside", nullptr}});
  std::get<AlwaysLastingPattern>(f->node).p = p;
  EXPECT_EQ(checkProperty(f, run.state, kAt), f);
  EXPECT_EQ(run.err.str(),
            "Error: probe line 3: ill formed probe, unknown operator inside...\n"
            "Error: property line 3: illegal duration (must be finite and nongegative) \n");
  EXPECT_EQ(run.state.errorCount, 2);
}

TEST(CheckProbe, EnterProbeIsNeverCheckedTwice) {
  PropertyRun run;
  Probe* inner = run.arena.make<Probe>(Probe{StateProbe{AccessPath{{}, "C"}, "s"}});
  Probe* enter = run.arena.make<Probe>(Probe{EnterProbe{inner}});
  EXPECT_THROW(checkObservable(enter, run.state, kAt), Bye);
  EXPECT_EQ(run.err.str(), "unexpected case in checkProbe.check, please report it\n");
}

// Roots and instances are found by name, not by a search of every
// declaration checked before: many processes, each probed, check quickly.
TEST(CheckProbe, ManyRootsAreFoundByName) {
  const int n = 20000;
  std::string source;
  for (int i = 0; i < n; ++i) source += "process P" + std::to_string(i) + " is states s from s to s\n";
  for (int i = 0; i < n; ++i) source += "P" + std::to_string(i) + "\n";
  for (int i = 0; i < n; ++i)
    source += "property q" + std::to_string(i) + " is present P" + std::to_string(i) + "/state s\n";
  source += "property bad is present P7/state t\n";
  CheckRun run;
  run.check(source);
  EXPECT_EQ(run.errors(), "Error: probe line " + std::to_string(3 * n + 1) +
                              ": unknown target in state probe\n");
}

TEST(IntervalIsEmpty, BoundsAndKinds) {
  auto iv = [](TimeBound l, TimeBound r) { return TimeInterval{l, r}; };
  EXPECT_FALSE(intervalIsEmpty(iv({Closed{2}}, {Closed{2}})));
  EXPECT_TRUE(intervalIsEmpty(iv({Closed{2}}, {Open{2}})));
  EXPECT_TRUE(intervalIsEmpty(iv({Open{3}}, {Closed{2}})));
  EXPECT_TRUE(intervalIsEmpty(iv({Closed{3}}, {Closed{2}})));
  EXPECT_FALSE(intervalIsEmpty(iv({Open{5}}, {Infinite{}})));
  EXPECT_FALSE(intervalIsEmpty(iv({Open{1}}, {Open{1.5}})));
}

}  // namespace
}  // namespace velc
