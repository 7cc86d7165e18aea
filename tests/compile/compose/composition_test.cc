/*
 * Composes processes and components built by hand into one process and reads the result back as
 * text. Model gathers the declarations in decls, where makeComposition looks up instances by name,
 * so a test declares its processes first, then builds the composition tree and calls compose or
 * refusal. Branch order runs through the expected texts: names, states and label parts come last
 * branch first, sources and the targets of synchronised transitions in branch order. The final
 * test takes declarations from the conversion instead and also replaces the ports left in the
 * actions.
 */
#include "compile/compose/composition.h"

#include <gtest/gtest.h>

#include <functional>

#include "../convert_test_util.h"
#include "../norm_nodes.h"
#include "base/options.h"
#include "compile/compose/composition_split.h"
#include "compile/compose/replace_ports.h"

namespace velc {
namespace {

constexpr std::int32_t kEq = 6;
constexpr std::int32_t kAdd = 4;

// Processes and compositions built by hand, composed, and read back as one
// line per transition: "parts [port] from sources: action > lower".
struct Model : NormNodes {
  Options options;
  NormDeclList decls;

  // The label's port stays empty here; composition fills it in from the communication found in the
  // action.
  Trans trans(const std::string& part, const std::string& source, NormStmList action,
              std::vector<std::string> comms = {}) {
    return Trans{{}, {}, seqList(action), {source}, TransLabel{std::move(comms), "", {part}}};
  }
  // The first state given is the initial one, so states must not be empty.
  NormDeclRef process(const std::string& name, std::vector<std::string> states, std::vector<Trans> transitions,
                      std::vector<VarEntry> vars = {}) {
    norm::ProcessDef p;
    p.name = name;
    // Must come before the next line, which moves the states away.
    p.init = to({states.front()});
    p.states = std::move(states);
    p.vars = std::move(vars);
    p.transitions = std::move(transitions);
    NormDeclRef d = makeDecl(arena, std::move(p));
    // The same reference goes into decls and back to the caller, so a test can compare it with
    // what composition returns.
    decls.push_back(d);
    return d;
  }
  NormCompRef inst(const std::string& name) { return makeComp(arena, norm::Instantiation{name, {}, {}}); }
  NormCompRef par(std::vector<norm::ParBranch> branches) { return makeComp(arena, norm::Par{std::move(branches)}); }
  NormStmRef send(const std::string& p, NormExpList values) {
    // One int type for each value keeps the two lists equally long.
    return makeStm(arena, norm::Send{p, NormTypeList(values.size(), normInt()), values});
  }
  NormStmRef receive(const std::string& p, NormExpList targets) {
    return makeStm(arena, norm::Receive{p, NormTypeList(targets.size(), normInt()), targets});
  }

  // The result must be a process, as it is used without a null test. The reference points into a
  // node of the arena, so it outlives later compositions in the same Model.
  const norm::ProcessDef& compose(NormCompRef c) {
    NormDeclRef d = makeComposition(*c, decls, options, phase, arena);
    return *d->as<norm::ProcessDef>();
  }
  // Stops are expected: the message they wrote.
  std::string refusal(NormCompRef c) {
    // The text in err is not cleared first, so each expected stop needs a Model of its own.
    EXPECT_THROW(makeComposition(*c, decls, options, phase, arena), Bye);
    return err.str();
  }

  static std::string joined(const std::vector<std::string>& names, const char* sep = ",") {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : sep) + n;
    return out;
  }
  std::string lines(const norm::ProcessDef& p) {
    std::string out;
    for (const Trans& t : p.transitions) {
      out += joined(t.label.parts) + " [" + t.label.port + "] from " + joined(t.sources) + ": " + text(t.action);
      // The part after ">" appears only for a transition that has others below it in priority.
      if (!t.lower.empty()) out += " > " + joined(t.lower);
      out += "\n";
    }
    return out;
  }

  // A process with one transition on each port, "p_i" in state s.
  void ring(const std::string& name, const std::string& in, const std::string& out) {
    // Both transitions loop on the single state, so an instance can always take part on either of
    // its ports.
    process(name, {name + "_ss"},
            {trans("get", name + "_ss", {sync(in), to({name + "_ss"})}),
             trans("put", name + "_ss", {sync(out), to({name + "_ss"})})});
  }
};

struct Composition : ::testing::Test, Model {};

TEST_F(Composition, SingleInstanceIsItsOwnDeclaration) {
  NormDeclRef a = process("A", {"a0"}, {trans("t", "a0", {to({"a0"})})});
  // Compares references: a lone instance gives back the declaration itself, not a copy.
  EXPECT_EQ(makeComposition(*inst("A"), decls, options, phase, arena), a);
}

TEST_F(Composition, ParallelBranchesJoinLastFirst) {
  process("A", {"a0", "a1"}, {trans("1", "a0", {assign(var("x"), num(1)), to({"a1"})})},
          {VarEntry{num(0), normInt(), "x"}});
  process("B", {"b0"}, {trans("2", "b0", {to({"b0"})})});
  process("C", {"c0"}, {trans("3", "c0", {sync("p"), to({"c0"})})});
  const norm::ProcessDef& p = compose(par({{inst("A"), {}}, {inst("B"), {}}, {inst("C"), {}}}));
  EXPECT_EQ(p.name, "C_B_A");
  // The order is reversed inside a process as well: A's states were given as a0, a1.
  EXPECT_EQ(p.states, (std::vector<std::string>{"c0", "b0", "a1", "a0"}));
  // The initial jump has one target per branch, last branch first, while the transitions below
  // stay in branch order.
  EXPECT_EQ(text(p.init), "to c0, b0, a0");
  ASSERT_EQ(p.vars.size(), 1u);
  EXPECT_EQ(p.vars[0].name, "x");
  // A transition on a port its branch does not list keeps the port.
  EXPECT_EQ(lines(p),
            "1 [] from a0: x := 1; to a1\n"
            "2 [] from b0: to b0\n"
            "3 [p] from c0: p; to c0\n");
}

TEST_F(Composition, SynchronisedTransitionsComeFirstFirstBranchFastest) {
  // Two transitions of A and two of B on p give four combinations; A's a3 has no port and follows
  // them unchanged.
  process("A", {"a"},
          {trans("a1", "a", {on(var("g", normBool())), sync("p"), assign(var("x"), num(1)), to({"a"})}, {"ta"}),
           trans("a2", "a", {sync("p"), to({"a"})}), trans("a3", "a", {to({"a"})})});
  process("B", {"b"}, {trans("b1", "b", {sync("p"), to({"b"})}, {"tb"}), trans("b2", "b", {sync("p"), to({"b"})})});
  const norm::ProcessDef& p = compose(par({{inst("A"), {"p"}}, {inst("B"), {"p"}}}));
  EXPECT_EQ(lines(p),
            "b1,a1 [p] from a,b: on g; p; x := 1; to a, b\n"
            "b1,a2 [p] from a,b: p; to a, b\n"
            "b2,a1 [p] from a,b: on g; p; x := 1; to a, b\n"
            "b2,a2 [p] from a,b: p; to a, b\n"
            "a3 [] from a: to a\n");
  // The tags follow the order of the parts, the last partner's first.
  EXPECT_EQ(p.transitions[0].label.comms, (std::vector<std::string>{"tb", "ta"}));
}

TEST_F(Composition, NestedParallelSynchronisesAnInnerOpenPort) {
  process("A", {"a"}, {trans("a1", "a", {sync("p"), to({"a"})})});
  process("B", {"b"}, {trans("b1", "b", {sync("q"), to({"b"})})});
  process("C", {"c"}, {trans("c1", "c", {sync("p"), to({"c"})})});
  // The inner level lists no port, so a1 leaves it unsynchronised with its port p still open. The
  // outer level lists p for this whole branch and can pair a1 with c1, while b1 on q passes
  // through.
  NormCompRef inner = par({{inst("A"), {}}, {inst("B"), {}}});
  const norm::ProcessDef& p = compose(par({{inner, {"p"}}, {inst("C"), {"p"}}}));
  EXPECT_EQ(p.name, "C_B_A");
  EXPECT_EQ(lines(p),
            "c1,a1 [p] from a,c: p; to a, c\n"
            "b1 [q] from b: q; to b\n");
}

// Ports synchronise in the order the branches first list them, a port
// listed twice once; a branch that does not list a port keeps its
// transitions on it.
TEST_F(Composition, PortsSynchroniseInFirstListedOrderAmongTheBranchesListingThem) {
  process("A", {"a"}, {trans("a1", "a", {sync("q"), to({"a"})}), trans("a2", "a", {sync("p"), to({"a"})})});
  process("B", {"b"}, {trans("b1", "b", {sync("p"), to({"b"})}), trans("b2", "b", {sync("q"), to({"b"})})});
  process("C", {"c"}, {trans("c1", "c", {sync("p"), to({"c"})})});
  // A's list puts q before p, so the pair on q comes first although B lists p first. The repeated
  // q adds no second pair. C lists nothing, and its transition on p stays outside the pair.
  const norm::ProcessDef& p = compose(par({{inst("A"), {"q", "p", "q"}}, {inst("B"), {"p", "q"}}, {inst("C"), {}}}));
  EXPECT_EQ(lines(p),
            "b2,a1 [q] from a,b: q; to a, b\n"
            "b1,a2 [p] from a,b: p; to a, b\n"
            "c1 [p] from c: p; to c\n");
}

// A transition synchronises only on a port its own branch lists, however
// many ports the branch lists.
TEST_F(Composition, OnlyTheBranchesListingAPortSynchroniseOnIt) {
  std::vector<Trans> as;
  std::vector<std::string> listed;
  std::string expected;
  for (int i = 0; i < 9; ++i) {
    const std::string q = "q" + std::to_string(i), t = "a" + std::to_string(i);
    listed.push_back(q);
    as.push_back(trans(t, "a", {sync(q), to({"a"})}));
    // Only A lists q0 to q7, so each of these ports has a single partner and its transition comes
    // out alone. q8 is left out because B lists it too.
    if (i < 8) expected += t + " [" + q + "] from a: " + q + "; to a\n";
  }
  // A uses z without listing it, so this transition must not pair with B's on z.
  as.push_back(trans("az", "a", {sync("z"), to({"a"})}));
  process("A", {"a"}, as);
  process("B", {"b"}, {trans("b8", "b", {sync("q8"), to({"b"})}), trans("bz", "b", {sync("z"), to({"b"})})});
  // The listed ports come first, in the order of listing: q0 to q8, then z with B as its only
  // partner. The kept az follows last, though it belongs to the first branch.
  const norm::ProcessDef& p = compose(par({{inst("A"), listed}, {inst("B"), {"q8", "z"}}}));
  EXPECT_EQ(lines(p), expected +
                          "b8,a8 [q8] from a,b: q8; to a, b\n"
                          "bz [z] from b: z; to b\n"
                          "az [z] from a: z; to a\n");
}

// A transition that every level keeps is split and reassembled once: the
// enclosing levels take it as it is, so deep nesting does not copy a long
// action again at each level.
TEST_F(Composition, KeptTransitionIsNotRebuiltByEnclosingLevels) {
  // The same assignment node fills all 200 places; the communication goes in front and the jump at
  // the end, the order a transition's action needs here.
  NormStmList steps(200, assign(var("x"), num(1)));
  steps.insert(steps.begin(), sync("q"));
  steps.push_back(to({"a"}));
  process("A", {"a"}, {trans("a1", "a", steps)});
  process("B", {"b"}, {trans("b1", "b", {sync("p"), to({"b"})})});
  NormCompRef c = inst("A");
  // Each level is a parallel composition of one branch that lists no ports, so a1 is kept 50 times
  // over.
  for (int level = 0; level < 50; ++level) c = par({{c, {}}});
  const norm::ProcessDef& once = compose(par({{inst("A"), {}}}));
  const norm::ProcessDef& deep = compose(par({{c, {}}, {inst("B"), {"p"}}}));
  // b1 comes first, since p is listed, and the kept a1 second; hence index 1 below.
  ASSERT_EQ(deep.transitions.size(), 2u);
  EXPECT_EQ(deep.transitions[1].label.parts.front(), "a1");
  EXPECT_EQ(deep.transitions[1].label.port, "q");
  EXPECT_EQ(text(deep.transitions[1].action), text(once.transitions[0].action));
  // Splitting a reassembled action again takes the parts it was made of,
  // and reassembling them gives the same node back.
  CompositionContext cx(decls, options, phase, arena);
  Trans first, second;
  // The first reassembly starts from a plain action and has to build a node. The second starts
  // from that node and must find its parts again.
  reassemble(breakTrans(trans("a1", "a", steps), cx), first, cx);
  SplitTrans again = breakTrans(first, cx);
  EXPECT_EQ(again.comm->as<norm::Sync>()->port, "q");
  EXPECT_EQ(again.port, "q");
  reassemble(again, second, cx);
  // Compares references, not text: equal text would also come from a rebuilt copy.
  EXPECT_EQ(second.action, first.action);
}

TEST_F(Composition, Refusals) {
  struct Case {
    const char* name;
    // The Model is a parameter so that each case builds its nodes and declarations in the fresh
    // one made by the loop.
    std::function<NormCompRef(Model&)> build;
    const char* message;
  };
  // The first case has an action that ends without a jump. In the second both branches list p, but
  // B has no transition on it, so p could never fire. The third names an instance that is not
  // among the declarations, which is reported as an internal failure.
  const Case cases[] = {
      {"no target state",
       [](Model& f) {
         f.process("A", {"a"}, {f.trans("1", "a", {f.sync("p")})});
         return f.par({{f.inst("A"), {}}});
       },
       "cannot compile: transition with no target state\n"},
      {"no interactions",
       [](Model& f) {
         f.process("A", {"a"}, {f.trans("1", "a", {f.sync("p"), f.to({"a"})})});
         f.process("B", {"b"}, {f.trans("1", "b", {f.sync("q"), f.to({"b"})})});
         return f.par({{f.inst("A"), {"p"}}, {f.inst("B"), {"p"}}});
       },
       "cannot compile: no interactions on synchronized port p\n"},
      {"unknown instance", [](Model& f) { return f.par({{f.inst("Nowhere"), {}}}); },
       "unexpected failure (composition), please report it\n"},
  };
  for (const Case& c : cases) {
    // A fresh Model keeps the messages apart and lets the cases reuse the name A.
    Model f;
    EXPECT_EQ(f.refusal(c.build(f)), c.message) << c.name;
  }
}

TEST_F(Composition, PriorityGivesHigherPortsTheLowerTransitions) {
  process("A", {"a"},
          {trans("1", "a", {sync("hi"), to({"a"})}), trans("2", "a", {sync("lo"), to({"a"})}),
           trans("3", "a", {sync("lo"), to({"a"})})});
  NormCompRef body = par({{inst("A"), {}}});
  // In a pair the lower ports stand first and the higher ones second. So 1 on hi gets both
  // transitions on lo, 2 and 3, below it. No transition uses the port "none", so the second pair
  // adds nothing to 2 and 3.
  NormCompRef prio = makeComp(arena, norm::Priority{{PriorityPair{{"lo"}, {"hi"}}, PriorityPair{{"none"}, {"lo"}}}, body});
  EXPECT_EQ(lines(compose(prio)),
            "1 [hi] from a: hi; to a > 2,3\n"
            "2 [lo] from a: lo; to a\n"
            "3 [lo] from a: lo; to a\n");
}

TEST_F(Composition, RenamingRenamesLabelAndCommunication) {
  process("A", {"a"}, {trans("1", "a", {sync("p"), to({"a"})}), trans("2", "a", {sync("q"), to({"a"})})});
  // A renaming pair holds the new name first and the old one second: p becomes r, and q is not
  // mentioned and stays.
  NormCompRef renamed = makeComp(arena, norm::Renaming{{{"r", "p"}}, par({{inst("A"), {}}})});
  EXPECT_EQ(lines(compose(renamed)),
            "1 [r] from a: r; to a\n"
            "2 [q] from a: q; to a\n");
}

TEST_F(Composition, InstanceOfAComponentCarriesItsVariables) {
  process("A", {"a"}, {trans("1", "a", {to({"a"})})});
  norm::ComponentDef c;
  c.name = "K_1";
  c.vars = {VarEntry{num(0), normInt(), "K_1_vshared"}};
  c.body = par({{inst("A"), {}}});
  decls.push_back(makeDecl(arena, std::move(c)));
  const norm::ProcessDef& p = compose(inst("K_1"));
  // A has no variables of its own, so the single entry can only come from the component.
  ASSERT_EQ(p.vars.size(), 1u);
  EXPECT_EQ(p.vars[0].name, "K_1_vshared");
}

// The enclosing levels take over what the inner levels made (the kept
// transitions' headers, a component's process) but leave the program's
// declarations, which later steps read, as they are.
TEST_F(Composition, NestingLeavesTheDeclarationsAsTheyAre) {
  process("A", {"a"}, {trans("1", "a", {sync("p"), to({"a"})}), trans("2", "a", {sync("q"), to({"a"})})});
  process("B", {"b"}, {trans("3", "b", {sync("r"), to({"b"})}), trans("4", "b", {sync("q"), to({"b"})})});
  // Texts taken before composing, to be compared with the same declarations afterwards.
  const std::string a = lines(*decls[0]->as<norm::ProcessDef>());
  const std::string b = lines(*decls[1]->as<norm::ProcessDef>());
  norm::ComponentDef k;
  k.name = "K";
  k.body = par({{makeComp(arena, norm::Renaming{{{"r", "p"}}, par({{inst("A"), {}}})}), {}}});
  decls.push_back(makeDecl(arena, std::move(k)));
  // The priority covers only what comes out of K, where p has already become r. So 1 gets 2 below
  // it, but not B's 4, which is also on q. The entry "> 2" must survive the synchronisation with 3
  // one level up.
  NormCompRef prio = makeComp(arena, norm::Priority{{PriorityPair{{"q"}, {"r"}}}, par({{inst("K"), {}}})});
  const norm::ProcessDef& p = compose(par({{prio, {"r"}}, {par({{inst("B"), {}}}), {"r"}}}));
  EXPECT_EQ(lines(p),
            "3,1 [r] from a,b: r; to a, b > 2\n"
            "2 [q] from a: q; to a\n"
            "4 [q] from b: q; to b\n");
  EXPECT_EQ(lines(*decls[0]->as<norm::ProcessDef>()), a);
  EXPECT_EQ(lines(*decls[1]->as<norm::ProcessDef>()), b);
}

// Values are transferred in the before part of the combined transition.
TEST_F(Composition, ValuesBecomeGuardsAndAssignments) {
  // Constructor c carries an int; the null type marks d as having no argument.
  NormTypeRef u = makeType(arena, norm::Union{{{"c", normInt()}, {"d", nullptr}}});
  NormExpRef cx = makeExp(arena, norm::Construct{"c", var("x"), u});
  struct Case {
    const char* name;
    NormStmRef first;
    NormStmRef second;
    const char* expected;
  };
  // A sent value becomes an assignment to the receiver's variable, placed before the
  // communication, whichever side comes first. A receiver of constants only counts as a sender. If
  // neither side can send, the receive stays and collects the patterns of both. Two senders must
  // agree, hence the guard m = k, while a wildcard takes the other side's w without a guard. A
  // constructor pattern becomes a test of the constructor followed by taking out its argument.
  const Case cases[] = {
      {"send 1 to x", send("p", {num(1)}), receive("p", {var("x")}), "x := 1; p! 1; to a, b"},
      {"receive first", receive("p", {var("x")}), send("p", {num(1)}), "x := 1; p! 1; to a, b"},
      {"constant receiver sends", receive("p", {num(4)}), receive("p", {var("y")}),
       "y := 4; p! 4; to a, b"},
      {"both wait", receive("p", {var("x"), num(3)}), receive("p", {var("y"), var("z")}),
       "p[x,3,y,z]; to a, b"},
      {"two sends agree", send("p", {var("k"), plainWildcard()}), send("p", {var("m"), var("w")}),
       "on ((m = k) and true); p! k, w; to a, b"},
      {"constructor pattern", send("p", {var("v", u)}), receive("p", {cx}),
       "on (Matches (c,v) and true); x := Destr (v); p! v; to a, b"},
      {"sync", sync("p"), sync("p"), "p; to a, b"},
  };
  for (const Case& c : cases) {
    Model f;
    // The statements come from the fixture's arena and the process from f's; the fixture outlives
    // f, so the mix holds.
    f.process("A", {"a"}, {f.trans("1", "a", {c.first, f.to({"a"})})});
    f.process("B", {"b"}, {f.trans("2", "b", {c.second, f.to({"b"})})});
    const norm::ProcessDef& p = f.compose(f.par({{f.inst("A"), {"p"}}, {f.inst("B"), {"p"}}}));
    ASSERT_EQ(p.transitions.size(), 1u) << c.name;
    EXPECT_EQ(f.text(p.transitions[0].action), c.expected) << c.name;
  }
}

TEST_F(Composition, SentAnyIsRefinedByTheReceiversTargets) {
  // Plain wildcards start without targets, so a target found later was put there by the receiver.
  process("A", {"a"}, {trans("1", "a", {send("p", {plainWildcard(), plainWildcard()}), to({"a"})})});
  process("B", {"b"}, {trans("2", "b", {receive("p", {var("x"), num(2)}), to({"b"})})});
  const norm::ProcessDef& p = compose(par({{inst("A"), {"p"}}, {inst("B"), {"p"}}}));
  // No assignment: the constant refines the wildcard, the variable waits in
  // it; the action holds nulls, the send and the jump.
  const norm::Send* s = nullptr;
  // Walks down the nested sequence to its first statement that is not null. It must be the send:
  // the assertion stops the test if something else comes first, and s stays null if the sequence
  // ends before one is found.
  for (NormStmRef a = p.transitions[0].action; s == nullptr && a->is<norm::Seq>();) {
    const auto& q = *a->as<norm::Seq>();
    if (!q.first->is<norm::Null>()) s = q.first->as<norm::Send>();
    ASSERT_TRUE(q.first->is<norm::Null>() || s != nullptr);
    a = q.second;
  }
  ASSERT_NE(s, nullptr);
  const auto* w = s->values[0]->as<norm::Wildcard>();
  ASSERT_NE(w, nullptr);
  // The variable x waits inside the first wildcard, while the second has been replaced by the
  // constant 2.
  ASSERT_EQ(w->targets.size(), 1u);
  EXPECT_EQ(text(w->targets[0]), "x");
  EXPECT_EQ(text(s->values[1]), "2");
}

TEST_F(Composition, ThreeSendersGuardPairsFromTheLast) {
  process("A", {"a"}, {trans("1", "a", {send("p", {var("k")}), to({"a"})})});
  process("B", {"b"}, {trans("2", "b", {send("p", {var("m")}), to({"b"})})});
  process("C", {"c"}, {trans("3", "c", {send("p", {var("n")}), to({"c"})})});
  const norm::ProcessDef& p = compose(par({{inst("A"), {"p"}}, {inst("B"), {"p"}}, {inst("C"), {"p"}}}));
  // Neighbours are compared, n with m and then m with k, which is enough to make all three equal.
  // The value sent is the first partner's.
  EXPECT_EQ(lines(p), "3,2,1 [p] from a,b,c: on ((n = m) and true); on ((m = k) and true); p! k; to a, b, c\n");
}

// A combination's lists join its partners': lower, sources and targets in
// branch order, the label's comms and parts last partner first. Its
// interval is the first partner's.
TEST_F(Composition, ThreePartnersJoinTheirHeaders) {
  for (const std::string n : {"a", "b", "c"}) {
    Trans t = trans(n + "1", n, {sync("p"), to({n + "x"})}, {"t" + n});
    t.lower = {"l" + n};
    // The first partner starts at 1 and the others at 2. Intersecting the intervals would give 2,
    // so the 1 expected below shows that the first interval is taken as it is.
    t.interval = TimeInterval{TimeBound{Closed{n == "a" ? 1.0 : 2.0}}, TimeBound{Infinite{}}};
    process(n, {n, n + "x"}, {t});
  }
  const norm::ProcessDef& p = compose(par({{inst("a"), {"p"}}, {inst("b"), {"p"}}, {inst("c"), {"p"}}}));
  ASSERT_EQ(p.transitions.size(), 1u);
  const Trans& t = p.transitions[0];
  using Names = std::vector<std::string>;
  EXPECT_EQ(t.lower, (Names{"la", "lb", "lc"}));
  EXPECT_EQ(t.sources, (Names{"a", "b", "c"}));
  EXPECT_EQ(t.label.comms, (Names{"tc", "tb", "ta"}));
  EXPECT_EQ(t.label.parts, (Names{"c1", "b1", "a1"}));
  EXPECT_EQ(t.label.port, "p");
  EXPECT_EQ(t.interval, (TimeInterval{TimeBound{Closed{1.0}}, TimeBound{Infinite{}}}));
  EXPECT_EQ(text(t.action), "p; to ax, bx, cx");
}

TEST_F(Composition, WaitingReceiversCollectTheirTargets) {
  process("A", {"a"}, {trans("1", "a", {receive("p", {var("x")}), to({"a"})})});
  process("B", {"b"}, {trans("2", "b", {receive("p", {var("y")}), to({"b"})})});
  process("C", {"c"}, {trans("3", "c", {receive("p", {num(5)}), to({"c"})})});
  process("D", {"d"}, {trans("4", "d", {receive("p", {var("z")}), to({"d"})})});
  // C's constant is sent to the receivers that waited behind it (D), then
  // to the ones met before (A and B).
  const norm::ProcessDef& p =
      compose(par({{inst("A"), {"p"}}, {inst("B"), {"p"}}, {inst("C"), {"p"}}, {inst("D"), {"p"}}}));
  // D waited behind C and is served first, then B and A going backwards, which gives the order z,
  // y, x.
  EXPECT_EQ(text(p.transitions[0].action), "z := 5; y := 5; x := 5; p! 5; to a, b, c, d");
}

// One setting of the two options. If stops is set, composing must throw; messages is the whole
// expected error text in both outcomes.
struct SharedCase {
  const char* name;
  std::int32_t checkShared;
  std::int32_t unsafe;
  bool stops;
  const char* messages;
};

class SharedVariables : public ::testing::TestWithParam<SharedCase>, public Model {};

TEST_P(SharedVariables, ConflictingWritesAreReported) {
  // The options must be set before composing, since the check for conflicts runs as part of it.
  options.checkShared = GetParam().checkShared;
  options.unsafe = GetParam().unsafe;
  // Three partners write the shared s before the synchronisation; the
  // third only reads it, which conflicts with the writers too.
  process("A", {"a"}, {trans("1", "a", {assign(var("s"), num(1)), sync("p"), to({"a"})})});
  process("B", {"b"}, {trans("2", "b", {assign(var("s"), num(2)), sync("p"), to({"b"})})});
  process("C", {"c"}, {trans("3", "c", {on(bin(kEq, var("s"), num(0), normInt())), sync("p"), to({"c"})})});
  // D touches s only after the synchronisation, so it adds no conflict with the other three.
  process("D", {"d"}, {trans("4", "d", {sync("p"), assign(var("s"), bin(kAdd, var("s"), num(1))), to({"d"})})});
  NormCompRef c = par({{inst("A"), {"p"}}, {inst("B"), {"p"}}, {inst("C"), {"p"}}, {inst("D"), {"p"}}});
  if (GetParam().stops) {
    EXPECT_THROW(makeComposition(*c, decls, options, phase, arena), Bye);
  } else {
    // With warnings only, the combined transition is still made.
    EXPECT_EQ(compose(c).transitions.size(), 1u);
  }
  // In the stopping case a single line is expected although three pairs conflict, because the
  // first conflict ends the composition.
  EXPECT_EQ(err.str(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedVariables,
    ::testing::Values(
        SharedCase{"off", 0, 0, false, ""},
        SharedCase{"error", 1, 0, true, "cannot compile: possibly conflicting writes on shared variable s\n"},
        // One line per conflicting pair: (A,B), (A,C), (B,C); D writes after.
        SharedCase{"warnings", 1, 1, false,
                   "warning: possibly conflicting writes on shared variable s\n"
                   "warning: possibly conflicting writes on shared variable s\n"
                   "warning: possibly conflicting writes on shared variable s\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A token ring of N instances: every port has two partners. Composing it
// must take time linear in N.
// The ring's speed is measured by the benchmark (bench/); here its shape.
TEST_F(Composition, LargeTokenRingComposesOneTransitionPerPort) {
  const int n = 32000;
  Model f;
  std::vector<norm::ParBranch> branches;
  for (int i = 0; i < n; ++i) {
    const std::string in = "t" + std::to_string(i);
    // The remainder closes the ring: the last instance puts the token on t0, which the first one
    // takes.
    const std::string out = "t" + std::to_string((i + 1) % n);
    f.ring("P_" + std::to_string(i + 1), in, out);
    // Each instance lists both its ports, so a port joins the "put" of one instance with the "get"
    // of the next.
    branches.push_back({f.inst("P_" + std::to_string(i + 1)), {in, out}});
  }
  const norm::ProcessDef& p = f.compose(f.par(std::move(branches)));
  // The instances have two transitions each, 64000 in all, and pairing them port by port leaves
  // 32000.
  EXPECT_EQ(p.transitions.size(), static_cast<std::size_t>(n));
  // The first branch lists t0 first, so its pair heads the result.
  EXPECT_EQ(p.transitions[0].label.port, "t0");
}

// Declarations as the conversion makes them, composed and with the ports
// left in the actions replaced.
TEST(ConvertedComposition, ComponentOfTwoProcesses) {
  ConvertRun run;
  // An assertion rather than an expectation, because the rest reads the converted program.
  ASSERT_TRUE(run.convert(R"(channel ch is int
process A [p : sync, q : in ch] is
  states s, t
  var x : int
  from s p; to t
  from t q ? x; to s
process B [p : sync, q : out ch] is
  states u
  from u select p; to u [] q ! 3; to u end
component Main is
  port p : sync, q : ch
  par p, q -> A [p, q] || p, q -> B [p, q] end
Main
)")) << run.errors();
  const norm::ComponentDef* main = nullptr;
  // Picks the component by name, since the declarations also hold the two processes.
  for (NormDeclRef d : run.program.allDeclarations)
    if (const auto* c = d->as<norm::ComponentDef>(); c && c->name == "Main") main = c;
  ASSERT_NE(main, nullptr);
  // Turns on the check for shared writes; x belongs to A alone, so the run must still end without
  // a message.
  run.options.checkShared = 1;
  NormDeclRef d = makeComposition(*main->body, run.program.allDeclarations, run.options,
                                  PhaseContext{&run.streams}, run.arena);
  const auto& p = *d->as<norm::ProcessDef>();
  EXPECT_EQ(p.name, "B_A");

  // Supplies an arena, a phase and the text functions for the replacement; the composed
  // transitions themselves live in the arena of run.
  Model m;
  // The context holds the addresses of copies, counter and states, so they must live as long as
  // cx.
  std::vector<InstrumentationEntry> copies;
  std::int32_t counter = 0;
  ControlStates states = ControlStates::of(run.program.allDeclarations);
  ReplacePortsContext cx(p.portDecls, ProbeContext{&m.arena, m.phase, &copies, &counter, &states});
  std::string text;
  // Each line shows the action as composed and, after the bar, the same action with its ports
  // replaced.
  for (const Trans& t : p.transitions)
    text += Model::joined(t.label.parts) + " [" + t.label.port + "] " + m.text(t.action) + " | " +
            m.text(replacePorts(t.action, cx)) + "\n";
  // A's x takes the 3 during composition, as the assignment x := 3 before the send. The send then
  // has nothing left to transfer and can become null, just as the plain p does. The jumps keep the
  // targets of both processes, A's first.
  EXPECT_EQ(text,
            "0,0 [p] p; to t, u | null; to t, u\n"
            "1,1 [q] x := 3; q! 3; to s, u | x := 3; null; to s, u\n");
  EXPECT_EQ(run.errors(), "");
}

}  // namespace
}  // namespace velc
