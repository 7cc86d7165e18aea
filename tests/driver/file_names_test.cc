/*
 * Checks the path helpers on names alone, so no test creates or opens a file. The helpers fold a
 * path, split off an extension, drop a slash, form a tts base name and screen text for use in a C
 * string.
 */
#include "driver/file_names.h"

#include <gtest/gtest.h>

namespace velc {
namespace {

TEST(CanonicalPath, FoldsArcs) {
  // A ".." cancels the named arc before it, is kept when a relative path has none left, and
  // vanishes at the root. So "a/b/../../.." cancels b and a and leaves "..".
  const std::pair<const char*, const char*> cases[] = {
      {"a/./b//c/", "a/b/c"}, {"./model.vlm", "model.vlm"}, {"a/../../b", "../b"},
      {"../../x", "../../x"}, {"/../x", "/x"},             {"a/..", "."},
      {"", "."},              {"/", "/"},                   {"-", "-"},
      {"//", "/"},            {"/a/b/../..", "/"},          {"a/b/../../..", ".."},
      {"../a/..", ".."},      {"x.tts//", "x.tts"},         {"sub/../x.tts", "x.tts"},
      {"..a/.b/...", "..a/.b/..."},
  };
  for (auto [name, expected] : cases) EXPECT_EQ(canonicalPath(name), expected) << name;
}

TEST(SplitExtension, LastDotOfTheLastArc) {
  struct Case {
    const char* name;
    const char* base;
    const char* extension;  // nullptr: none
  };
  // A dot splits only with text on both sides of it in the last arc: "x..c" gives "x." and "c",
  // while ".vlm" and "model." stay whole.
  const Case cases[] = {
      {"dir/a.b.vlm", "dir/a.b", "vlm"}, {"model.vlm", "model", "vlm"},
      {"model", "model", nullptr},       {".vlm", ".vlm", nullptr},
      {"model.", "model.", nullptr},     {"a.tts/model", "a.tts/model", nullptr},
      {"d/.hidden", "d/.hidden", nullptr}, {"x..c", "x.", "c"},
      {".", ".", nullptr},               {"", "", nullptr},
  };
  for (const Case& c : cases) {
    SplitName split = splitExtension(c.name);
    EXPECT_EQ(split.base, c.base) << c.name;
    if (c.extension) {
      EXPECT_EQ(split.extension, c.extension) << c.name;
    } else {
      EXPECT_FALSE(split.extension) << c.name;
    }
  }
}

TEST(DropTrailingSlash, RemovesExactlyOne) {
  EXPECT_EQ(dropTrailingSlash("out.tts/"), "out.tts");
  EXPECT_EQ(dropTrailingSlash("x//"), "x/");
  EXPECT_EQ(dropTrailingSlash("/"), "");
  EXPECT_EQ(dropTrailingSlash("a/b"), "a/b");
  EXPECT_EQ(dropTrailingSlash(""), "");
}

TEST(TtsBaseName, LastArcWithoutExtension) {
  EXPECT_EQ(ttsBaseName("x/model.tts"), "model");
  EXPECT_EQ(ttsBaseName("out"), "out");
  EXPECT_EQ(ttsBaseName("a.b/c.d.tts"), "c.d");
  // The trailing dot goes here, although splitExtension keeps it.
  EXPECT_EQ(ttsBaseName("x/model."), "model");
  EXPECT_EQ(ttsBaseName(".tts"), "");
}

TEST(CStringSafe, RefusesQuotesBackslashesAndControls) {
  EXPECT_TRUE(isCStringSafe("model-1_x y"));
  EXPECT_FALSE(isCStringSafe("say\"hi"));
  EXPECT_FALSE(isCStringSafe("a\\b"));
  EXPECT_FALSE(isCStringSafe("a\nb"));
  EXPECT_FALSE(isCStringSafe("a\x7f"));
}

}  // namespace
}  // namespace velc
