#include "check/check_declarations.h"

#include <gtest/gtest.h>

#include "check_test_util.h"
#include "syntax/tree/exp.h"

namespace velc {
namespace {

TEST(CheckDeclarations, FailedDeclarationsAreKeptAsParsed) {
  CheckRun run;
  EXPECT_FALSE(run.check(
      "type t is 0 .. 3\n"
      "type t is bool\n"
      "const c : t is 9\n"
      "const d : t is 2\n"));
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.state.errorCount, 2);
  ASSERT_EQ(run.state.checkedDecls.size(), 4u);
  EXPECT_NE(run.state.checkedDecls[0], run.parsed[0]);  // checked form
  EXPECT_EQ(run.state.checkedDecls[1], run.parsed[1]);  // as written
  EXPECT_EQ(run.state.checkedDecls[2], run.parsed[2]);
  EXPECT_EQ(run.value<ConstBinding>("c"), nullptr);
  ASSERT_NE(run.value<ConstBinding>("d"), nullptr);
  // The first declaration of t stays: d has the interval type.
  EXPECT_TRUE(run.value<ConstBinding>("d")->type->is<IntervalTy>());
  EXPECT_EQ(run.state.warningCount, 1);  // no main
}

TEST(CheckDeclarations, ConstantValuesReplaceTheWrittenExpressions) {
  CheckRun run;
  ASSERT_TRUE(run.check(
      "type t is 0 .. 3\n"
      "const c : t is 1 + 1\n"
      "process P is states s from s loop\n"
      "P\n"))
      << run.errors();
  ASSERT_EQ(run.checked.size(), 4u);
  const auto& c = std::get<ConstDecl>(run.checked[1]->node);
  ASSERT_TRUE(c.value->is<IntExp>());
  EXPECT_EQ(c.value->as<IntExp>()->value, 2);
  EXPECT_TRUE(c.type->is<IntervalTy>());  // the name t is resolved
  EXPECT_EQ(run.checked[3], run.parsed[3]);  // mains are kept
  EXPECT_EQ(run.state.mainNames, std::vector<std::string>{"P"});
  EXPECT_EQ(run.state.warningCount, 0);
}

// A main that fails is not recorded, so naming it later is no duplicate.
TEST(CheckDeclarations, MainsOfEarlierSectionsOnly) {
  CheckRun run;
  run.check(
      "process P is states s from s loop\n"
      "process Q is states s from s loop\n"
      "Q > P\n"
      "P\n"
      "Q > P\n"
      "Q\n");
  EXPECT_EQ(run.errors(),
            "Error: main entry point line 3: unknown entry point P\n"
            "Error: main entry point line 6: all section mains must be distinct (Q duplicated)\n");
  EXPECT_EQ(run.state.mainNames, (std::vector<std::string>{"P", "Q"}));
}

}  // namespace
}  // namespace velc
