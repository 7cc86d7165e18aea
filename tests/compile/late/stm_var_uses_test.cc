/*
 * Checks stmVarUses, which follows a statement in execution order and moves each tracked variable
 * from one kind of use to the next. One form takes a list of items and returns it with the new
 * kinds; the other updates a VarUses built over a VarUseStart, which maps names to their first
 * kinds. The parts of an if are followed separately from the same kinds and then joined.
 */
#include "compile/late/stm_var_uses.h"

#include <gtest/gtest.h>

#include "../norm_nodes.h"

namespace velc {
namespace {

struct StmVarUses : ::testing::Test, NormNodes {
  NormTypeRef array = makeType(arena, norm::Array{4, normInt()});

  NormExpRef elem(const std::string& a, NormExpRef i) {
    return makeExp(arena, norm::Index{var(a, array), i, normInt()});
  }
  NormExpRef let(NormStmRef s, NormExpRef r) { return makeExp(arena, norm::LetExp{s, r}); }

  // The kinds of x and y after the statement, both starting unused.
  std::pair<int, int> kinds(NormStmRef s) {
    // The numbers in the tables are the var_use kinds: 0 state, 1 temporary, 2 partly written, 3
    // written, 4 read, 5 unused.
    auto items = stmVarUses(*s, {{var_use::kUnused, "x"}, {var_use::kUnused, "y"}});
    return {items[0].kind, items[1].kind};
  }
};

TEST_F(StmVarUses, KindsFollowTheAccessesInExecutionOrder) {
  // A write followed by a read gives 1, but a read followed by a write gives 0, because the old
  // value is needed; y := y is such a case, since its right side is evaluated first. Writing one
  // element gives only 2, and reading after that gives 0. In the last case both inner parts write
  // x (3), the outer else does not, so the join is 2 and the final read makes it 0.
  const struct {
    const char* what;
    NormStmRef s;
    std::pair<int, int> expected;
  } cases[] = {
      {"x[0] := 1", assign(elem("x", num(0)), num(1)), {2, 5}},
      {"x[y] := 1", assign(elem("x", var("y")), num(1)), {2, 4}},
      {"x[0] := 1; on x[0]", seq(assign(elem("x", num(0)), num(1)), on(elem("x", num(0)))), {0, 5}},
      {"on {x := 1; y}", on(let(assign(var("x"), num(1)), var("y"))), {3, 4}},
      {"x := 1; on x", seq(assign(var("x"), num(1)), on(var("x"))), {1, 5}},
      {"on x; x := 1", seq(on(var("x")), assign(var("x"), num(1))), {0, 5}},
      {"y := y", assign(var("y"), var("y")), {5, 0}},
      {"if x then y := 1", ifs(var("x"), assign(var("y"), num(1))), {4, 2}},
      {"if x then y := 1 else y := 2", ifs(var("x"), assign(var("y"), num(1)), assign(var("y"), num(2))), {4, 3}},
      {"while x > 0 do x := x - 1",
       makeStm(arena, norm::While{bin(8, var("x"), num(0)), assign(var("x"), bin(3, var("x"), num(1)))}),
       {0, 5}},
      {"foreach x do y := x", makeStm(arena, norm::Foreach{var("x"), assign(var("y"), var("x"))}), {1, 3}},
      {"f(&x) is no plain read", on(call("f", {ref("x")})), {0, 5}},
      {"communications make no access", makeStm(arena, norm::Send{"p", {normInt()}, {var("x")}}), {5, 5}},
      {"if y then (if y then x := 1 else x := 2) else null; on x",
       seq(ifs(var("y"), ifs(var("y"), assign(var("x"), num(1)), assign(var("x"), num(2)))), on(var("x"))),
       {0, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(kinds(c.s), c.expected) << c.what;
}

TEST_F(StmVarUses, ThePartsOfAnIfStartFromTheSameKinds) {
  // x is written before the if; the then part reads it (1 stays 1), the
  // else part writes it again; the join of 1 and 3 is 1.
  NormStmRef s = seq(assign(var("x"), num(0)), ifs(var("c"), on(var("x")), assign(var("x"), num(2))));
  auto items = stmVarUses(*s, {{var_use::kUnused, "x"}, {var_use::kUnused, "c"}});
  EXPECT_EQ(items[0].kind, var_use::kTemporary);
  EXPECT_EQ(items[1].kind, var_use::kRead);
}

// Nested parts of "if"s give the same kinds whether the statement touches a
// few variables or many: the bookkeeping changes form past a handful.
TEST_F(StmVarUses, NestedIfsGiveTheSameKindsAmongManyVariables) {
  NormStmRef inner = ifs(var("d"), assign(var("y"), num(1)), on(var("x")));
  NormStmRef core = ifs(var("c"), seqList({assign(var("x"), num(0)), on(var("x")), inner}),
                        seq(assign(var("z"), num(2)), on(var("w"))));
  // In the then part x is written and read, which makes it a temporary, and joining with the
  // untouched else part keeps that. Only one of the two inner parts writes y and only the outer
  // else writes z, so both are partly written.
  const std::vector<std::string> names = {"x", "y", "z", "w", "c", "d"};
  const std::vector<std::uint8_t> expected = {var_use::kTemporary, var_use::kPartlyWritten,
                                              var_use::kPartlyWritten, var_use::kRead, var_use::kRead,
                                              var_use::kRead};
  // Padding 0 leaves six variables and padding 20 makes 26, which covers both forms of the
  // bookkeeping. The padding items come first, hence the offset in the check.
  for (int padding : {0, 20}) {
    std::vector<VarUseItem> items;
    NormStmList parts;
    for (int i = 0; i < padding; ++i) {
      std::string p = "p" + std::to_string(i);
      items.push_back({var_use::kUnused, p});
      parts.push_back(assign(var(p), num(i)));
    }
    for (const std::string& n : names) items.push_back({var_use::kUnused, n});
    parts.push_back(core);
    items = stmVarUses(*seqList(parts), items);
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(items[static_cast<std::size_t>(padding) + i].kind, expected[i]) << names[i] << ", padding " << padding;
  }
}

TEST_F(StmVarUses, OnlyTrackedVariablesGetEntries) {
  VarUseStart start{{"x", var_use::kUnused}, {"p", var_use::kState}};
  VarUses uses(start);
  stmVarUses(*seq(assign(var("x"), var("z")), assign(var("p"), num(1))), uses);
  // Both tracked names count as touched, p included although its kind does not change. Reading the
  // untracked z leaves no entry.
  EXPECT_EQ(uses.touched().size(), 2u);
  EXPECT_EQ(uses.kindOf("x"), var_use::kWritten);
  EXPECT_EQ(uses.kindOf("p"), var_use::kState);  // state absorbs every use
  EXPECT_FALSE(uses.tracks("z"));
}

TEST_F(StmVarUses, TheStartFindsEveryNameByTextAndKeepsTheFirstOfTwins) {
  // The list is completed before anything is added to start, because start keeps views into these
  // strings and a growing vector could move them. The empty name is a valid key like the others.
  std::vector<std::string> names{""};
  for (int i = 0; i < 1000; ++i) names.push_back("v" + std::to_string(i));
  VarUseStart start;
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_TRUE(start.add(names[i], static_cast<std::uint8_t>(i % 6)));
  const std::string twin = "v7";
  // The first v7 sits at index 8 and so has kind 8 % 6 = 2. The refused twin must change neither
  // that kind nor the stored view, which the loop below confirms.
  EXPECT_FALSE(start.add(twin, var_use::kState));
  EXPECT_EQ(start.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Searching with a temporary copy proves that names are matched by text and not by address.
    const std::optional<VarUseStart::Entry> e = start.find(std::string(names[i]));
    ASSERT_TRUE(e) << names[i];
    EXPECT_EQ(e->name.data(), names[i].data());  // the view it was added with
    EXPECT_EQ(e->kind, i % 6);
  }
  EXPECT_FALSE(start.find("v1000"));
  EXPECT_FALSE(VarUseStart().find("x"));
}

TEST_F(StmVarUses, ItemsKeepTheirNamesAndOrder) {
  // The statement does not mention a, so it comes back in its place with the kind it started with.
  auto items = stmVarUses(*assign(var("b"), num(1)), {{var_use::kState, "a"}, {var_use::kUnused, "b"}});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "a");
  EXPECT_EQ(items[0].kind, var_use::kState);
  EXPECT_EQ(items[1].name, "b");
  EXPECT_EQ(items[1].kind, var_use::kWritten);
}

TEST_F(StmVarUses, LongSequencesAreWalkedWithoutDeepening) {
  NormStmRef s = on(var("x"));
  // Assignments are put in front, so the read of x comes last, 200000 levels down. Repeated writes
  // without a read leave y at 3.
  for (int i = 0; i < 200000; ++i) s = seq(assign(var("y"), num(i)), s);
  EXPECT_EQ(kinds(s), (std::pair<int, int>{4, 3}));
}

}  // namespace
}  // namespace velc
