/*
 * Checks sortNames and namesSorted against one table, in which duplicates are kept and s10
 * precedes s2.
 */
#include "compile/late/sort_names.h"

#include <gtest/gtest.h>

namespace velc {
namespace {

using Names = std::vector<std::string>;

TEST(SortNames, OrdersByUnsignedBytesWithPrefixesFirst) {
  const struct {
    Names in;
    Names out;
  } cases[] = {
      {{}, {}},
      {{"a", ""}, {"", "a"}},
      {{"a", "B"}, {"B", "a"}},
      {{"abc", "a", "ab"}, {"a", "ab", "abc"}},
      {{"s2", "s10", "s1"}, {"s1", "s10", "s2"}},
      {{"\xe9", "z"}, {"z", "\xe9"}},  // bytes above 127 sort last
      {{"s", "r", "s", "r"}, {"r", "r", "s", "s"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sortNames(c.in), c.out);
    // Only the empty list is in order from the start; the other inputs must be reported as
    // unsorted.
    EXPECT_EQ(namesSorted(c.in), c.in == c.out);
    EXPECT_TRUE(namesSorted(c.out));
  }
}

}  // namespace
}  // namespace velc
