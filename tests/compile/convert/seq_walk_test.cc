#include "compile/convert/seq_walk.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "../late_pass_nodes.h"

namespace velc {
namespace {

class SeqWalkTest : public ::testing::Test, protected LatePassNodes {
 protected:
  SeqTreeStack stack;
  std::size_t deepest = 0;

  // Renames the targets of "to a" to "to A", and walks the body of a
  // foreach as a nested tree on the same stack; unchanged nodes are kept.
  NormStmRef walk(NormStmRef root) {
    return mapSeqTree(
        root, stack,
        [&](NormStmRef leaf) -> NormStmRef {
          deepest = std::max(deepest, stack.size());
          if (const auto* t = leaf->as<norm::To>(); t != nullptr && t->targets.front() == "a") return to("A");
          if (const auto* f = leaf->as<norm::Foreach>()) {
            const std::size_t before = stack.size();
            NormStmRef body = walk(f->body);
            EXPECT_EQ(stack.size(), before);
            return body == f->body ? leaf : s(norm::Foreach{f->variable, body});
          }
          return leaf;
        },
        [&](NormStmRef node, const norm::Seq& q, NormStmRef first, NormStmRef second) {
          return first == q.first && second == q.second ? node : seq(first, second);
        });
  }
};

TEST_F(SeqWalkTest, NestedWalksWorkAboveTheEnclosingOneAndLeaveTheStackAsFound) {
  NormStmRef inner = chain({to("b"), to("a"), to("c")});
  NormStmRef outer = chain({to("a"), s(norm::Foreach{var("i"), inner}), to("d")});
  NormStmRef out = walk(outer);
  EXPECT_TRUE(stack.empty());
  EXPECT_EQ(deepest, 4u);  // two frames of the outer chain under two of the inner one
  EXPECT_EQ(text(out), text(chain({to("A"), s(norm::Foreach{var("i"), chain({to("b"), to("A"), to("c")})}), to("d")})));

  NormStmRef plain = chain({to("b"), s(norm::Foreach{var("i"), chain({to("c"), to("d")})}), to("e")});
  EXPECT_EQ(walk(plain), plain);
  EXPECT_TRUE(stack.empty());
}

TEST_F(SeqWalkTest, LongChainsCostNoStack) {
  NormStmList members(300000, to("a"));
  members.push_back(to("z"));
  NormStmRef out = walk(chain(members));
  EXPECT_EQ(chainLength(out), members.size());
  EXPECT_TRUE(stack.empty());
}

}  // namespace
}  // namespace velc
