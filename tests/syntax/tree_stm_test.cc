// The statement tree: statement forms and both closing forms, patterns and
// left-hand sides, and the locations that case and select branches get
// through the location stack.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "syntax/tree/force_stm.h"
#include "syntax/tree/location_stack.h"
#include "syntax/tree/stm.h"
#include "syntax/tree/transition.h"
#include "tree_test_util.h"
#include "hand_actions.h"

namespace velc {
namespace {

// The arguments run line then column, the order the diagnostics print, while Location stores the
// column first, so the swap is made here once. Lines count from 0 in the tree and from 1 in
// messages: at(2, 0) is the place an error calls 3.0.
Location at(std::int32_t line, std::int32_t column) {
  return Location{column, line};
}

// A wrong kind is recorded as a failure with its variant index and then thrown, because a gtest
// ASSERT cannot be used in a function that returns a value. The throw ends the test before the
// null pointer is dereferenced.
template <class T>
const T& as(const Stm* s) {
  const T* p = std::get_if<T>(&s->node);
  EXPECT_NE(p, nullptr) << "statement has kind index " << s->node.index();
  if (!p) throw std::runtime_error("wrong statement kind");
  return *p;
}

// The counterpart of as() for expressions, going through Exp's own as<T>() but failing in the same
// way, so calls can be nested to walk down a tree.
template <class T>
const T& asExp(const Exp* e) {
  const T* p = e->as<T>();
  EXPECT_NE(p, nullptr) << "expression has kind index " << e->node.index();
  if (!p) throw std::runtime_error("wrong expression kind");
  return *p;
}

std::string identName(const Exp* e) { return asExp<IdentExp>(e).name; }

// ---------------------------------------------------------------------------
// Through the parser: one process whose transitions hold the statements.

class StmTree : public ::testing::Test {
 protected:
  // Holds the arena and the declarations that the returned statement pointers refer to. Each parse
  // replaces the declarations and clears the location stack, but messages from earlier parses stay
  // in the error stream.
  TreeRun run;

  // Parses the source and returns the body of transition i of declaration 0.
  const Stm* body(const std::string& source, std::size_t i = 0) {
    // A stopped parse only records a failure here. The declaration list is then empty, so the
    // decl() call below throws and the test ends.
    EXPECT_TRUE(run.parse(source)) << run.errors();
    const auto& p = run.decl<ProcessDecl>(0);
    EXPECT_LT(i, p.transitions.size());
    // Building the tree must pop as many branch locations as it pushed. An entry left over here
    // means that some case or select took too few.
    EXPECT_TRUE(run.ctx.locationStack.empty());
    // The range check above does not stop the test, so at() is used for its exception on a bad
    // index.
    return p.transitions.at(i)->body;
  }
  // A process with one transition whose statement is the given text.
  const Stm* stm(const std::string& text) {
    return body("process P is states s\nfrom s\n" + text + "\n");
  }
};

TEST_F(StmTree, NullKeepsLineThenColumn) {
  const auto& n = as<NullStm>(stm("  null"));
  EXPECT_EQ(n.line, 2);
  EXPECT_EQ(n.column, 2);
}

// There is no separate node for loop: it is a ToStm whose target is the empty string, which is how
// later code can tell it from a jump to a named state.
TEST_F(StmTree, LoopIsToWithEmptyTarget) {
  const auto& loop = as<ToStm>(stm(" loop"));
  EXPECT_EQ(loop.target, "");
  EXPECT_EQ(loop.location, at(2, 1));
  const auto& to = as<ToStm>(stm("to s"));
  EXPECT_EQ(to.target, "s");
  EXPECT_EQ(to.location, at(2, 0));
}

// A bracket that faces the interval closes the bound and one that faces away opens it, so "[3,
// 86400[" includes 3 and excludes 86400. The dots give Infinite, whatever bracket follows them
// here.
TEST_F(StmTree, WaitBoundsAsWritten) {
  const auto& w1 = as<WaitStm>(stm("wait [0, ...["));
  EXPECT_EQ(w1.location, at(2, 0));
  EXPECT_EQ(w1.left, TimeBound{Closed{0.0}});
  EXPECT_EQ(w1.right, TimeBound{Infinite{}});
  const auto& w2 = as<WaitStm>(stm("wait ]1, 2.5]"));
  EXPECT_EQ(w2.left, TimeBound{Open{1.0}});
  EXPECT_EQ(w2.right, TimeBound{Closed{2.5}});
  const auto& w3 = as<WaitStm>(stm("wait [3, 86400["));
  EXPECT_EQ(w3.left, TimeBound{Closed{3.0}});
  EXPECT_EQ(w3.right, TimeBound{Open{86400.0}});
}

// The text holds four statements, so three SeqStm nodes are unwrapped on the way: sync first, then
// send, then the two receives. Channels are still unresolved after parsing.
TEST_F(StmTree, CommunicationsGetTheirOwnUnresolvedChannel) {
  const Stm* s = stm("p; p!x, any; q?x, -1 where x > 0; r?y");
  const auto& seq = as<SeqStm>(s);
  const auto& sync = as<SyncStm>(seq.first);
  EXPECT_EQ(sync.port.name, "p");
  EXPECT_EQ(sync.port.location, at(2, 0));
  EXPECT_EQ(sync.channel.channel, unresolvedChannel());
  const auto& seq2 = as<SeqStm>(seq.second);
  const auto& send = as<SendStm>(seq2.first);
  EXPECT_EQ(send.port.location, at(2, 3));
  ASSERT_EQ(send.arguments.size(), 2u);
  EXPECT_EQ(identName(send.arguments[0]), "x");
  // This compares pointers: any is represented by one shared node, so identity is enough to
  // recognise it.
  EXPECT_EQ(send.arguments[1], anyExp());
  // Each communication has its own channel slot, so filling in one statement's channel leaves the
  // others as they were.
  EXPECT_NE(&send.channel, &sync.channel);
  const auto& seq3 = as<SeqStm>(seq2.second);
  const auto& recv = as<ReceiveStm>(seq3.first);
  EXPECT_EQ(recv.port.name, "q");
  ASSERT_EQ(recv.patterns.size(), 2u);
  // The sign is folded into the literal: the pattern is a single IntExp of -1 and not a negation
  // applied to 1.
  EXPECT_EQ(asExp<IntExp>(recv.patterns[1]).value, -1);
  ASSERT_NE(recv.where, nullptr);
  EXPECT_TRUE(recv.where->is<BinopExp>());
  EXPECT_EQ(recv.channel.channel, unresolvedChannel());
  const auto& recv2 = as<ReceiveStm>(seq3.second);
  EXPECT_EQ(recv2.where, nullptr);
}

// The keyword any has to be accepted as the first of several arguments and as the only one. The
// last position is covered by the communications test.
TEST_F(StmTree, SendArgumentsAnyFirstAndAlone) {
  const auto& s1 = as<SendStm>(as<SeqStm>(stm("p!any, x; p!any")).first);
  ASSERT_EQ(s1.arguments.size(), 2u);
  EXPECT_EQ(s1.arguments[0], anyExp());
  EXPECT_EQ(identName(s1.arguments[1]), "x");
  const auto& s2 = as<SendStm>(as<SeqStm>(stm("p!any; p!any")).second);
  ASSERT_EQ(s2.arguments.size(), 1u);
  EXPECT_EQ(s2.arguments[0], anyExp());
}

// The location is that of the := sign, not of the first target: in "x, y := 1" it is column 5. Two
// targets with one value are kept as written, since the tree does not match the lengths of the two
// lists.
TEST_F(StmTree, AssignmentsKeepBothListsInSourceOrder) {
  const auto& a = as<AssignStm>(stm("x, y := 1"));
  EXPECT_EQ(a.location, at(2, 5));
  ASSERT_EQ(a.targets.size(), 2u);
  EXPECT_EQ(identName(a.targets[0]), "x");
  EXPECT_EQ(identName(a.targets[1]), "y");
  ASSERT_EQ(a.values.size(), 1u);
  const auto& b = as<AssignStm>(stm("x, y := 1, (2)"));
  ASSERT_EQ(b.values.size(), 2u);
  EXPECT_EQ(asExp<IntExp>(b.values[0]).value, 1);
  EXPECT_TRUE(b.values[1]->is<ParenExp>());
}

// The type list is already as long as the target list and filled with noTy(), so a later step can
// write a type by target index. An absent where clause is a null pointer.
TEST_F(StmTree, AnyAssignmentHasOneNoTyPerTarget) {
  const auto& a = as<AnyAssignStm>(stm("x, y[0], z := any where x < y[0]"));
  EXPECT_EQ(a.location, at(2, 11));
  ASSERT_EQ(a.targets.size(), 3u);
  EXPECT_TRUE(a.targets[1]->is<IndexExp>());
  ASSERT_EQ(a.targetTypes.size(), 3u);
  for (const TypeExp* t : a.targetTypes) EXPECT_EQ(t, noTy());
  ASSERT_NE(a.where, nullptr);
  const auto& b = as<AnyAssignStm>(stm("x := any"));
  EXPECT_EQ(b.targetTypes.size(), 1u);
  EXPECT_EQ(b.where, nullptr);
}

TEST_F(StmTree, GuardAndTag) {
  const auto& seq = as<SeqStm>(stm("on (x > 0); #t"));
  const auto& on = as<OnStm>(seq.first);
  EXPECT_EQ(on.location, at(2, 0));
  EXPECT_TRUE(on.condition->is<ParenExp>());
  const auto& tag = as<TagStm>(seq.second);
  EXPECT_EQ(tag.location, at(2, 12));
  EXPECT_EQ(tag.tag, "t");
}

// Setting properties to 0 is enough for a refusal because obs is off by default. Turning obs on
// makes the same source acceptable again, so either option alone admits a tag.
TEST_F(StmTree, TagRefusedWithoutObsAndProperties) {
  run.options.properties = 0;
  EXPECT_FALSE(run.parse("process P is states s\nfrom s\n#t\n"));
  EXPECT_EQ(run.errors(),
            "Error: syntax error at line 3.0: deleting SHARP ...\n");
  run.options.obs = 1;
  // parse() does not clear the error stream. Without this reset the last check would still see the
  // message from the refused parse.
  run.err.str("");
  EXPECT_TRUE(run.parse("process P is states s\nfrom s\n#t\n"));
  EXPECT_EQ(run.errors(), "");
}

// A sequence is located at its semicolon, and everything after the first semicolon forms the
// second part. Here the outer node is at column 4 and the inner one at column 10, with the last
// null on the next line.
TEST_F(StmTree, SequenceNestsToTheRight) {
  const auto& s = as<SeqStm>(stm("null; null;\nnull"));
  EXPECT_EQ(s.location, at(2, 4));
  EXPECT_EQ(as<NullStm>(s.first).column, 0);
  const auto& rest = as<SeqStm>(s.second);
  EXPECT_EQ(rest.location, at(2, 10));
  EXPECT_EQ(as<NullStm>(rest.first).column, 6);
  EXPECT_EQ(as<NullStm>(rest.second).line, 3);
}

// The end location is the word end in both closing forms; the optional keyword after it adds
// nothing to the tree.
TEST_F(StmTree, WhileBothForms) {
  for (const char* end : {"end", "end while"}) {
    const auto& w = as<WhileStm>(stm(std::string("while (b) do x := 1; null ") + end));
    EXPECT_EQ(w.location, at(2, 1));  // the lexer fixes column 1
    EXPECT_TRUE(w.condition->is<ParenExp>());
    EXPECT_EQ(w.doLocation, at(2, 10));
    EXPECT_TRUE(std::holds_alternative<SeqStm>(w.body->node));
    EXPECT_EQ(w.endLocation, at(2, 26)) << end;
  }
  // The while after the first end closes the inner loop and does not begin a new one. The inner
  // loop therefore ends at column 27, and the outer one at the bare end in column 37.
  const auto& outer = as<WhileStm>(stm("while a do while b do null end while end"));
  const auto& inner = as<WhileStm>(outer.body);
  EXPECT_EQ(inner.endLocation, at(2, 27));
  EXPECT_EQ(outer.endLocation, at(2, 37));
}

// The loop variable is kept as a plain name whose type is noTy() at this stage.
TEST_F(StmTree, ForeachBothForms) {
  for (const char* end : {"end", "end foreach"}) {
    const auto& f = as<ForeachStm>(stm(std::string("foreach i do null ") + end));
    EXPECT_EQ(f.location, at(2, 1));  // the lexer fixes column 1
    EXPECT_EQ(f.variable, "i");
    EXPECT_EQ(f.variableType.type, noTy());
    EXPECT_EQ(f.doLocation, at(2, 10));
    EXPECT_EQ(as<NullStm>(f.body).column, 13);
    EXPECT_EQ(f.endLocation, at(2, 18));
  }
}

// Each part is located at the keyword that opens it: then at 2.5, the first elsif at 3.0 and else
// at 5.0, in the zero-based lines of at(). The elsif parts form a flat list in source order, not
// nested if statements.
TEST_F(StmTree, IfWithElsifsAndElse) {
  const auto& i = as<IfStm>(stm(
      "if a then null\nelsif b then x := 1\nelsif c then null\nelse loop end if"));
  EXPECT_EQ(i.location, at(2, 1));  // the lexer fixes column 1
  EXPECT_EQ(identName(i.condition), "a");
  EXPECT_EQ(i.thenPart.location, at(2, 5));
  ASSERT_EQ(i.elsifParts.size(), 2u);
  EXPECT_EQ(i.elsifParts[0].location, at(3, 0));
  EXPECT_EQ(identName(i.elsifParts[0].condition), "b");
  EXPECT_TRUE(std::holds_alternative<AssignStm>(i.elsifParts[0].statement->node));
  EXPECT_EQ(identName(i.elsifParts[1].condition), "c");
  ASSERT_TRUE(i.elsePart.has_value());
  EXPECT_EQ(i.elsePart->location, at(5, 0));
  EXPECT_EQ(as<ToStm>(i.elsePart->stm).target, "");
  EXPECT_EQ(i.endLocation, at(5, 10));
}

// Without elsif and else, the list is empty and the else part has no value, so a reader must test
// elsePart before using it.
TEST_F(StmTree, IfClosingForms) {
  for (const char* end : {"end", "end if"}) {
    const auto& i = as<IfStm>(stm(std::string("if a then null ") + end));
    EXPECT_TRUE(i.elsifParts.empty());
    EXPECT_FALSE(i.elsePart.has_value());
    EXPECT_EQ(i.endLocation, at(2, 15));
  }
}

// The first branch has no bar of its own, so it takes the location of of, and each later branch
// takes that of the bar before it. Three branches thus use one of and two bars.
TEST_F(StmTree, CaseBranchesCarryOfAndBars) {
  for (const char* end : {"end", "end case"}) {
    const auto& c = as<CaseStm>(stm(std::string(
        "case e of\n  1 -> null\n| x -> null\n| any -> loop ") + end));
    EXPECT_EQ(c.location, at(2, 1));  // the lexer fixes column 1
    EXPECT_EQ(identName(c.scrutinee), "e");
    ASSERT_EQ(c.branches.size(), 3u);
    EXPECT_EQ(c.branches[0].location, at(2, 7));
    EXPECT_EQ(c.branches[1].location, at(4, 0));
    EXPECT_EQ(c.branches[2].location, at(5, 0));
    EXPECT_EQ(c.branches[0].branch.arrowLocation, at(3, 4));
    EXPECT_EQ(asExp<IntExp>(c.branches[0].branch.pattern).value, 1);
    EXPECT_EQ(c.branches[2].branch.pattern, anyExp());
    // A freshly built branch starts with covered at 1, whatever its pattern.
    for (const auto& e : c.branches) EXPECT_EQ(e.branch.covered, 1);
    EXPECT_EQ(c.endLocation, at(5, 14));
  }
  const auto& one = as<CaseStm>(stm("case (e) of p -> null end"));
  EXPECT_TRUE(one.scrutinee->is<ParenExp>());
  ASSERT_EQ(one.branches.size(), 1u);
  EXPECT_EQ(one.branches[0].location, at(2, 9));
}

// The keyword unless starts a new group and [] adds a branch to the current one. The semicolon
// binds tighter than both, so "d; e" is one branch holding a sequence, and the second group has
// three branches, not four.
TEST_F(StmTree, SelectGroupsAndTheirKeywords) {
  for (const char* end : {"end", "end select"}) {
    const auto& s = as<SelectStm>(stm(std::string(
        "select a [] b\nunless c [] d; e [] f ") + end));
    ASSERT_EQ(s.groups.size(), 2u);
    ASSERT_EQ(s.groups[0].size(), 2u);
    ASSERT_EQ(s.groups[1].size(), 3u);
    EXPECT_EQ(s.groups[0][0].location, at(2, 0));
    EXPECT_EQ(s.groups[0][1].location, at(2, 9));
    EXPECT_EQ(s.groups[1][0].location, at(3, 0));
    EXPECT_EQ(s.groups[1][1].location, at(3, 9));
    EXPECT_EQ(s.groups[1][2].location, at(3, 17));
    EXPECT_EQ(as<SyncStm>(s.groups[1][0].statement).port.name, "c");
    EXPECT_TRUE(std::holds_alternative<SeqStm>(s.groups[1][1].statement->node));
    EXPECT_EQ(s.endLocation, at(3, 22));
  }
  // Each further unless opens another group, even when the groups have a single branch each.
  const auto& u = as<SelectStm>(stm("select a unless b unless null end"));
  ASSERT_EQ(u.groups.size(), 3u);
  EXPECT_EQ(u.groups[1][0].location, at(2, 9));
  EXPECT_EQ(u.groups[2][0].location, at(2, 18));
  EXPECT_TRUE(std::holds_alternative<NullStm>(u.groups[2][0].statement->node));
}

// Nested statements share one location stack, so each must take exactly as many entries as it has
// branches. The outer select needs three, the case two and the inner select two; one pop too many
// would shift the locations of an enclosing statement.
TEST_F(StmTree, NestedCaseAndSelectKeepTheirOwnLocations) {
  const auto& s = as<SelectStm>(stm(
      "select a\n[] case e of p -> select b [] c end | q -> null end\n[] d end"));
  ASSERT_EQ(s.groups.size(), 1u);
  ASSERT_EQ(s.groups[0].size(), 3u);
  EXPECT_EQ(s.groups[0][0].location, at(2, 0));
  EXPECT_EQ(s.groups[0][1].location, at(3, 0));
  EXPECT_EQ(s.groups[0][2].location, at(4, 0));
  const auto& c = as<CaseStm>(s.groups[0][1].statement);
  ASSERT_EQ(c.branches.size(), 2u);
  EXPECT_EQ(c.branches[0].location, at(3, 10));
  EXPECT_EQ(c.branches[1].location, at(3, 36));
  const auto& inner = as<SelectStm>(c.branches[0].branch.statement);
  EXPECT_EQ(inner.groups[0][0].location, at(3, 18));
  EXPECT_EQ(inner.groups[0][1].location, at(3, 27));

  // The same nesting with case inside case, where both levels use of and bars. The bar in column
  // 35 belongs to the inner case because its end comes later; the bar on the next line belongs to
  // the outer one.
  const auto& outer = as<CaseStm>(stm(
      "case e of p -> case f of r -> null | t -> null end\n| q -> null end"));
  EXPECT_EQ(outer.branches[0].location, at(2, 7));
  EXPECT_EQ(outer.branches[1].location, at(3, 0));
  const auto& innerCase = as<CaseStm>(outer.branches[0].branch.statement);
  EXPECT_EQ(innerCase.branches[0].location, at(2, 22));
  EXPECT_EQ(innerCase.branches[1].location, at(2, 35));
}

// Signed literals become plain integers, so -0 gives 0 and +5 gives 5, while parentheses stay as
// nodes and ((x)) gives two of them.
TEST_F(StmTree, PatternsFoldSignsAndKeepParentheses) {
  const auto& c = as<CaseStm>(stm(
      "case e of -0 -> null | -2147483647 -> null | +5 -> null | C x -> null\n"
      "| C (x) -> null | C (-1) -> null | C a.f -> null | ((x)) -> null\n"
      "| true -> null end"));
  ASSERT_EQ(c.branches.size(), 9u);
  auto pat = [&](std::size_t i) { return c.branches[i].branch.pattern; };
  EXPECT_EQ(asExp<IntExp>(pat(0)).value, 0);
  EXPECT_EQ(asExp<IntExp>(pat(1)).value, -2147483647);
  EXPECT_EQ(asExp<IntExp>(pat(2)).value, 5);
  const auto& c1 = asExp<ConstrExp>(pat(3));
  EXPECT_EQ(c1.constructor, "C");
  EXPECT_EQ(identName(c1.arg), "x");
  EXPECT_EQ(identName(asExp<ParenExp>(asExp<ConstrExp>(pat(4)).arg).inner), "x");
  EXPECT_EQ(asExp<IntExp>(asExp<ParenExp>(asExp<ConstrExp>(pat(5)).arg).inner).value, -1);
  // The field selection binds tighter than the constructor: the argument of C is the whole of a.f,
  // not a alone.
  const auto& f = asExp<FieldExp>(asExp<ConstrExp>(pat(6)).arg);
  EXPECT_EQ(f.field, "f");
  EXPECT_EQ(identName(f.record), "a");
  const auto& outerParen = asExp<ParenExp>(pat(7));
  EXPECT_EQ(identName(asExp<ParenExp>(outerParen.inner).inner), "x");
  EXPECT_EQ(pat(8), boolExp(true));
}

// The last selector is the outermost node. For a.b[i].c that is field c, whose record is the index
// by i, whose array is field b of a. An index may be any kind of expression shown here, with its
// parentheses kept.
TEST_F(StmTree, SelectionPatternsAndLhsLists) {
  const auto& a = as<AssignStm>(stm("a.b[i].c, y[(i)], z[i + 1], C w := 0"));
  ASSERT_EQ(a.targets.size(), 4u);
  const auto& c = asExp<FieldExp>(a.targets[0]);
  EXPECT_EQ(c.field, "c");
  const auto& idx = asExp<IndexExp>(c.record);
  EXPECT_EQ(identName(idx.index), "i");
  const auto& b = asExp<FieldExp>(idx.array);
  EXPECT_EQ(b.field, "b");
  EXPECT_EQ(identName(b.record), "a");
  EXPECT_TRUE(asExp<IndexExp>(a.targets[1]).index->is<ParenExp>());
  EXPECT_TRUE(asExp<IndexExp>(a.targets[2]).index->is<BinopExp>());
  EXPECT_EQ(asExp<ConstrExp>(a.targets[3]).constructor, "C");
  // Each node has its own slot.
  EXPECT_NE(&asExp<FieldExp>(a.targets[0]).type, &b.type);
}

TEST_F(StmTree, TransitionsInSourceOrder) {
  ASSERT_TRUE(run.parse("process P is states s, t\nfrom s a; b\nfrom t c\nfrom s null\n"));
  const auto& p = run.decl<ProcessDecl>(0);
  ASSERT_EQ(p.transitions.size(), 3u);
  EXPECT_EQ(p.transitions[0]->from, at(1, 0));
  EXPECT_EQ(p.transitions[0]->source.name, "s");
  EXPECT_EQ(p.transitions[0]->source.location, at(1, 5));
  EXPECT_TRUE(std::holds_alternative<SeqStm>(p.transitions[0]->body->node));
  EXPECT_EQ(p.transitions[1]->source.name, "t");
  EXPECT_EQ(as<SyncStm>(p.transitions[1]->body).port.name, "c");
  EXPECT_TRUE(std::holds_alternative<NullStm>(p.transitions[2]->body->node));
  // A process without transitions is accepted and gives an empty list. The reference p belongs to
  // the previous parse and must not be read after this call.
  ASSERT_TRUE(run.parse("process P is states s\n"));
  EXPECT_TRUE(run.decl<ProcessDecl>(0).transitions.empty());
}

// One entry stands for a group of names sharing a type, so "p, q : in int # bool # c" is a single
// port entry with two names and a profile of three types.
TEST_F(StmTree, HeaderPortsParametersAndVariables) {
  ASSERT_TRUE(run.parse(
      "process P [p, q : in int # bool # c, r : out sync, t : out in nat,\n"
      "           u : c] (&x, y, &z : write read read nat, w : int) is\n"
      "  states s\n"
      "  var a : int, b, c : nat := 0, d : queue 2 of int := {| |}\n"));
  const auto& p = run.decl<ProcessDecl>(0);
  ASSERT_EQ(p.ports.size(), 4u);
  ASSERT_EQ(p.ports[0].names.size(), 2u);
  EXPECT_EQ(p.ports[0].names[1].name, "q");
  EXPECT_EQ(p.ports[0].names[1].location, at(0, 14));
  EXPECT_EQ(p.ports[0].channel.modes, std::vector<PortMode>{PortMode::In});
  ASSERT_EQ(p.ports[0].channel.profile.size(), 3u);
  EXPECT_EQ(p.ports[0].channel.profile[0], intTy());
  EXPECT_EQ(p.ports[0].channel.profile[1], boolTy());
  EXPECT_EQ(p.ports[0].channel.profile[2]->as<NamedTy>()->name, "c");
  EXPECT_EQ(p.ports[1].channel.modes, std::vector<PortMode>{PortMode::Out});
  EXPECT_TRUE(p.ports[1].channel.profile.empty());
  // Modes come out in a fixed order: "out in" gives In before Out, and a port written with no mode
  // gets the same pair.
  const std::vector<PortMode> both{PortMode::In, PortMode::Out};
  EXPECT_EQ(p.ports[2].channel.modes, both);
  EXPECT_EQ(p.ports[3].channel.modes, both);
  ASSERT_EQ(p.ports[3].channel.profile.size(), 1u);

  ASSERT_EQ(p.params.size(), 2u);
  const auto& names = p.params[0].names;
  ASSERT_EQ(names.size(), 3u);
  ASSERT_TRUE(std::holds_alternative<ByRefName>(names[0]));
  // A by-reference name is located at the name itself, so x is at column 20 and its ampersand at
  // 19.
  EXPECT_EQ(std::get<ByRefName>(names[0]).ident.location, at(1, 20));
  EXPECT_TRUE(std::holds_alternative<ByValueName>(names[1]));
  EXPECT_TRUE(std::holds_alternative<ByRefName>(names[2]));
  // Attributes are kept as written, in order and with the repeated read, so nothing is sorted or
  // merged at this stage.
  EXPECT_EQ(p.params[0].attrs,
            (std::vector<VarAttr>{VarAttr::Write, VarAttr::Read, VarAttr::Read}));
  EXPECT_TRUE(p.params[1].attrs.empty());

  ASSERT_EQ(p.vars.size(), 3u);
  EXPECT_EQ(p.vars[0].type, intTy());
  EXPECT_EQ(p.vars[0].init, nullptr);
  ASSERT_EQ(p.vars[1].names.size(), 2u);
  EXPECT_EQ(p.vars[1].names[1].name, "c");
  // The initial value belongs to the group: b and c share this one expression, while a has a null
  // init.
  EXPECT_EQ(asExp<IntExp>(p.vars[1].init).value, 0);
  EXPECT_TRUE(p.vars[2].type->is<QueueTy>());
  EXPECT_TRUE(asExp<QueueExp>(p.vars[2].init).elements.empty());
}

// These sizes are meant to break a parser or tree builder that recurses once per list element, or
// whose cost grows much faster than the list. The sequence is the deepest case, since its nodes
// nest 100000 levels to the right.
TEST_F(StmTree, LongChainsThroughTheParser) {
  std::string seq = "process P is states s\nfrom s\n";
  for (int i = 0; i < 100000; ++i) seq += "x := 1;\n";
  seq += "null\n";
  const Stm* s = body(seq);
  int n = 0;
  // The walk is a loop, because recursing down the second parts would itself need a stack frame
  // for each statement.
  while (const auto* q = std::get_if<SeqStm>(&s->node)) {
    ++n;
    s = q->second;
  }
  EXPECT_EQ(n, 100000);

  std::string elsifs = "process P is states s\nfrom s\nif a then null\n";
  for (int i = 0; i < 10000; ++i) elsifs += "elsif b then null\n";
  elsifs += "end\n";
  EXPECT_EQ(as<IfStm>(body(elsifs)).elsifParts.size(), 10000u);

  std::string lhs = "process P is states s\nfrom s\nx";
  for (int i = 0; i < 100000; ++i) lhs += ", x";
  lhs += " := any\n";
  EXPECT_EQ(as<AnyAssignStm>(body(lhs)).targets.size(), 100001u);

  std::string cases = "process P is states s\nfrom s\ncase e of 0 -> null\n";
  for (int i = 1; i < 20000; ++i) cases += "| " + std::to_string(i) + " -> null\n";
  cases += "end\n";
  const auto& c = as<CaseStm>(body(cases));
  ASSERT_EQ(c.branches.size(), 20000u);
  EXPECT_EQ(c.branches[19999].location, at(20001, 0));
}

// ---------------------------------------------------------------------------
// The location stack on its own.

class LocationStack : public ::testing::Test {
 protected:
  // The context below keeps the addresses of the options, streams and arena, so these are declared
  // first: they are built before it and destroyed after it.
  Options options;
  std::ostringstream err, out;
  StreamCells streams{&err, &out};
  Arena arena;
  ReducerContext ctx{&options, PhaseContext{&streams}, &arena, {}};
};

// The count selects entries from the top of the stack, and only those are sorted. The entry at(9,
// 9) stays because it lies at the bottom, not because of its value. A count of 0 returns nothing
// and leaves the stack as it was.
TEST_F(LocationStack, PopsTheTopInSourceOrder) {
  ctx.locationStack = {at(9, 9), at(1, 30), at(2, 0), at(1, 4), at(0, 7)};
  std::vector<Location> got = popLocations(ctx, 4);
  EXPECT_EQ(got, (std::vector<Location>{at(0, 7), at(1, 4), at(1, 30), at(2, 0)}));
  EXPECT_EQ(ctx.locationStack, std::vector<Location>{at(9, 9)});
  EXPECT_TRUE(popLocations(ctx, 0).empty());
  EXPECT_EQ(ctx.locationStack.size(), 1u);
  EXPECT_EQ(popLocations(ctx, 1), std::vector<Location>{at(9, 9)});
  EXPECT_TRUE(ctx.locationStack.empty());
}

// Location stores its column first, so ordering member by member would begin with at(3, 0). The
// sort must compare lines first: at(1, 50) comes before at(2, 10) although its column is larger.
TEST_F(LocationStack, LineIsTheMajorKey) {
  std::vector<Location> v = {at(3, 0), at(1, 50), at(2, 10), at(1, 2)};
  sortLocations(v);
  EXPECT_EQ(v, (std::vector<Location>{at(1, 2), at(1, 50), at(2, 10), at(3, 0)}));
}

// The lines are pushed from 200000 down to 1, the reverse of the order wanted, and entry i must
// come back with line i + 1.
TEST_F(LocationStack, ManyLocationsSortInOrder) {
  // A long branch list: the sort must stay fast and exact.
  for (int i = 0; i < 200000; ++i) pushLocation(ctx, at(200000 - i, 0));
  std::vector<Location> got = popLocations(ctx, 200000);
  ASSERT_EQ(got.size(), 200000u);
  for (int i = 0; i < 200000; ++i) ASSERT_EQ(got[i].line, i + 1);
}

// The size is checked before anything is removed: asking for three of two entries reports, throws
// Bye and leaves both in place.
TEST_F(LocationStack, ShortStackReportsAndKeepsItsEntries) {
  ctx.locationStack = {at(0, 1), at(0, 2)};
  EXPECT_THROW(popLocations(ctx, 3), Bye);
  EXPECT_EQ(err.str(), "Parsing error (popLocations), please report it\n");
  EXPECT_EQ(ctx.locationStack.size(), 2u);
}

// ---------------------------------------------------------------------------
// Hand-built actions: the bodies without the parser.

class Actions : public LocationStack {
 protected:
  // Owns the records built by hand. Records refer to one another by address, so the store has to
  // live until the outermost one has been forced.
  HandActions store;

  const DeferredAction* rule(int r, std::vector<RhsSymbol> rhs) {
    return &store.rule(r, std::move(rhs));
  }
  // Builds a keyword or punctuation symbol at a chosen place, since its position is the only thing
  // the tests check about it.
  static RhsSymbol kw(std::int32_t line, std::int32_t column) {
    RhsSymbol s = HandActions::keyword();
    s.column = column;
    s.line = line;
    return s;
  }
  RhsSymbol name(const std::string& text, std::int32_t line = 0, std::int32_t column = 0) {
    RhsSymbol s = store.ident(text);
    s.column = column;
    s.line = line;
    return s;
  }
  static RhsSymbol sub(const DeferredAction* a) { return HandActions::sub(*a); }
  const DeferredAction* null(std::int32_t line, std::int32_t column) {
    return rule(153, {kw(line, column)});
  }
  // Rule 166 is statement, semicolon, statement. The semicolon is put in column 1 while these
  // tests place most null statements in column 0, so a mix-up of the two locations shows.
  const DeferredAction* seq(const DeferredAction* a, const DeferredAction* b,
                            std::int32_t line) {
    return rule(166, {sub(a), kw(line, 1), sub(b)});
  }
};

// The chain is built from the back, each step wrapping what exists so far, which gives the
// right-nested shape the parser produces. Statement i and its semicolon are both on line i, so the
// walk can check every level, and the final null is on line n.
TEST_F(Actions, HundredThousandStatementsInOneSequence) {
  const int n = 100000;
  const DeferredAction* chain = null(n, 0);
  for (int i = n - 1; i >= 0; --i) chain = seq(null(i, 0), chain, i);
  const Stm* s = forceStm(*chain, ctx);
  for (int i = 0; i < n; ++i) {
    const auto& q = as<SeqStm>(s);
    ASSERT_EQ(q.location, at(i, 1));
    ASSERT_EQ(as<NullStm>(q.first).line, i);
    s = q.second;
  }
  EXPECT_EQ(as<NullStm>(s).line, n);
}

// The options are read when the record is forced, not when it is built, so one record can be
// forced again after each change.
TEST_F(Actions, TagNeedsObsOrProperties) {
  const DeferredAction* tag = rule(154, {kw(2, 0), name("t", 2, 1)});
  options.obs = 0;
  options.properties = 1;
  EXPECT_EQ(as<TagStm>(forceStm(*tag, ctx)).tag, "t");
  options.obs = 1;
  options.properties = 0;
  EXPECT_EQ(as<TagStm>(forceStm(*tag, ctx)).location, at(2, 0));
  options.obs = 0;
  // The refusal also has to come out of a nested position, here the second half of a sequence, and
  // stop the whole force.
  EXPECT_THROW(forceStm(*rule(166, {sub(null(0, 0)), kw(0, 4), sub(tag)}), ctx), Bye);
  EXPECT_EQ(err.str(), "Error: syntax error at line 3.0: deleting SHARP ...\n");
}

// Rule 187 is a branch, a bar and the remaining branches; rule 186 is the last branch alone. The
// records are made from the last branch to the first because each one refers to the next.
TEST_F(Actions, CaseOfBranchesPairsSortedLocations) {
  // case e of p -> null | q -> null | r -> null end, the bars on later lines
  auto exp = rule(229, {sub(rule(268, {name("e")}))});
  auto branch = [&](const char* p, std::int32_t line) {
    return rule(188, {sub(rule(195, {sub(rule(191, {name(p)}))})), kw(line, 3),
                      sub(null(line, 6))});
  };
  auto last = rule(186, {sub(branch("r", 3))});
  auto mid = rule(187, {sub(branch("q", 2)), kw(2, 0), sub(last)});
  auto first = rule(187, {sub(branch("p", 1)), kw(1, 0), sub(mid)});
  auto c = rule(170, {kw(0, 0), sub(exp), kw(0, 7), sub(first), kw(4, 0)});
  ctx.locationStack = {at(99, 0)};  // an enclosing statement's entry
  const auto& node = as<CaseStm>(forceStm(*c, ctx));
  ASSERT_EQ(node.branches.size(), 3u);
  EXPECT_EQ(node.branches[0].location, at(0, 7));
  EXPECT_EQ(node.branches[1].location, at(1, 0));
  EXPECT_EQ(node.branches[2].location, at(2, 0));
  EXPECT_EQ(identName(node.branches[2].branch.pattern), "r");
  EXPECT_EQ(node.endLocation, at(4, 0));
  // Three branches take three entries, so the one that was there before the force must remain
  // alone on the stack.
  EXPECT_EQ(ctx.locationStack, std::vector<Location>{at(99, 0)});
}

}  // namespace
}  // namespace velc
