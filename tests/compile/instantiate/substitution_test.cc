/*
 * Checks the tree walks that rename, replace, search and compare normalized expressions and
 * statements. substExp and substStm work in two modes, RenameNames for names and ReplaceExp for
 * whole nodes, while expMentions and stmMentions look for a node that meets a predicate.
 * Substitution and search both pass over a Return and the arguments of a Send, so the two agree on
 * which occurrences count.
 */
#include "compile/instantiate/substitution.h"

#include <gtest/gtest.h>

#include "../norm_nodes.h"

namespace velc {
namespace {

struct Substitution : ::testing::Test, NormNodes {};

TEST_F(Substitution, RenameModeRenamesVariablesAndStatementExpressions) {
  // Each pair holds the new name first, so this one turns x into y. The walk also enters the
  // statement inside a LetExp and changes Ref nodes as well as Var nodes.
  RenamingList pairs{{{"y", "x"}}};
  NormExpRef let = makeExp(arena, norm::LetExp{assign(var("x"), num(1)), var("x")});
  NormExpRef e = bin(4, let, ref("x"));
  NormExpRef r = substExp(e, RenameNames{&pairs}, arena);
  const auto* b = r->as<norm::Binary>();
  const auto* l = b->left->as<norm::LetExp>();
  EXPECT_EQ(l->statement->as<norm::Assign>()->target->as<norm::Var>()->name, "y");
  EXPECT_EQ(l->result->as<norm::Var>()->name, "y");
  EXPECT_EQ(b->right->as<norm::Ref>()->name, "y");
}

TEST_F(Substitution, ReplaceModeReplacesStructurallyEqualNodes) {
  NormExpRef from = var("x");
  NormExpRef to = num(7);
  NormStmRef s = seqList({on(bin(9, var("x"), num(3))), assign(var("y"), bin(4, var("x"), var("z"))),
                          makeStm(arena, norm::Send{"p", {normInt()}, {var("x")}})});
  NormStmRef r = substStm(s, ReplaceExp{from, to}, arena);
  EXPECT_EQ(text(r), text(seqList({on(bin(9, num(7), num(3))), assign(var("y"), bin(4, num(7), var("z"))),
                                   makeStm(arena, norm::Send{"p", {normInt()}, {var("x")}})})));
  // An occurrence annotated with another type is the same variable.
  EXPECT_TRUE(substExp(var("x", normBool()), ReplaceExp{from, to}, arena)->is<norm::IntConst>());
}

TEST_F(Substitution, BlockBodiesAreSubstitutedReturnIsNot) {
  RenamingList pairs{{{"y", "x"}}};
  NormStmRef block = makeStm(arena, norm::Block{{{"t", normInt()}}, assign(var("x"), num(1))});
  NormStmRef r = substStm(block, RenameNames{&pairs}, arena);
  EXPECT_EQ(r->as<norm::Block>()->locals[0].name, "t");
  EXPECT_EQ(r->as<norm::Block>()->body->as<norm::Assign>()->target->as<norm::Var>()->name, "y");
  NormStmRef ret = makeStm(arena, norm::Return{var("x")});
  // The same reference comes back, not an equal copy, because a Return isn't rewritten.
  EXPECT_EQ(substStm(ret, RenameNames{&pairs}, arena), ret);
}

TEST_F(Substitution, Mentions) {
  ReadsNames readsX{{"x"}};
  EXPECT_TRUE(expMentions(*call("f", {var("z")}), ContainsCall{}));
  EXPECT_FALSE(expMentions(*bin(4, var("x"), num(1)), ContainsCall{}));
  // A bare Ref doesn't count as reading x, although renaming does change it.
  EXPECT_FALSE(expMentions(*ref("x"), readsX));
  EXPECT_TRUE(expMentions(*call("f", {bin(4, num(1), var("x"))}), readsX));
  NormExpRef let = makeExp(arena, norm::LetExp{assign(var("t"), var("x")), var("t")});
  EXPECT_TRUE(expMentions(*let, ContainsStatementExpression{}));
  EXPECT_TRUE(expMentions(*let, readsX));
  EXPECT_FALSE(expMentions(*bin(4, var("y"), num(1)), ContainsStatementExpression{}));

  EXPECT_TRUE(stmMentions(*seqList({sync("p"), assign(var("y"), var("x"))}), readsX));
  // An assignment's target counts for what its index reads, here x in a[x].
  EXPECT_TRUE(stmMentions(*assign(makeExp(arena, norm::Index{var("a"), var("x"), normInt()}), num(0)), readsX));
  EXPECT_FALSE(stmMentions(*makeStm(arena, norm::Send{"p", {normInt()}, {var("x")}}), readsX));
  EXPECT_FALSE(stmMentions(*makeStm(arena, norm::Return{var("x")}), readsX));
  // The read is in the second branch, so the search has to go past the first.
  NormStmRef sel = makeStm(arena, norm::Select{{{on(normTrue())}, {on(var("x", normBool()))}}});
  EXPECT_TRUE(stmMentions(*sel, readsX));
  EXPECT_TRUE(stmMentions(*ifs(var("c", normBool()), normNull(), assign(var("y"), call("f", {}))), ContainsCall{}));
}

TEST_F(Substitution, StructuralEquality) {
  EXPECT_TRUE(sameNormExp(*bin(4, var("x"), num(1)), *bin(4, var("x"), num(1))));
  // The type of a constant is ignored, as for a variable; that of an array literal counts, so the
  // two empty literals below differ by queue capacity alone.
  EXPECT_TRUE(sameNormExp(*num(1, interval(0, 3)), *num(1)));
  EXPECT_FALSE(sameNormExp(*bin(4, var("x"), num(1)), *bin(3, var("x"), num(1))));
  EXPECT_TRUE(sameNormExp(*var("q", queue(2, interval(0, 1))), *var("q", queue(2, interval(0, 1)))));
  // A variable is its name, whatever type an occurrence carries.
  EXPECT_TRUE(sameNormExp(*var("q", queue(2, interval(0, 1))), *var("q", queue(3, interval(0, 1)))));
  EXPECT_FALSE(sameNormExp(*var("q"), *var("r")));
  EXPECT_FALSE(sameNormExp(*makeExp(arena, norm::ArrayLit{{}, queue(2, normInt())}),
                           *makeExp(arena, norm::ArrayLit{{}, queue(3, normInt())})));
  NormExpRef let = makeExp(arena, norm::LetExp{normNull(), var("x")});
  // A statement expression is equal only to itself: two nodes built alike compare as different.
  EXPECT_FALSE(sameNormExp(*let, *makeExp(arena, norm::LetExp{normNull(), var("x")})));
  EXPECT_TRUE(sameNormExp(*let, *let));
}

}  // namespace
}  // namespace velc
