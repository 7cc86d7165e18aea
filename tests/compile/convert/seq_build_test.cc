/*
 * Checks how statements are joined into right-nested sequences, by printed text, node identity and
 * chain length. mkSeqList keeps the members as given, nulls included, whereas mkSeq drops a null
 * operand and keeps a closing jump last.
 */
#include "compile/convert/seq_build.h"

#include <gtest/gtest.h>

#include "../late_pass_nodes.h"

namespace velc {
namespace {

class SeqBuildTest : public ::testing::Test, protected LatePassNodes {
 protected:
  NormStmRef a = assign(var("a"), num(1));
  NormStmRef b = assign(var("b"), num(2));
  NormStmRef c = assign(var("c"), num(3));
  NormStmRef end = to("s");
};

TEST_F(SeqBuildTest, ListsJoinRightNested) {
  EXPECT_TRUE(mkSeqList(arena, {})->is<norm::Null>());
  // A single member comes back as the same node, without a sequence around it.
  EXPECT_EQ(mkSeqList(arena, {a}), a);
  EXPECT_EQ(text(mkSeqList(arena, {a, normNull(), b, end})), "a := 1; null; b := 2; to s");
}

TEST_F(SeqBuildTest, JoinsTwoStatements) {
  struct Case {
    NormStmRef first;
    NormStmRef second;
    const char* text;
  };
  const Case cases[] = {
      {normNull(), b, "b := 2"},
      {a, normNull(), "a := 1"},
      {a, b, "a := 1; b := 2"},
      {end, normNull(), "to s"},
      // A jump stays last: what follows it moves in front.
      {end, a, "a := 1; to s"},
      {end, seq(a, b), "a := 1; b := 2; to s"},
      {end, seq(a, normNull()), "a := 1; to s"},
      {seq(a, end), seq(b, c), "a := 1; b := 2; c := 3; to s"},
      {seq(a, normNull()), b, "a := 1; b := 2"},
      {seq(a, b), c, "a := 1; b := 2; c := 3"},
      {seq(normNull(), a), b, "null; a := 1; b := 2"},
  };
  // A null that ends either operand disappears, but one at the head of the first stays, as in
  // "null; a := 1; b := 2".
  for (const Case& k : cases) EXPECT_EQ(text(mkSeq(arena, k.first, k.second)), k.text);
}

TEST_F(SeqBuildTest, LongChainsCostNoStack) {
  const std::size_t n = 300000;
  NormStmList members(n, a);
  NormStmRef first = mkSeqList(arena, members);
  NormStmRef joined = mkSeq(arena, mkSeq(arena, first, end), mkSeqList(arena, members));
  // Two runs of n members and one jump make 600001; the jump, joined in the middle, must have
  // moved to the end.
  EXPECT_EQ(chainLength(joined), 2 * n + 1);
  const NormStm* last = joined;
  while (const auto* q = last->as<norm::Seq>()) last = q->second;
  EXPECT_TRUE(last->is<norm::To>());
}

}  // namespace
}  // namespace velc
