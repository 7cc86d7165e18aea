/*
 * Checks that memString finds a string in a list only when length and bytes agree, including empty
 * strings, empty lists and embedded zero bytes.
 */
#include "driver/mem_string.h"

#include <gtest/gtest.h>

namespace velc {
namespace {

TEST(MemString, ExactWholeStringMatch) {
  const std::vector<std::string> list{"vlm", "tts", "vlm"};
  EXPECT_TRUE(memString("vlm", list));
  EXPECT_TRUE(memString(std::string("tt") + "s", list));  // another object, same bytes
  for (const char* miss : {"VLM", "vlm ", "vl", "vlmx", ""}) EXPECT_FALSE(memString(miss, list)) << miss;
}

TEST(MemString, EmptyListAndEmptyString) {
  EXPECT_FALSE(memString("", {}));
  EXPECT_FALSE(memString("x", {}));
  EXPECT_TRUE(memString("", {"a", ""}));
}

TEST(MemString, ZeroBytesTakePart) {
  const std::string withZero("a\0b", 3);
  EXPECT_TRUE(memString(withZero, {std::string("a\0b", 3)}));
  // A comparison that stopped at the zero byte would wrongly match both entries.
  EXPECT_FALSE(memString(withZero, {std::string("a\0c", 3), "a"}));
}

}  // namespace
}  // namespace velc
