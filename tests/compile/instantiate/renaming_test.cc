/*
 * Checks the renaming walkers that give expressions, statements and compositions their instance
 * names. A renaming list pairs a new name with an old one, and lookup falls back to the name
 * itself, so names outside the list pass through. Variables, ports and jump targets are renamed by
 * separate rules, and the tests use equal spellings to show that one kind does not leak into
 * another. Results are compared as text where only the names matter, and by node where sharing
 * between actions is part of the contract.
 */
#include "compile/instantiate/renaming.h"

#include <gtest/gtest.h>

#include "../norm_nodes.h"

namespace velc {
namespace {

TEST(RenamingList, FrontPairsOverrideAndUnknownNamesStay) {
  RenamingList l;
  l.pushFront("b", "x");
  l.pushFront("a", "x");
  l.pushBack("c", "x");
  l.pushBack("d", "y");
  // The list now reads a, b, c for x, and the first match wins; the pair pushed to the front last
  // is therefore the one found.
  EXPECT_EQ(lookupRenaming(l, "x"), "a");
  EXPECT_EQ(lookupRenaming(l, "y"), "d");
  EXPECT_EQ(lookupRenaming(l, "z"), "z");
  EXPECT_EQ(lookupRenaming(RenamingList({{"a", "x"}, {"b", "x"}}), "x"), "a");
  // An overridden pair is hidden, not removed, so all four are still there.
  EXPECT_EQ(l.pairs().size(), 4u);
  EXPECT_EQ(l.pairs().front().newName, "a");
}

struct Renaming : ::testing::Test, NormNodes {
  // The new name comes first in a pair: variable x becomes P_1_vx.
  RenamingList aliases{{{"P_1_vx", "x"}}};
};

TEST_F(Renaming, AliasvExpRenamesVariablesOnly) {
  NormExpRef e = bin(4, var("x"), var("y"));
  EXPECT_EQ(text(aliasvExp(e, aliases, arena, phase)), "(P_1_vx + y)");
  NormTypeRef rec = makeType(arena, norm::Record{{{"x", normInt()}}});
  NormExpRef field = makeExp(arena, norm::Field{var("r", rec), "x", normInt()});
  // Function, record field and variable all share the spelling x here, yet only the variable
  // reference may change.
  NormExpRef f = makeExp(arena, norm::Call{"x", {field, ref("x")}, {normInt(), normInt()}, normInt()});
  const auto* c = aliasvExp(f, aliases, arena, phase)->as<norm::Call>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->function, "x");
  EXPECT_EQ(c->args[0]->as<norm::Field>()->field, "x");
  EXPECT_EQ(c->args[1]->as<norm::Ref>()->name, "P_1_vx");
}

TEST_F(Renaming, AliasvExpfFlattensAllButLocals) {
  NormExpRef e = bin(8, var("x"), var("n"), normBool());
  // No list is needed in this form: a variable gets the prefix, "_v" and its own name unless it is
  // among the locals, so x changes and n does not.
  EXPECT_EQ(text(aliasvExpf(e, "Q_2", LocalNames{"n"}, arena, phase)), "(Q_2_vx > n)");
}

TEST_F(Renaming, StatementExpressionIsRefused) {
  NormExpRef let = makeExp(arena, norm::LetExp{normNull(), var("x")});
  // The statement expression is hidden under a binary node, so the refusal has to come from inside
  // the walk.
  EXPECT_THROW(aliasvExp(bin(4, let, var("y")), aliases, arena, phase), Bye);
  EXPECT_EQ(err.str(), "unexpected failure (LetExp in aliasvExp), please report it\n");
  err.str("");
  EXPECT_THROW(aliasvExpf(let, "P_1", {}, arena, phase), Bye);
  EXPECT_EQ(err.str(), "unexpected failure (LetExp in aliasvExpf), please report it\n");
}

TEST_F(Renaming, RenameStmRenamesTargetsAliasStmKeepsThem) {
  NormStmRef s = seqList({sync("p"), assign(var("x"), bin(4, var("x"), num(1))), to({"s"})});
  const auto* r = renameStm(s, aliases, "P_1", arena, phase)->as<norm::Seq>();
  ASSERT_NE(r, nullptr);
  // Ports are outside both of these walks and keep their names.
  EXPECT_EQ(r->first->as<norm::Sync>()->port, "p");
  const auto* rest = r->second->as<norm::Seq>();
  EXPECT_EQ(rest->first->as<norm::Assign>()->target->as<norm::Var>()->name, "P_1_vx");
  EXPECT_EQ(rest->second->as<norm::To>()->targets, std::vector<std::string>{"P_1_ss"});
  const auto* a = aliasStm(s, aliases, arena, phase)->as<norm::Seq>()->second->as<norm::Seq>();
  // The variables are renamed here as well, but the jump still names the declared state, for
  // callers that have no instance prefix to apply.
  EXPECT_EQ(a->second->as<norm::To>()->targets, std::vector<std::string>{"s"});
}

TEST_F(Renaming, LongSequencesAreWalkedWithoutDeepRecursion) {
  NormStmList xs;
  // Recursing once per member would go 200000 calls deep here.
  for (int i = 0; i < 200000; ++i) xs.push_back(assign(var("x"), num(i)));
  NormStmRef s = seqList(xs);
  // The long chain ends up at the bottom of 1000 first links, so both directions of nesting are
  // covered.
  for (int i = 0; i < 1000; ++i) s = seq(s, to({"s"}));  // left nesting too
  NormStmRef r = renameStm(s, aliases, "P_1", arena, phase);
  NormStmRef leftmost = r;
  while (const auto* q = leftmost->as<norm::Seq>()) leftmost = q->first;
  // Descending through the first links reaches the assignment built first, which shows that the
  // walk got to the innermost end.
  EXPECT_EQ(leftmost->as<norm::Assign>()->target->as<norm::Var>()->name, "P_1_vx");
  EXPECT_EQ(r->as<norm::Seq>()->second->as<norm::To>()->targets.front(), "P_1_ss");
}

TEST_F(Renaming, PortsOfCommunicationsAndExpressionsThroughTheMode) {
  // Only p has a pair, so the send moves to port q while the receive on r stays.
  RenamingList ports{{{"q", "p"}}};
  NormStmRef s = seqList({on(bin(9, var("x"), num(3), normInt())),
                          makeStm(arena, norm::Send{"p", {normInt()}, {var("x")}}),
                          makeStm(arena, norm::Receive{"r", {normInt()}, {var("x")}}), to({"s"})});
  NormStmRef r = renamePortsStm(s, ports, RenameNames{&aliases}, arena);
  EXPECT_EQ(text(r), text(seqList({on(bin(9, var("P_1_vx"), num(3))),
                                   makeStm(arena, norm::Send{"q", {normInt()}, {var("P_1_vx")}}),
                                   makeStm(arena, norm::Receive{"r", {normInt()}, {var("P_1_vx")}}), to({"s"})})));
}

// The unfolding renames an instance's actions in one walk; it must give
// what the instantiation's renaming followed by the port and shared
// variable renaming gives.
TEST_F(Renaming, ABoundRenamingIsTheRenamingThenThePortRenaming) {
  RenamingList ports{{{"C_1_pa", "p"}, {"C_1_pb", "r"}}};
  RenamingList shared{{{"C_1_vturn", "turn"}}};
  // The two lists run in parallel: the state at an index in the first takes the flat name at that
  // index in the second, so t becomes P_1_st.
  const std::vector<std::string> declared{"s", "t"}, flat{"P_1_ss", "P_1_st"};
  // The statement mixes own variable x, shared variable turn, ports with a pair (p and r), one
  // without (q), and jumps inside a conditional.
  NormStmRef s = seqList({on(bin(6, var("turn"), var("x"), normBool())), sync("p"),
                          makeStm(arena, norm::Send{"r", {normInt()}, {bin(4, var("x"), var("turn"))}}),
                          makeStm(arena, norm::Receive{"q", {normInt()}, {var("x")}}),
                          assign(var("turn"), var("x")),
                          makeStm(arena, norm::If{var("turn", normBool()), to({"t"}), to({"s"})})});
  // The first walk leaves turn and the ports untouched, as the alias list has only x; the second
  // walk then binds them.
  NormStmRef twoWalks = renamePortsStm(renameStm(s, aliases, "P_1", arena, phase), ports, RenameNames{&shared}, arena);
  const InstanceBinding binding{&ports, &shared};
  NormStmRef oneWalk = renameBoundStm(s, aliases, "P_1", FlatStates{&declared, &flat}, &binding, arena, phase);
  EXPECT_EQ(text(oneWalk), text(twoWalks));
  // Equal texts alone would also result if both ways skipped the binding, so the bound names are
  // looked for directly.
  EXPECT_NE(text(oneWalk).find("C_1_vturn"), std::string::npos);
  EXPECT_NE(text(oneWalk).find("C_1_pb"), std::string::npos);
  // Without a binding it is the instantiation's renaming alone.
  EXPECT_EQ(text(renameBoundStm(s, aliases, "P_1", FlatStates{&declared, &flat}, nullptr, arena, phase)),
            text(renameStm(s, aliases, "P_1", arena, phase)));
}

// The actions of one instance share their renamed variables and jumps,
// told apart by kind and type; an action that is a lone "to" keeps a node
// of its own, since later passes key what they learn by the action's node.
TEST_F(Renaming, OneInstancesActionsShareTheirRenamedLeaves) {
  const std::vector<std::string> declared{"s"}, flat{"P_1_ss"};
  const FlatStates states{&declared, &flat};
  NormStmRef a = seqList({assign(var("x"), bin(4, var("x"), num(1))), to({"s"})});
  NormStmRef b = seqList({makeStm(arena, norm::Send{"r", {normInt()}, {var("x"), ref("x"), var("x", normBool())}}),
                          to({"s"})});
  NormStmRef alone = to({"s"});
  // The store lives across the calls of renamed, which is what lets separate actions share leaves;
  // fresh passes none and gives the expected text.
  RenamedLeaves leaves;
  auto renamed = [&](NormStmRef s) { return renameBoundStm(s, aliases, "P_1", states, nullptr, arena, phase, &leaves); };
  auto fresh = [&](NormStmRef s) { return renameBoundStm(s, aliases, "P_1", states, nullptr, arena, phase); };
  NormStmRef sa = renamed(a);
  NormStmRef sb = renamed(b);
  NormStmRef ralone = renamed(alone);
  const auto* ra = sa->as<norm::Seq>();
  const auto* rb = sb->as<norm::Seq>();
  ASSERT_TRUE(ra && rb);
  EXPECT_EQ(text(sa), text(fresh(a)));
  EXPECT_EQ(text(sb), text(fresh(b)));
  EXPECT_EQ(text(ralone), text(fresh(alone)));
  NormExpRef x = ra->first->as<norm::Assign>()->target;
  // Sharing starts within one action: both uses of x in "x := x + 1" are one node.
  EXPECT_EQ(ra->first->as<norm::Assign>()->value->as<norm::Binary>()->left, x);
  const NormExpList& sent = rb->first->as<norm::Send>()->values;
  EXPECT_EQ(sent[0], x);
  // The name matches that of the shared variable, but a reference is another kind of node and must
  // not be replaced by it.
  EXPECT_EQ(sent[1]->as<norm::Ref>()->name, "P_1_vx");
  // The same spelling with type bool needs a node of its own, or it would take the type of the
  // integer variable.
  EXPECT_EQ(sent[2]->as<norm::Var>()->type, normBool());
  // Both jumps close a longer action, so they may be one node; the lone jump below may not,
  // although its text is equal.
  EXPECT_EQ(rb->second, ra->second);
  EXPECT_NE(ralone, ra->second);
  // A variable the renaming leaves alone keeps its node.
  NormExpRef y = var("y");
  EXPECT_EQ(renamed(assign(y, num(0)))->as<norm::Assign>()->target, y);
}

TEST_F(Renaming, CompositionPortsSyncListsAndPrioritiesFollowThePortPairs) {
  RenamingList ports{{{"C_1_pl", "l"}}};
  NormCompRef a = makeComp(arena, norm::Instantiation{"A", {"l", "p"}, {var("x")}});
  NormCompRef b = makeComp(arena, norm::Instantiation{"B", {"l"}, {ref("x")}});
  NormCompRef par = makeComp(arena, norm::Par{{{a, {"l"}}, {b, {"l", "p"}}}});
  // The priority wraps the parallel composition, so the walk must rename its pairs and also go on
  // into the branches.
  NormCompRef prio = makeComp(arena, norm::Priority{{PriorityPair{{"l"}, {"p"}}}, par});
  NormCompRef r = renameComposition(prio, ports, aliases, arena, phase);
  const auto* rp = r->as<norm::Priority>();
  ASSERT_NE(rp, nullptr);
  EXPECT_EQ(rp->pairs[0].lower, std::vector<std::string>{"C_1_pl"});
  EXPECT_EQ(rp->pairs[0].higher, std::vector<std::string>{"p"});
  const auto& branches = rp->composition->as<norm::Par>()->branches;
  const auto* ia = branches[0].composition->as<norm::Instantiation>();
  EXPECT_EQ(ia->portArgs, (std::vector<std::string>{"C_1_pl", "p"}));
  // Value arguments go through the variable list, whereas port arguments, sync lists and
  // priorities go through the port list.
  EXPECT_EQ(ia->valueArgs[0]->as<norm::Var>()->name, "P_1_vx");
  EXPECT_EQ(branches[0].syncPorts, std::vector<std::string>{"C_1_pl"});
  EXPECT_EQ(branches[1].syncPorts, (std::vector<std::string>{"C_1_pl", "p"}));
  // An argument passed by reference is renamed too and remains a reference.
  EXPECT_EQ(branches[1].composition->as<norm::Instantiation>()->valueArgs[0]->as<norm::Ref>()->name, "P_1_vx");
}

}  // namespace
}  // namespace velc
