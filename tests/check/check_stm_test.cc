#include "check/check_stm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_test_util.h"

namespace velc {
namespace {

TEST(CheckStm, AllowedUsePairs) {
  using U = UseKind;
  const std::vector<std::pair<U, U>> allowed{{U::Shared, U::Shared}, {U::Shared, U::Wait},
                                             {U::Wait, U::Shared},   {U::Shared, U::Unless},
                                             {U::Unless, U::Shared}, {U::Wait, U::Unless},
                                             {U::Unless, U::Wait}};
  const U all[] = {U::Unless, U::Wait, U::Comm, U::Shared};
  for (U a : all)
    for (U b : all) {
      bool want = std::find(allowed.begin(), allowed.end(), std::make_pair(a, b)) != allowed.end();
      EXPECT_EQ(allowedUsePair(a, b), want) << static_cast<int>(a) << "," << static_cast<int>(b);
    }
}

TEST(CheckStm, DedupUsesKeepsFirstOrder) {
  using U = UseKind;
  EXPECT_EQ(dedupUses({U::Comm, U::Shared}, {U::Shared, U::Wait, U::Comm}),
            (std::vector<U>{U::Comm, U::Shared, U::Wait}));
  EXPECT_TRUE(dedupUses({}, {}).empty());
}

// A long ";" chain is checked without recursing per statement, and a fault
// at its end is still found.
TEST(CheckStm, LongSequence) {
  std::string src = "process P is states s var x : int := 0 from s x := 0";
  for (int i = 0; i < 20000; ++i) src += "; x := x + 1";
  src += "; y := 1; loop\nP\n";
  CheckRun r;
  EXPECT_FALSE(r.check(src));
  EXPECT_EQ(r.errors(), "Error: pattern line 1: unbound variable y\n");
}

// Shared reads are gathered per statement: a read in one statement of a
// sequence does not leak into a communication of another transition.
TEST(CheckStm, SharedReadsDoNotLeakAcrossStatements) {
  CheckRun r;
  EXPECT_TRUE(r.check(
      "process P [p : out int] (&a : read write int) is states s, t\n"
      "  var x : int := 0\n"
      "  from s x := a; to t\n"
      "  from t p ! x; to s\n"
      "P\n"));
  EXPECT_EQ(r.errors(), "");
}

}  // namespace
}  // namespace velc
