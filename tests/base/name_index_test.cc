#include "base/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velc {
namespace {

TEST(NameIndex, NumbersNamesInTheOrderAddedThroughGrowth) {
  // Far more names than the initial room, so the slots grow several times.
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back("p" + std::to_string(i));
  NameIndex index(3);
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(index.insert(names[i]), std::make_pair(i, true));
  // Adding a name again gives its number and adds nothing.
  EXPECT_EQ(index.insert(std::string("p17")), std::make_pair(std::size_t{17}, false));
  ASSERT_EQ(index.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(index.find(names[i]), i);
    EXPECT_EQ(index.name(i), names[i]);
  }
  for (const char* absent : {"", "p", "p1000", "q1", "p01"}) EXPECT_EQ(index.find(absent), NameIndex::kNone);
}

TEST(NameIndex, EmptyIndexFindsNothing) {
  NameIndex index;
  EXPECT_EQ(index.size(), 0u);
  EXPECT_EQ(index.find("a"), NameIndex::kNone);
  EXPECT_EQ(index.insert(""), std::make_pair(std::size_t{0}, true));
  EXPECT_EQ(index.find(""), 0u);
}

}  // namespace
}  // namespace velc
