// The declaration trees that forceDeclarations builds from parsed sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/tree/decl.h"
#include "syntax/tree/exp.h"
#include "syntax/tree/property.h"
#include "syntax/tree/stm.h"
#include "syntax/tree/time_bound.h"
#include "syntax/tree/transition.h"
#include "syntax/tree/type_exp.h"
#include "tree_test_util.h"

namespace velc {
namespace {

// The position of the n-th occurrence (from 0) of needle in source.
Location at(const std::string& source, const std::string& needle, int n = 0) {
  // A needle matches anywhere, even inside a longer word, so callers add a neighbouring character
  // where needed: "f " finds the name in "function f (", while "f" would find the keyword.
  std::size_t pos = source.find(needle);
  // The search restarts one character further on, so occurrences that overlap are counted too.
  for (int i = 0; i < n && pos != std::string::npos; ++i)
    pos = source.find(needle, pos + 1);
  EXPECT_NE(pos, std::string::npos) << needle;
  Location loc;
  for (std::size_t i = 0; i < pos; ++i) {
    if (source[i] == '\n') {
      ++loc.line;
      loc.column = 0;
    } else {
      ++loc.column;
    }
  }
  return loc;
}

// Drops the locations, so that a list of names can be compared in one go. Order and duplicates are
// kept.
std::vector<std::string> names(const std::vector<Ident>& ids) {
  std::vector<std::string> out;
  for (const Ident& id : ids) out.push_back(id.name);
  return out;
}

// A null pointer or another kind of type gives a text with blanks and angle brackets, which no
// source name can equal. The comparison then fails with a readable message and the test goes on.
std::string namedTy(const TypeExp* t) {
  const NamedTy* n = t ? t->as<NamedTy>() : nullptr;
  return n ? n->name : "<not a NamedTy>";
}

// Records a failure for null or another kind of expression, then returns a number that the tests
// do not expect, so the caller need not check first.
std::int32_t intValue(const Exp* e) {
  const IntExp* i = e ? e->as<IntExp>() : nullptr;
  EXPECT_NE(i, nullptr);
  return i ? i->value : -99999;
}

std::string identName(const Exp* e) {
  const IdentExp* i = e ? e->as<IdentExp>() : nullptr;
  return i ? i->name : "<not an IdentExp>";
}

// It returns a reference and so has nothing to give back for a wrong kind; the exception ends the
// test at that point. The result points into the statement and is valid only as long as the tree
// is.
template <class T>
const T& stmAs(const Stm* s) {
  const T* p = s ? std::get_if<T>(&s->node) : nullptr;
  EXPECT_NE(p, nullptr);
  if (!p) throw std::runtime_error("wrong statement kind");
  return *p;
}

TEST(TreeDecl, EmptyInputGivesEmptyList) {
  TreeRun run;
  ASSERT_TRUE(run.parse(""));
  EXPECT_TRUE(run.decls.empty());
}

TEST(TreeDecl, MainLinesKeepTheirNamesInOrder) {
  // A bare name is a main declaration without properties. The property "p" is listed twice on
  // purpose: both entries must stay, each with its own location, columns 4 and 12.
  const std::string src = "a\nb\nM > p | q | p\n";
  TreeRun run;
  ASSERT_TRUE(run.parse(src)) << run.errors();
  ASSERT_EQ(run.decls.size(), 3u);
  EXPECT_EQ(run.decl<MainDecl>(0).mainName.name, "a");
  EXPECT_TRUE(run.decl<MainDecl>(0).propertyNames.empty());
  EXPECT_EQ(run.decl<MainDecl>(1).mainName.name, "b");
  const MainDecl& m = run.decl<MainDecl>(2);
  EXPECT_EQ(m.mainName.location, at(src, "M"));
  EXPECT_EQ(names(m.propertyNames), (std::vector<std::string>{"p", "q", "p"}));
  EXPECT_EQ(m.propertyNames[1].location, at(src, "q"));
  EXPECT_EQ(m.propertyNames[2].location, at(src, "p", 1));
}

TEST(TreeDecl, TypeChannelConstKeepSourceOrderAndPositions) {
  const std::string src =
      "type t is int\nchannel c is sync\nchannel d is int # bool # t\n"
      "const k : 0 .. 3 is 2\n";
  TreeRun run;
  ASSERT_TRUE(run.parse(src)) << run.errors();
  ASSERT_EQ(run.decls.size(), 4u);
  const TypeDecl& t = run.decl<TypeDecl>(0);
  EXPECT_EQ(t.position, at(src, "type"));
  EXPECT_EQ(t.name.name, "t");
  // The blank in the needle skips the "t" of "type" and finds the name at column 5.
  EXPECT_EQ(t.name.location, at(src, "t ", 0));
  EXPECT_TRUE(t.type->is<IntTy>());

  const ChannelDecl& c = run.decl<ChannelDecl>(1);
  EXPECT_EQ(c.position, at(src, "channel"));
  // "sync" carries no values, so it is stored as an empty profile and not as a type of its own.
  EXPECT_TRUE(c.profile.empty());
  const ChannelDecl& d = run.decl<ChannelDecl>(2);
  ASSERT_EQ(d.profile.size(), 3u);
  EXPECT_TRUE(d.profile[0]->is<IntTy>());
  EXPECT_TRUE(d.profile[1]->is<BoolTy>());
  EXPECT_EQ(namedTy(d.profile[2]), "t");

  const ConstDecl& k = run.decl<ConstDecl>(3);
  EXPECT_EQ(k.position, at(src, "const"));
  const IntervalTy* range = k.type->as<IntervalTy>();
  ASSERT_NE(range, nullptr);
  // The ends of a range are kept as expressions, not as plain numbers.
  EXPECT_EQ(intValue(range->low), 0);
  EXPECT_EQ(intValue(range->high), 3);
  EXPECT_EQ(intValue(k.value), 2);
}

TEST(TreeDecl, ExternKeepsParameterTypesInOrder) {
  TreeRun run;
  ASSERT_TRUE(run.parse("extern f (int, nat, t) : t is g\n")) << run.errors();
  const ExternDecl& e = run.decl<ExternDecl>(0);
  EXPECT_EQ(e.name.name, "f");
  ASSERT_EQ(e.paramTypes.size(), 3u);
  EXPECT_TRUE(e.paramTypes[0]->is<IntTy>());
  EXPECT_TRUE(e.paramTypes[1]->is<NatTy>());
  EXPECT_EQ(namedTy(e.paramTypes[2]), "t");
  EXPECT_EQ(namedTy(e.resultType), "t");
  EXPECT_EQ(e.externalName, "g");
}

// Each declaration takes one line, so its index in the list equals its line number. The four
// asserts cover both orders of the actions, a single action and none.
const std::string kAsserts =
    "process A is states s\n"
    "property p is deadlockfree\n"
    "assert p - false stop - true go\n"
    "assert p - true go - false \"stop\"\n"
    "assert p - false stop\n"
    "assert p\n"
    "process B is states s\n";

TEST(TreeDecl, AssertActionsArePlacedByTheirKeyword) {
  TreeRun run;
  ASSERT_TRUE(run.parse(kAsserts)) << run.errors();
  ASSERT_EQ(run.decls.size(), 7u);
  EXPECT_EQ(run.decl<PropertyDecl>(1).name.name, "p");
  EXPECT_EQ(run.decl<PropertyDecl>(1).position, at(kAsserts, "property"));
  const AssertDecl& a = run.decl<AssertDecl>(2);
  EXPECT_EQ(a.position, at(kAsserts, "assert"));
  EXPECT_EQ(a.name.name, "p");
  // This assert writes its false action first and the next one its true action first, yet both
  // must fill the same fields.
  EXPECT_EQ(a.onTrue, "go");
  EXPECT_EQ(a.onFalse, "stop");
  const AssertDecl& b = run.decl<AssertDecl>(3);
  EXPECT_EQ(b.onTrue, "go");
  EXPECT_EQ(b.onFalse, "\"stop\"");  // string literals keep their quotes
  // An action that was not written is an empty optional, which differs from an empty text.
  EXPECT_FALSE(run.decl<AssertDecl>(4).onTrue.has_value());
  EXPECT_EQ(run.decl<AssertDecl>(4).onFalse, "stop");
  EXPECT_FALSE(run.decl<AssertDecl>(5).onTrue.has_value());
  EXPECT_FALSE(run.decl<AssertDecl>(5).onFalse.has_value());
}

TEST(TreeDecl, StripLeavesPropertiesAndAssertsOut) {
  TreeRun run;
  run.options.strip = 1;
  ASSERT_TRUE(run.parse(kAsserts)) << run.errors();
  // The property and the four asserts are gone and the list closes up, so process B moves from
  // index 6 to 1.
  ASSERT_EQ(run.decls.size(), 2u);
  EXPECT_EQ(run.decl<ProcessDecl>(0).name.name, "A");
  EXPECT_EQ(run.decl<ProcessDecl>(1).name.name, "B");
}

TEST(TreeDecl, FunctionWithReturnBody) {
  const std::string src =
      "function f (x, y : int, b : t) : bool is\n"
      "  var r : int := 3, s, u : bool\n"
      "  return b\n";
  TreeRun run;
  ASSERT_TRUE(run.parse(src)) << run.errors();
  const FunctionDecl& f = run.decl<FunctionDecl>(0);
  EXPECT_EQ(f.position, at(src, "function"));
  EXPECT_EQ(f.name.location, at(src, "f "));
  // Names that share a type form one group: "x, y : int" is a single entry with two names.
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(names(f.params[0].names), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(f.params[0].names[1].location, at(src, "y"));
  EXPECT_TRUE(f.params[0].type->is<IntTy>());
  EXPECT_EQ(names(f.params[1].names), (std::vector<std::string>{"b"}));
  EXPECT_EQ(namedTy(f.params[1].type), "t");
  EXPECT_TRUE(f.resultType->is<BoolTy>());
  ASSERT_EQ(f.vars.size(), 2u);
  EXPECT_EQ(intValue(f.vars[0].init), 3);
  EXPECT_EQ(names(f.vars[1].names), (std::vector<std::string>{"s", "u"}));
  // Only "r" has a start value. A group without one has a null pointer here, so code that reads
  // init must test it first.
  EXPECT_EQ(f.vars[1].init, nullptr);
  const ReturnStm& ret = stmAs<ReturnStm>(f.body);
  // Only the line is compared, because the lexer gives "return" the fixed column 1.
  EXPECT_EQ(ret.location.line, 2);
  EXPECT_EQ(identName(ret.value), "b");
}

TEST(TreeDecl, FunctionWithoutParametersOrVariables) {
  TreeRun run;
  ASSERT_TRUE(run.parse("function f () : int is begin null end\n"))
      << run.errors();
  const FunctionDecl& f = run.decl<FunctionDecl>(0);
  EXPECT_TRUE(f.params.empty());
  EXPECT_TRUE(f.vars.empty());
  // "begin" and "end" leave no node behind: the body is the null statement itself, found at column
  // 29.
  const NullStm& n = stmAs<NullStm>(f.body);
  EXPECT_EQ(n.line, 0);
  EXPECT_EQ(n.column, 29);
}

// The body "begin" s1; s2; s3 "end": a right-nested sequence.
TEST(TreeDecl, FunctionSequenceNestsToTheRight) {
  const std::string src =
      "function f (x : int) : int is begin x := 1; x, y := y, x; return x end\n";
  TreeRun run;
  ASSERT_TRUE(run.parse(src)) << run.errors();
  const SeqStm& outer = stmAs<SeqStm>(run.decl<FunctionDecl>(0).body);
  // A sequence is placed at its semicolon, not at its first statement. The outer one has the first
  // semicolon and the inner one the second.
  EXPECT_EQ(outer.location, at(src, ";"));
  const AssignStm& first = stmAs<AssignStm>(outer.first);
  EXPECT_EQ(first.location, at(src, ":="));
  const SeqStm& inner = stmAs<SeqStm>(outer.second);
  EXPECT_EQ(inner.location, at(src, ";", 1));
  const AssignStm& swap = stmAs<AssignStm>(inner.first);
  // Targets and values are two lists matched by index: x takes y and y takes x.
  ASSERT_EQ(swap.targets.size(), 2u);
  EXPECT_EQ(identName(swap.targets[0]), "x");
  EXPECT_EQ(identName(swap.values[0]), "y");
  EXPECT_TRUE(std::holds_alternative<ReturnStm>(inner.second->node));
}

// Both closing forms of while, foreach, if and case give the same nodes.
TEST(TreeDecl, FunctionClosingFormsGiveEqualNodes) {
  // The two texts differ only after the word "end", and each statement has its own line. So the
  // longer closers shift no position that is compared below.
  const std::string shortForm =
      "function f (x : int) : int is begin\n"
      "while x do null end;\n"
      "foreach i do null end;\n"
      "if x then null end;\n"
      "case x of 0 -> null end\n"
      "end\n";
  const std::string longForm =
      "function f (x : int) : int is begin\n"
      "while x do null end while;\n"
      "foreach i do null end foreach;\n"
      "if x then null end if;\n"
      "case x of 0 -> null end case\n"
      "end\n";
  TreeRun a, b;
  ASSERT_TRUE(a.parse(shortForm)) << a.errors();
  ASSERT_TRUE(b.parse(longForm)) << b.errors();
  // Follows the second part of each sequence until a statement is no sequence. The last statement
  // has no semicolon after it and is added after the loop, which gives four parts here.
  auto parts = [](const TreeRun& run) {
    std::vector<const Stm*> out;
    const Stm* s = run.decl<FunctionDecl>(0).body;
    while (const SeqStm* seq = std::get_if<SeqStm>(&s->node)) {
      out.push_back(seq->first);
      s = seq->second;
    }
    out.push_back(s);
    return out;
  };
  std::vector<const Stm*> p = parts(a), q = parts(b);
  ASSERT_EQ(p.size(), 4u);
  ASSERT_EQ(q.size(), 4u);
  const WhileStm& w1 = stmAs<WhileStm>(p[0]);
  const WhileStm& w2 = stmAs<WhileStm>(q[0]);
  EXPECT_EQ(w1.location, w2.location);
  EXPECT_EQ(w1.doLocation, w2.doLocation);
  EXPECT_EQ(w1.endLocation, w2.endLocation);
  // The end location is that of the word "end", so it stays the same whether or not a keyword
  // follows.
  EXPECT_EQ(w1.endLocation, at(shortForm, "end"));
  const ForeachStm& f1 = stmAs<ForeachStm>(p[1]);
  const ForeachStm& f2 = stmAs<ForeachStm>(q[1]);
  EXPECT_EQ(f1.variable, "i");
  EXPECT_EQ(f2.variable, "i");
  // A foreach names no type for its variable. The field then holds a NoTy node and not a null
  // pointer.
  EXPECT_TRUE(f1.variableType.type->is<NoTy>());
  EXPECT_EQ(f1.endLocation, f2.endLocation);
  const IfStm& i1 = stmAs<IfStm>(p[2]);
  const IfStm& i2 = stmAs<IfStm>(q[2]);
  EXPECT_EQ(i1.endLocation, i2.endLocation);
  // A missing else is an empty optional, unlike an else that holds a null statement.
  EXPECT_FALSE(i1.elsePart.has_value());
  EXPECT_TRUE(i1.elsifParts.empty());
  const CaseStm& c1 = stmAs<CaseStm>(p[3]);
  const CaseStm& c2 = stmAs<CaseStm>(q[3]);
  EXPECT_EQ(c1.endLocation, c2.endLocation);
  ASSERT_EQ(c1.branches.size(), 1u);
  EXPECT_EQ(c1.branches[0].location, at(shortForm, "of"));
  EXPECT_EQ(c2.branches[0].location, at(longForm, "of"));
}

TEST(TreeDecl, FunctionIfWithElsifChainAndElse) {
  const std::string src =
      "function f (x : int) : int is begin\n"
      "  if x = 0 then return 0 elsif x = 1 then return 1\n"
      "  elsif x = 2 then return 2 else null end\n"
      "end\n";
  TreeRun run;
  ASSERT_TRUE(run.parse(src)) << run.errors();
  const IfStm& s = stmAs<IfStm>(run.decl<FunctionDecl>(0).body);
  EXPECT_EQ(s.location.line, 1);
  EXPECT_EQ(s.location.column, 1);  // the lexer's fixed column for "if"
  EXPECT_EQ(s.thenPart.location, at(src, "then"));
  // The elsif parts lie side by side in one list in source order; they are not nested as an if
  // within an else.
  ASSERT_EQ(s.elsifParts.size(), 2u);
  EXPECT_EQ(s.elsifParts[0].location, at(src, "elsif"));
  EXPECT_EQ(s.elsifParts[1].location, at(src, "elsif", 1));
  ASSERT_TRUE(s.elsePart.has_value());
  EXPECT_EQ(s.elsePart->location, at(src, "else"));
  EXPECT_TRUE(std::holds_alternative<NullStm>(s.elsePart->stm->node));
  EXPECT_EQ(s.endLocation, at(src, "end"));
}

// Every branch gets the location of the token that opens it, also with a
// case nested in a branch, and the location stack ends as it began.
TEST(TreeDecl, FunctionCaseBranchesGetTheirOpeningTokens) {
  // The second branch holds a whole case of its own. Its branches are reduced while the outer case
  // is still open, so the two sets of locations would mix if they were not kept apart.
  const std::string src =
      "function f (x : int) : int is begin\n"
      "  case x of 0 -> return 0\n"
      "  | - 1 -> case x of 1 -> null | any -> null end\n"
      "  | any -> return 2 end case\n"
      "end\n";
  TreeRun run;
  ASSERT_TRUE(run.parse(src)) << run.errors();
  // Whatever the cases put on the stack must be taken off again by the end. An entry left over
  // would give a later case a wrong branch location.
  EXPECT_TRUE(run.ctx.locationStack.empty());
  const CaseStm& c = stmAs<CaseStm>(run.decl<FunctionDecl>(0).body);
  ASSERT_EQ(c.branches.size(), 3u);
  // The first branch has no bar before it, so it takes the location of "of". The others take that
  // of their bar.
  EXPECT_EQ(c.branches[0].location, at(src, "of"));
  EXPECT_EQ(c.branches[1].location, at(src, "| -"));
  EXPECT_EQ(c.branches[2].location, at(src, "| any -> return"));
  // The minus is folded into the literal: the pattern is an integer expression of value -1, not a
  // negation of 1.
  EXPECT_EQ(intValue(c.branches[1].branch.pattern), -1);
  EXPECT_EQ(c.branches[0].branch.arrowLocation, at(src, "->"));
  const CaseStm& inner = stmAs<CaseStm>(c.branches[1].branch.statement);
  ASSERT_EQ(inner.branches.size(), 2u);
  // The inner case counts its branches afresh: its first is at the second "of" of the text, and
  // its second at its own bar.
  EXPECT_EQ(inner.branches[0].location, at(src, "of", 1));
  EXPECT_EQ(inner.branches[1].location, at(src, "| any -> null"));
}

TEST(TreeDecl, ProcessWithEveryClause) {
  const std::string src =
      "process P [p : sync, d, e : in int # bool] (x, &y : read write int, "
      "z : nat) is\n"
      "  states s0, s1, s2\n"
      "  var c : int := 0\n"
      "  init\n"
      "    c := 1\n"
      "  from s0 p; to s1\n"
      "  from s0 loop\n"
      "  from s1 to s2\n";
  TreeRun run;
  ASSERT_TRUE(run.parse(src)) << run.errors();
  const ProcessDecl& p = run.decl<ProcessDecl>(0);
  EXPECT_EQ(p.position, at(src, "process"));
  ASSERT_EQ(p.ports.size(), 2u);
  EXPECT_EQ(names(p.ports[1].names), (std::vector<std::string>{"d", "e"}));
  // The "in" of the source is kept as it stands for a port of a process. Local ports of a
  // component are treated differently, as a later test shows.
  EXPECT_EQ(p.ports[1].channel.modes, std::vector<PortMode>{PortMode::In});
  EXPECT_EQ(p.ports[1].channel.profile.size(), 2u);
  ASSERT_EQ(p.params.size(), 2u);
  ASSERT_EQ(p.params[0].names.size(), 2u);
  // The ampersand belongs to a single name, so one group can mix both kinds: x is passed by value
  // and y by reference, while both share the type and the attributes.
  EXPECT_TRUE(std::holds_alternative<ByValueName>(p.params[0].names[0]));
  const ByRefName* y = std::get_if<ByRefName>(&p.params[0].names[1]);
  ASSERT_NE(y, nullptr);
  // The location is that of the name, one column after the ampersand.
  EXPECT_EQ(y->ident.location, at(src, "y :"));
  EXPECT_EQ(p.params[0].attrs,
            (std::vector<ParamAttr>{ParamAttr::Read, ParamAttr::Write}));
  EXPECT_TRUE(p.params[1].attrs.empty());
  EXPECT_TRUE(p.params[1].type->is<NatTy>());
  EXPECT_EQ(names(p.states), (std::vector<std::string>{"s0", "s1", "s2"}));
  EXPECT_EQ(p.states[2].location, at(src, "s2"));
  ASSERT_EQ(p.vars.size(), 1u);
  ASSERT_NE(p.init, nullptr);
  EXPECT_EQ(p.init->location, at(src, "init"));
  EXPECT_TRUE(std::holds_alternative<AssignStm>(p.init->stm->node));
  // Two transitions leave s0. They stay separate entries in source order and are not merged by
  // state.
  ASSERT_EQ(p.transitions.size(), 3u);
  EXPECT_EQ(p.transitions[0]->source.name, "s0");
  EXPECT_EQ(p.transitions[1]->source.name, "s0");
  EXPECT_EQ(p.transitions[2]->source.name, "s1");
}

TEST(TreeDecl, BareProcessAndNullInitDiffer) {
  TreeRun run;
  ASSERT_TRUE(run.parse("process P is states s\n"
                        "process Q is states s init null\n"))
      << run.errors();
  const ProcessDecl& p = run.decl<ProcessDecl>(0);
  EXPECT_TRUE(p.ports.empty());
  EXPECT_TRUE(p.params.empty());
  EXPECT_TRUE(p.vars.empty());
  // No init clause gives a null pointer, while "init null" gives a node that holds a null
  // statement. Code that runs the clause must tell the two apart.
  EXPECT_EQ(p.init, nullptr);
  EXPECT_TRUE(p.transitions.empty());
  const ProcessDecl& q = run.decl<ProcessDecl>(1);
  ASSERT_NE(q.init, nullptr);
  EXPECT_TRUE(std::holds_alternative<NullStm>(q.init->stm->node));
}

TEST(TreeDecl, ComponentClausesAndPriorities) {
  const std::string src =
      "component C [p : out sync] (&v : int) is\n"
      "  var w : int := 0\n"
      "  port l : sync, m, n : in int in [0, 5], r : out in nat in ]1.5, ...[\n"
      "  priority a | b > c, d > e | f\n"
      "  init null\n"
      "  par A end\n";
  TreeRun run;
  ASSERT_TRUE(run.parse(src)) << run.errors();
  const ComponentDecl& c = run.decl<ComponentDecl>(0);
  EXPECT_EQ(c.position, at(src, "component"));
  ASSERT_EQ(c.ports.size(), 1u);
  EXPECT_EQ(c.ports[0].channel.modes, std::vector<PortMode>{PortMode::Out});
  ASSERT_EQ(c.params.size(), 1u);
  ASSERT_EQ(c.vars.size(), 1u);

  ASSERT_EQ(c.localPorts.size(), 3u);
  const LocalPortDecl& l = c.localPorts[0];
  // Compares pointers: a port without an interval refers to the one shared default object. That
  // object must therefore not be changed through a port.
  EXPECT_EQ(l.interval, defaultPortInterval());
  EXPECT_EQ(l.observable, nullptr);
  EXPECT_TRUE(l.port.channel.profile.empty());
  // A local port is open in both directions whatever the source says: "l" names no mode and "r"
  // says only "out", yet both end up with In and Out.
  EXPECT_EQ(l.port.channel.modes,
            (std::vector<PortMode>{PortMode::In, PortMode::Out}));
  const LocalPortDecl& m = c.localPorts[1];
  EXPECT_EQ(names(m.port.names), (std::vector<std::string>{"m", "n"}));
  // Compares the values behind the pointer, since a written interval is an object of its own. "[0,
  // 5]" has two closed bounds.
  EXPECT_EQ(*m.interval, (TimeInterval{TimeBound{Closed{0}}, TimeBound{Closed{5}}}));
  const LocalPortDecl& r = c.localPorts[2];
  // "]1.5" is an open lower bound, and "...[" means there is no upper bound.
  EXPECT_EQ(*r.interval,
            (TimeInterval{TimeBound{Open{1.5}}, TimeBound{Infinite{}}}));
  EXPECT_EQ(r.port.channel.modes,
            (std::vector<PortMode>{PortMode::In, PortMode::Out}));

  ASSERT_EQ(c.priorities.size(), 2u);
  // The names left of ">" go into before and those right of it into after. A comma starts a new
  // entry, so the bars group names only within one entry.
  EXPECT_EQ(names(c.priorities[0].before), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(names(c.priorities[0].after), (std::vector<std::string>{"c"}));
  EXPECT_EQ(names(c.priorities[1].before), (std::vector<std::string>{"d"}));
  EXPECT_EQ(names(c.priorities[1].after), (std::vector<std::string>{"e", "f"}));
  EXPECT_EQ(c.priorities[1].after[1].location, at(src, "f\n"));
  ASSERT_NE(c.init, nullptr);
  EXPECT_EQ(c.init->location, at(src, "init"));
}

TEST(TreeDecl, ExplicitDefaultIntervalIsEqualButNotShared) {
  TreeRun run;
  ASSERT_TRUE(run.parse("component C is port l : sync in [0, ...[ par A end\n"))
      << run.errors();
  const LocalPortDecl& l = run.decl<ComponentDecl>(0).localPorts[0];
  // "[0, ...[" says the same as the default but makes a new object. To learn whether a port has
  // the default interval, compare the values and not the pointers.
  EXPECT_NE(l.interval, defaultPortInterval());
  EXPECT_EQ(*l.interval, *defaultPortInterval());
}

TEST(TreeDecl, LocalPortObservableNeedsObs) {
  const std::string src =
      "component C is\n"
      "  port e : sync is P/ state s\n"
      "  par A end\n";
  // With obs at its default the "is" clause of a port is a syntax error and parse() gives false.
  // The same text is accepted below once the option is set.
  TreeRun refused;
  EXPECT_FALSE(refused.parse(src));
  EXPECT_EQ(refused.errors(), "Error: syntax error at line 2.16: deleting IS ...\n");

  TreeRun accepted;
  accepted.options.obs = 1;
  ASSERT_TRUE(accepted.parse(src)) << accepted.errors();
  const LocalPortDecl& e = accepted.decl<ComponentDecl>(0).localPorts[0];
  // The observable and the interval are independent: a port with only the "is" clause still has
  // the shared default interval.
  EXPECT_EQ(e.interval, defaultPortInterval());
  ASSERT_NE(e.observable, nullptr);
}

Composition* branchComp(const ParComp& par, std::size_t i) {
  // The check records a bad index as a test failure. The call to at() then throws, so nothing is
  // read past the end of the branches.
  EXPECT_LT(i, par.branches.size());
  return par.branches.at(i).composition;
}

TEST(TreeDecl, CompositionSetsBranchesAndArguments) {
  // The four branches cover the ways to write a synchronisation: no arrow, a star, a name, and an
  // arrow with nothing before it.
  const std::string src =
      "component C is\n"
      "  par p, q in\n"
      "     A\n"
      "  || * -> B [x, y] (1, &v, (w))\n"
      "  || r -> par in D || E end par\n"
      "  || -> par * in F end\n"
      "  end\n";
  TreeRun run;
  ASSERT_TRUE(run.parse(src)) << run.errors();
  const ComponentDecl& c = run.decl<ComponentDecl>(0);
  const ParComp* par = std::get_if<ParComp>(&c.body->node);
  ASSERT_NE(par, nullptr);
  // The lexer gives "par" its line and the fixed column 1.
  EXPECT_EQ(par->position, (Location{1, at(src, "par").line}));
  EXPECT_EQ(std::get<SyncList>(par->sync).names,
            (std::vector<std::string>{"p", "q"}));
  ASSERT_EQ(par->branches.size(), 4u);

  const InstanceComp& a = std::get<InstanceComp>(branchComp(*par, 0)->node);
  EXPECT_EQ(a.name.name, "A");
  EXPECT_EQ(a.name.location, at(src, "A"));
  EXPECT_TRUE(a.portArgs.empty());
  EXPECT_TRUE(a.valueArgs.empty());
  // Without an arrow a branch has an empty list of names, which is a different alternative from
  // the SyncAll that a star gives.
  EXPECT_TRUE(std::get<SyncList>(par->branches[0].sync).names.empty());

  EXPECT_TRUE(std::holds_alternative<SyncAll>(par->branches[1].sync));
  const InstanceComp& b = std::get<InstanceComp>(branchComp(*par, 1)->node);
  EXPECT_EQ(b.portArgs, (std::vector<std::string>{"x", "y"}));
  ASSERT_EQ(b.valueArgs.size(), 3u);
  EXPECT_EQ(intValue(b.valueArgs[0]), 1);
  // "&v" as an argument becomes a node that holds the name directly, not an operator applied to an
  // identifier.
  const RefExp* v = b.valueArgs[1]->as<RefExp>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->name, "v");
  // Parentheses stay in the tree as a node, so code that looks for the identifier has to step
  // through it.
  EXPECT_TRUE(b.valueArgs[2]->is<ParenExp>());

  EXPECT_EQ(std::get<SyncList>(par->branches[2].sync).names,
            (std::vector<std::string>{"r"}));
  const ParComp& nested = std::get<ParComp>(branchComp(*par, 2)->node);
  // Only the line comes from the source; the nested "par" has the fixed column 1 like the outer
  // one.
  EXPECT_EQ(nested.position, (Location{1, at(src, "par", 1).line}));
  // "par in" with no names before the "in" gives an empty list.
  EXPECT_TRUE(std::get<SyncList>(nested.sync).names.empty());
  ASSERT_EQ(nested.branches.size(), 2u);

  // An arrow with nothing before it is the same as no arrow.
  EXPECT_TRUE(std::get<SyncList>(par->branches[3].sync).names.empty());
  const ParComp& last = std::get<ParComp>(branchComp(*par, 3)->node);
  // The star before "in" gives SyncAll for the whole composition, just as a star before an arrow
  // does for a single branch.
  EXPECT_TRUE(std::holds_alternative<SyncAll>(last.sync));
}

// One loop builds the list: no stack per declaration.
TEST(TreeDecl, LongDeclarationListIsBuiltInOrder) {
  std::string src;
  const int n = 100000;
  // Each declaration has its own line and its index in its name, so name and line both show
  // whether the order was kept.
  for (int i = 0; i < n; ++i) src += "type t" + std::to_string(i) + " is int\n";
  TreeRun run;
  ASSERT_TRUE(run.parse(src)) << run.errors();
  ASSERT_EQ(run.decls.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(run.decl<TypeDecl>(0).name.name, "t0");
  EXPECT_EQ(run.decl<TypeDecl>(n - 1).name.name, "t" + std::to_string(n - 1));
  // The first and last entries are enough to catch a reversed list, and the last line number shows
  // that line counting holds over the whole text.
  EXPECT_EQ(run.decl<TypeDecl>(n - 1).position.line, n - 1);
}

}  // namespace
}  // namespace velc
