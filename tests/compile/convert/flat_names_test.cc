/*
 * Pins down how names in the flat model are built: underscores of source names are doubled, so the
 * single ones that join the parts stay distinguishable, and instances are numbered from one for
 * each key.
 */
#include "compile/convert/flat_names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace velc {
namespace {

TEST(MangleName, DoublesUnderscoresOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"a_b", "a__b"}, {"x", "x"}, {"_", "__"}, {"__a_", "____a__"},
      {"", ""},        {"A9z", "A9z"}, {std::string("a\x01", 2), "a\\001"},
  };
  // The explicit length in the last case fixes the string at two characters; the control character
  // comes out as a backslash and three digits.
  for (const auto& [in, want] : cases) EXPECT_EQ(mangleName(in), want) << in;
}

TEST(FlatNames, VariableOfFirstInstance) {
  // The parts are my__proc, _1, the marker _v and x__1.
  EXPECT_EQ(flatVarName("my_proc", 1, "x_1"), "my__proc_1_vx__1");
  EXPECT_EQ(instancePrefix("my_proc", 12), "my__proc_12");
}

TEST(FlatNames, NumberingKeyStopsAtColon) {
  EXPECT_EQ(numberingKey("P:inner"), "P");
  EXPECT_EQ(numberingKey("P"), "P");
  EXPECT_EQ(instancePrefix("a_b:c", 2), "a__b_2");
}

TEST(FlatNames, MembersOfAnInstance) {
  const std::string i = "P_1";
  EXPECT_EQ(flatVariable(i, "x_y"), "P_1_vx__y");
  EXPECT_EQ(flatState(i, "s"), "P_1_ss");
  EXPECT_EQ(flatLocalPort(i, "go_1"), "P_1_pgo__1");
  EXPECT_EQ(flatEvent(i, "e"), "P_1_pe");
  EXPECT_EQ(flatTag(i, "t_a"), "P_1_t__a");
  EXPECT_EQ(flatTransition(i, "t1"), "P_1_tt1");
  EXPECT_EQ(controlStateVariable(i), "P_1_vstates");
  EXPECT_EQ(controlStateVariable(i), flatVariable(i, "states"));
  EXPECT_EQ(anonGroupName(3), "_ANON_3");
  EXPECT_EQ(mainWrapperName(0), "_main0");
}

TEST(InstanceCounter, CountsEachKeyFromOne) {
  InstanceCounter c;
  EXPECT_EQ(c.next("P"), 1);
  EXPECT_EQ(c.next("Q"), 1);
  EXPECT_EQ(c.next("P"), 2);
  // The part from the colon on is dropped before counting, so P:x continues P's numbers.
  EXPECT_EQ(c.next("P:x"), 3);  // same key as P
  EXPECT_EQ(c.next("Q"), 2);
}

}  // namespace
}  // namespace velc
