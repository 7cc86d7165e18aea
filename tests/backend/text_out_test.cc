#include "backend/text_out.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace velc {
namespace {

// What a stream writes for the same insertions.
template <class... Items>
std::string streamed(const Items&... items) {
  std::ostringstream s;
  (s << ... << items);
  return s.str();
}

template <class... Items>
std::string buffered(const Items&... items) {
  TextOut t;
  (t << ... << items);
  return t.str();
}

TEST(TextOutTest, InsertionsReadAsAStreamsDo) {
  const std::string s = "str";
  const std::string_view v = "view";
  EXPECT_EQ(buffered("lit", s, v, 'c', true, false), streamed("lit", s, v, 'c', true, false));
  EXPECT_EQ(buffered(0, -7, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int64_t>::max()),
            streamed(0, -7, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int64_t>::max()));
  EXPECT_EQ(buffered(std::size_t{12345678901}, short{-3}, 4u), streamed(std::size_t{12345678901}, short{-3}, 4u));
  TextOut t;
  t << 'a';
  t.blanks(3) << 'b';
  EXPECT_EQ(t.str(), "a   b");
}

// Text far longer than one block reaches the stream whole and in order,
// part of it before the flush, the rest by flush and on destruction.
TEST(TextOutTest, LongTextReachesTheStreamInOrder) {
  std::string expected;
  std::ostringstream sink;
  {
    TextOut t(&sink);
    for (int i = 0; i < 50000; ++i) {
      t << "line " << i << '\n';
      expected += "line " + std::to_string(i) + '\n';
    }
    EXPECT_FALSE(sink.str().empty());
    t.flush();
    EXPECT_EQ(sink.str(), expected);
    t << "tail";
    expected += "tail";
  }
  EXPECT_EQ(sink.str(), expected);
}

// Without a stream the buffer grows: the text stays whole; take() hands it
// over and starts an empty text.
TEST(TextOutTest, TextInMemoryGrowsAndIsTakenWhole) {
  std::string expected;
  TextOut t;
  for (int i = 0; i < 5000; ++i) {
    t << "x" << i;
    t.blanks(static_cast<std::size_t>(i % 7));
    expected += "x" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7), ' ');
  }
  EXPECT_EQ(t.str(), expected);
  EXPECT_EQ(t.take(), expected);
  EXPECT_EQ(t.str(), "");
  t << "again";
  EXPECT_EQ(t.take(), "again");
}

}  // namespace
}  // namespace velc
