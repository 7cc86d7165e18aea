// The checks meet impossible shapes inside one unit and report them through
// their own diagnostics: the checking of a pattern counts an error, the
// coverage of a pattern only abandons the unit.
#include <gtest/gtest.h>

#include "check/check_pattern.h"
#include "check/coverage.h"
#include "check_test_util.h"

namespace velc {
namespace {

class UnexpectedCheckCase : public ::testing::Test, protected CheckSetup {
 protected:
  Env local;
  ExpContext cx{state, &local};
};

TEST_F(UnexpectedCheckCase, PatternOfAnUnknownFormIsACountedError) {
  EXPECT_THROW(checkPattern(makeRefExp(arena, "x"), cx, Location{4, 0}, PatternUse::ReadOnly),
               TypeAbandon);
  EXPECT_EQ(err.str(),
            "Error: unexpected case in checkPattern, please report it line 1: ill-formed pattern\n");
  EXPECT_EQ(state.errorCount, 1);
}

TEST_F(UnexpectedCheckCase, CoverageOfAnUnboundNameAbandonsWithoutCounting) {
  EXPECT_THROW(covOfPatt(makeIdentExp(arena, "nowhere"), intTy(), cx), TypeAbandon);
  EXPECT_EQ(err.str(), "unexpected case in covOfPatt, please report it\n");
  EXPECT_EQ(state.errorCount, 0);
}

}  // namespace
}  // namespace velc
