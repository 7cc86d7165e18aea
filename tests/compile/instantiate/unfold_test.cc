/*
 * Checks how a main component is expanded into flat process instances, from source text and from
 * hand-built declarations. Each process instance is a numbered copy with its by-value arguments
 * computed, its by-reference ones replaced by the variable they name, and its states and variables
 * prefixed with the instance name. Its init statement is run on those values and cut down to the
 * To it reaches. The results are read from UnfoldCells: declarations in unfolded, and a tree of
 * records in instanceTree. A failing run gives null and an error text through UnfoldRun, while the
 * hand-built tests see the exception.
 */
#include "compile/instantiate/unfold.h"

#include <gtest/gtest.h>

#include "../norm_nodes.h"
#include "../unfold_test_util.h"
#include "compile/instantiate/static_eval.h"

namespace velc {
namespace {

using Names = std::vector<std::string>;

// The leaves' names and each branch's synchronisation list, under the
// Priority node that every unfolded parallel composition carries.
const norm::Par& parOf(NormCompRef c) {
  const auto* prio = c->as<norm::Priority>();
  EXPECT_NE(prio, nullptr);
  return *prio->composition->as<norm::Par>();
}

std::string leaf(const norm::ParBranch& b) { return b.composition->as<norm::Instantiation>()->name; }

std::string treeText(const InstanceRecord& r) {
  std::string s = r.name;
  if (r.kind == InstanceRecord::Kind::Component) {
    s += "{";
    for (std::size_t i = 0; i < r.parts.size(); ++i) s += (i ? "," : "") + treeText(r.parts[i]);
    s += "}";
  }
  return s;
}

const char* const kTwoInstances = R"(process P (n : int, &m : int) is
  states s, t
  var x : int := n * 10, y : int
  init y := x + 1; to t; y := 0
  from s m := x; to t
  from t to s
component M is
  var w : int := 5
  par P (1, &w) || P (w + 1, &w) end
M
)";

TEST(Unfold, TwoInstancesOfAProcess) {
  UnfoldRun run;
  NormDeclRef m = run.unfold(kTwoInstances, "M");
  ASSERT_NE(m, nullptr) << run.errors();
  // Leaves are recorded before the component that holds them, which is why the newest-first list
  // starts with M and ends with P_1.
  ASSERT_EQ(run.cells.unfolded.size(), 3u);
  NormDeclList newestFirst = run.cells.unfoldedNewestFirst();
  EXPECT_EQ(newestFirst[0], m);
  EXPECT_EQ(newestFirst[1]->as<norm::ProcessDef>()->name, "P_2");
  EXPECT_EQ(newestFirst[2]->as<norm::ProcessDef>()->name, "P_1");

  const norm::Par& par = parOf(m->as<norm::ComponentDef>()->body);
  ASSERT_EQ(par.branches.size(), 2u);
  EXPECT_EQ(leaf(par.branches[0]), "P_1");
  EXPECT_EQ(leaf(par.branches[1]), "P_2");

  const norm::ProcessDef& p2 = *run.unfolded("P_2");
  EXPECT_TRUE(p2.params.empty());
  EXPECT_TRUE(p2.ports.empty());
  // The argument w + 1 uses w's initial value 5, so n is 6, x is 6 * 10 = 60 and y is 61 when the
  // init reaches its To.
  EXPECT_EQ(p2.tmps[0].value->as<norm::IntConst>()->value, 6);
  EXPECT_EQ(p2.vars[0].value->as<norm::IntConst>()->value, 60);
  // What the init assigns after its "to" is not run.
  EXPECT_EQ(p2.vars[1].value->as<norm::IntConst>()->value, 61);
  // A flat name is the instance name, an underscore, one letter for the kind (s for a state, v for
  // a variable, p for a port) and the source name: state t of P_2 becomes P_2_st.
  EXPECT_EQ(p2.init->as<norm::To>()->targets, Names{"P_2_st"});
  // The by-reference parameter m is replaced by the variable passed for it, w, which belongs to M
  // and keeps its plain name.
  EXPECT_EQ(run.print(*p2.transitions[0].action).find("w := P_2_vx") != std::string::npos, true)
      << run.print(*p2.transitions[0].action);

  ASSERT_EQ(run.cells.instanceTree.size(), 1u);
  const InstanceRecord& root = run.cells.instanceTree[0];
  EXPECT_EQ(treeText(root), "M{P_1,P_2}");
  EXPECT_EQ(root.parts[1].sharedVariables, Names{"w"});
  EXPECT_EQ(root.parts[1].states, (Names{"P_2_ss", "P_2_st"}));
}

// C gets k = 5, so its c starts at 6. Inside it the first P takes c by value and reaches M's w
// through v, and the second takes k and shares c.
const char* const kNested = R"(channel ch is int
process P [p : ch, q : sync] (n : int, &m : int) is
  states s
  var x : int := n
  from s select p!x; to s [] q; to s [] m := m + x; to s end
component C [a : ch] (k : int, &v : int) is
  var c : int := k + 1
  port b : sync
  priority b > a
  par
    a, b -> P [a, b] (c, &v)
  || a, b -> P [a, b] (k, &c)
  end
component M is
  var w : int := 5
  port z : ch, e : sync
  par z in
    C [z] (w, &w)
  || par * in P [z, e] (3, &w) || par * in P [z, e] (4, &w) || P [z, e] (5, &w) end end
  end
M
)";

TEST(Unfold, NestedComponentsAndParallelGroups) {
  UnfoldRun run;
  NormDeclRef m = run.unfold(kNested, "M");
  ASSERT_NE(m, nullptr) << run.errors();
  ASSERT_EQ(run.cells.instanceTree.size(), 1u);
  // A nested par group gets a record of its own, _ANON_1 or _ANON_2, while the P numbers run on
  // across components: C_1 holds P_1 and P_2, the groups hold P_3 to P_5.
  EXPECT_EQ(treeText(run.cells.instanceTree[0]), "M{C_1{P_1,P_2},_ANON_1{P_3,_ANON_2{P_4,P_5}}}");

  const auto& main = *m->as<norm::ComponentDef>();
  const norm::Par& top = parOf(main.body);
  // The component instance stands as its own unfolded composition, its
  // ports and priorities renamed through the instance's port renaming.
  const auto* inner = top.branches[0].composition->as<norm::Priority>();
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(inner->pairs.size(), 1u);
  // b is C's own port and gets a prefixed name; a is a formal port and becomes z, the port M
  // passes.
  EXPECT_EQ(inner->pairs[0].higher, Names{"C_1_pb"});
  EXPECT_EQ(inner->pairs[0].lower, Names{"z"});
  const norm::Par& c = *inner->composition->as<norm::Par>();
  EXPECT_EQ(c.branches[0].syncPorts, (Names{"z", "C_1_pb"}));
  EXPECT_EQ(leaf(c.branches[0]), "P_1");

  // Declared variables of a component keep their folded initial values,
  // and the model keeps them through the main's lists.
  Names vars;
  for (const VarEntry& v : main.vars) vars.push_back(v.name);
  EXPECT_EQ(vars, (Names{"w", "C_1_vc"}));
  EXPECT_EQ(main.vars[1].value->as<norm::IntConst>()->value, 6);
  Names localPorts;
  for (const LocalPortEntry& p : main.localPorts) localPorts.push_back(p.name);
  EXPECT_EQ(localPorts, (Names{"z", "e", "C_1_pb"}));

  const norm::ProcessDef& p1 = *run.unfolded("P_1");
  EXPECT_EQ(p1.tmps[0].value->as<norm::IntConst>()->value, 6);
  std::string action;
  for (const Trans& t : p1.transitions) action += run.print(*t.action) + "\n";
  EXPECT_NE(action.find("z! P_1_vx"), std::string::npos) << action;
  EXPECT_NE(action.find("C_1_pb"), std::string::npos) << action;
  // The reference goes through two levels: m stands for v in C, and v stands for w in M.
  EXPECT_NE(action.find("w := (w + P_1_vx)"), std::string::npos) << action;
  const InstanceRecord& c1 = run.cells.instanceTree[0].parts[0];
  EXPECT_EQ(c1.parts[0].sharedVariables, Names{"w"});
  EXPECT_EQ(c1.parts[1].sharedVariables, Names{"C_1_vc"});
  EXPECT_EQ(run.unfolded("P_2")->tmps[0].value->as<norm::IntConst>()->value, 5);
}

// An instance's init statement runs once and is not kept; the values it
// leaves must outlive it, whether they are constants or a call it keeps
// with its arguments folded. Each instance is renamed after the one
// before has run, so a value left pointing into an earlier copy would
// show a later instance's, or freed memory.
TEST(Unfold, ValuesLeftByInitStatementsOutliveThem) {
  const char* source = R"(function f (a : int) : int is return a + 1
process P (a_rather_long_parameter : int) is
  states s, t
  var constant_one : int, flag : bool, kept_call : int
  init constant_one := 2 + 3; flag := not false; kept_call := f(a_rather_long_parameter);
    if flag then to t else to s end
  from s to s
component M is
  par P (1) || P (2) || P (3) end
M
)";
  UnfoldRun run;
  ASSERT_NE(run.unfold(source, "M"), nullptr) << run.errors();
  for (const std::string n : {"1", "2", "3"}) {
    const norm::ProcessDef& p = *run.unfolded("P_" + n);
    ASSERT_EQ(p.vars.size(), 3u);
    EXPECT_EQ(p.vars[0].value->as<norm::IntConst>()->value, 5);
    EXPECT_TRUE(p.vars[1].value->is<norm::True>());
    // The value is wrapped in a Return so that run.print can show it. The call stays a call, with
    // its argument folded to the instance's own parameter.
    EXPECT_EQ(run.print(*makeStm(run.arena, norm::Return{p.vars[2].value})),
              "return f (" + n + ")");
    EXPECT_EQ(p.init->as<norm::To>()->targets, Names{"P_" + n + "_st"});
  }
}

TEST(Unfold, InitStatementErrorsStopTheRun) {
  const char* source = R"(function f (a : int) : int is return a + 1
process P is
  states s
  var x : int
  init if f(1) > 0 then x := 1 end; to s
  from s to s
component M is
  par P end
M
)";
  UnfoldRun run;
  // f(1) isn't computed even though its argument is constant, so the condition can't be decided
  // and no main declaration comes back.
  EXPECT_EQ(run.unfold(source, "M"), nullptr);
  EXPECT_EQ(run.errors(),
            "cannot compile: cannot statically evaluate init statement, functions cannot be called statically\n");
}

// The instances of one process share its init statement: each runs it on
// its own parameter values, and what one leaves (an array filled in place
// included) shows in no other.
TEST(Unfold, InstancesRunTheSharedInitOnTheirOwnValues) {
  const char* source = R"(type row is array 3 of 0 .. 9
process P (start : bool, k : 0 .. 3) is
  states idle, busy
  var a : row := [0, 0, 0], i : 0 .. 2 := 0, tok : bool := false
  init foreach i do if i < k then a[i] := 1 end end; if start then tok := true; to busy else to idle end
  from idle to idle
component M is par P (true, 1) || P (false, 3) || P (true, 0) end
M
)";
  UnfoldRun run;
  ASSERT_NE(run.unfold(source, "M"), nullptr) << run.errors();
  struct Expected {
    std::string instance;
    std::vector<std::int32_t> a;
    bool tok;
    std::string target;
  };
  // The init sets a[i] to 1 where i < k: k = 1 fills one element, 3 fills them all and 0 none. P_3
  // comes after P_2, so ones left in a shared array would show up there.
  const Expected cases[] = {{"P_1", {1, 0, 0}, true, "P_1_sbusy"},
                            {"P_2", {1, 1, 1}, false, "P_2_sidle"},
                            {"P_3", {0, 0, 0}, true, "P_3_sbusy"}};
  for (const Expected& c : cases) {
    const norm::ProcessDef& p = *run.unfolded(c.instance);
    ASSERT_EQ(p.vars.size(), 3u);
    std::vector<std::int32_t> a;
    for (NormExpRef e : p.vars[0].value->as<norm::ArrayLit>()->elements) a.push_back(e->as<norm::IntConst>()->value);
    EXPECT_EQ(a, c.a) << c.instance;
    // After the foreach, i keeps the last value of its range 0 .. 2.
    EXPECT_EQ(p.vars[1].value->as<norm::IntConst>()->value, 2) << c.instance;
    EXPECT_EQ(p.vars[2].value->is<norm::True>(), c.tok) << c.instance;
    EXPECT_EQ(p.init->as<norm::To>()->targets, Names{c.target});
  }
}

// So does an init that reads initial values computed from the parameters.
TEST(Unfold, InstancesRunTheSharedInitOnValuesOfTheirParameters) {
  const char* source = R"(process P (k : int) is
  states s, t
  var x : int := k * 10, y : bool := false
  init if x > 15 then y := true; to t else to s end
  from s to s
component M is par P (1) || P (2) end
M
)";
  UnfoldRun run;
  ASSERT_NE(run.unfold(source, "M"), nullptr) << run.errors();
  const norm::ProcessDef& p1 = *run.unfolded("P_1");
  const norm::ProcessDef& p2 = *run.unfolded("P_2");
  // P_1 computes 1 * 10 = 10, which isn't above 15, and goes to s; P_2 computes 20 and takes the
  // other branch.
  EXPECT_EQ(p1.vars[0].value->as<norm::IntConst>()->value, 10);
  EXPECT_TRUE(p1.vars[1].value->is<norm::False>());
  EXPECT_EQ(p1.init->as<norm::To>()->targets, Names{"P_1_ss"});
  EXPECT_EQ(p2.vars[0].value->as<norm::IntConst>()->value, 20);
  EXPECT_TRUE(p2.vars[1].value->is<norm::True>());
  EXPECT_EQ(p2.init->as<norm::To>()->targets, Names{"P_2_st"});
}

// An init statement that fails for one instance only, after others ran it,
// reports the failure with the instance's flat names.
TEST(Unfold, InitErrorsOfALaterInstanceQuoteItsFlatNames) {
  const char* source = R"(process P (k : int) is
  states s, t
  var n : int := 0
  init if 10 / k > 0 then n := 1; to s else to t end
  from s to s
component M is par P (3) || P (0) end
M
)";
  UnfoldRun run;
  EXPECT_EQ(run.unfold(source, "M"), nullptr);
  // P_1 passes with 10 / 3 = 3, then P_2 divides by its k of 0.
  EXPECT_EQ(run.errors(), "cannot compile: division by zero when computing:\n(10 / P_2_vk)\n");
}

TEST(Unfold, ArgumentErrorsQuoteTheExpressionAsWritten) {
  const char* source = R"(process P (n : int) is
  states s
  from s to s
component M is
  var w : int := 0
  par P (4 / w) end
M
)";
  UnfoldRun run;
  EXPECT_EQ(run.unfold(source, "M"), nullptr);
  // An argument belongs to the component that writes it, so the message has M's name w with no
  // instance prefix, and not its value 0.
  EXPECT_EQ(run.errors(), "cannot compile: division by zero when computing:\n(4 / w)\n");
}

// Programs that the checks would refuse, built by hand.
struct HandBuilt : ::testing::Test, NormNodes {
  UnfoldCells cells;
  NormDeclList program;

  NormDeclRef process(const std::string& name, std::vector<ParamEntry> params = {}) {
    norm::ProcessDef p;
    p.name = name;
    p.params = std::move(params);
    p.states = {"s"};
    p.init = to({"s"});
    p.transitions.push_back(Trans{{}, {}, to({"s"}), {"s"}, TransLabel{{}, "", {"0"}}});
    NormDeclRef d = makeDecl(arena, std::move(p));
    program.push_back(d);
    return d;
  }
  NormDeclRef component(const std::string& name, NormCompRef body) {
    norm::ComponentDef c;
    c.name = name;
    c.init = normNull();
    c.body = body;
    NormDeclRef d = makeDecl(arena, std::move(c));
    program.push_back(d);
    return d;
  }
  NormCompRef inst(const std::string& name, NormExpList values = {}) {
    return makeComp(arena, norm::Instantiation{name, {}, std::move(values)});
  }
  NormDeclRef unfold(NormDeclRef main) { return unfoldProgram(*main, program, cells, arena, phase); }
};

TEST_F(HandBuilt, SharedVariableWithoutValue) {
  process("P", {ParamEntry{normInt(), ParamKind::ByRef, "m"}});
  NormDeclRef m = component("M", makeComp(arena, norm::Par{{{inst("P", {ref("nowhere")}), {}}}}));
  EXPECT_THROW(unfold(m), Bye);
  EXPECT_EQ(err.str(), "cannot compile: shared variable nowhere must be initialized\n");
}

TEST_F(HandBuilt, ImpossibleShapesAreLeftToThePhaseGuard) {
  process("P", {ParamEntry{normInt(), ParamKind::ByRef, "m"}});
  // The main fails in a different way each time: an undeclared process, a missing argument, then a
  // plain variable where a by-reference parameter needs a Ref.
  EXPECT_THROW(unfold(component("A", inst("Nowhere"))), UnfoldFailure);
  EXPECT_THROW(unfold(component("B", inst("P"))), UnfoldFailure);
  EXPECT_THROW(unfold(component("C", inst("P", {var("x")}))), UnfoldFailure);
  NormCompRef renaming = makeComp(arena, norm::Renaming{{}, inst("P", {ref("x")})});
  // An unresolved Ref would end in Bye, as in the test above, so UnfoldFailure here comes from the
  // Renaming node and not from x.
  EXPECT_THROW(unfold(component("D", renaming)), UnfoldFailure);
  NormDeclRef f = makeDecl(arena, norm::FunctionDef{"f", {}, normInt(), {}, normNull()});
  EXPECT_THROW(unfold(f), UnfoldFailure);
  process("Q", {ParamEntry{normInt(), ParamKind::ByValue, "n"}});
  // 65536 * 65536 is 2^32 and overflows. From an argument, EvalAbandoned passes out through
  // unfoldProgram, whereas evalInitStatement turns it into Bye.
  EXPECT_THROW(unfold(component("E", inst("Q", {bin(1, num(65536), num(65536))}))), EvalAbandoned);
}

TEST_F(HandBuilt, WideCompositionsStayLinear) {
  process("P");
  norm::Par par;
  for (int i = 0; i < 20000; ++i) par.branches.push_back(norm::ParBranch{inst("P"), {}});
  NormDeclRef m = unfold(component("M", makeComp(arena, std::move(par))));
  const norm::Par& out = parOf(m->as<norm::ComponentDef>()->body);
  // The last name and the number of parts show that no branch was dropped or numbered twice. Work
  // growing with the square of the width would mean 400 million steps here.
  EXPECT_EQ(leaf(out.branches.back()), "P_20000");
  EXPECT_EQ(cells.instanceTree.back().parts.size(), 20000u);
}

}  // namespace
}  // namespace velc
