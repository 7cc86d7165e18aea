/*
 * Exercises the rewriting of port communications into guards, assignments and null statements, and
 * the conditions that probes turn into. A table case or test builds nodes in an arena, runs
 * replacePorts, probeCond, probeVarCond or withProbedControlStates, and compares the printed
 * result or the message of the stop. Probes owns the state behind a run: saved copies, their
 * counter, the control states and the probe ports. The contexts it hands out point back into it,
 * so numbering carries on from one context to the next. Control states have to be collected from
 * the declared processes before a state probe can be resolved.
 */
#include "compile/compose/replace_ports.h"

#include <gtest/gtest.h>

#include <memory>

#include "../norm_nodes.h"

namespace velc {
namespace {

// The operator number bin takes for "greater than": bin(kGt, x, num(0)) prints as (x > 0).
constexpr std::int32_t kGt = 8;

// Kept apart from the gtest fixtures so that a table loop can make a new one for each case, with
// no saved copies, no probe ports and the counter at 0.
struct Probes : NormNodes {
  std::vector<InstrumentationEntry> savedCopies;
  // Raised before use: the first copy is numbered 1, and after three copies the counter reads 3.
  std::int32_t copyCounter = 0;
  // Stays empty unless a test assigns ControlStates::of(decls); a state probe then finds no
  // process and stops.
  ControlStates states;
  std::vector<LocalPortEntry> probePorts;

  // The context holds pointers to these members, so this object must outlive it, and contexts made
  // one after another share copies and numbers.
  ProbeContext probes() { return ProbeContext{&arena, phase, &savedCopies, &copyCounter, &states}; }

  // The root becomes the prefix of a saved copy's name, as in R_c1 or Q_c2.
  NormObsRef value(NormExpRef e, const std::string& root = "R") {
    return makeObs(norm::ObsValue{AccessPath{{}, root}, e});
  }
  // The path is the same for all states, so an expected name such as P_1_vstates can only come
  // from the state's own name.
  NormObsRef state(const std::string& s) { return makeObs(norm::ObsState{AccessPath{{1}, "Main"}, s}); }
  template <class T>
  NormObsRef makeObs(T node) {
    return arena.make<NormObservable>(NormObservable{std::move(node)});
  }
  // Must run before the ReplacePortsContext is built; a sync on this name then becomes the
  // condition of the observable instead of null.
  void probePort(const std::string& name, NormObsRef o) { probePorts.push_back(LocalPortEntry{{}, o, {}, name}); }

  NormStmRef send(const std::string& p, NormExpList values) {
    return makeStm(arena, norm::Send{p, NormTypeList(values.size(), normInt()), values});
  }
  NormStmRef receive(const std::string& p, NormExpList targets) {
    return makeStm(arena, norm::Receive{p, NormTypeList(targets.size(), normInt()), targets});
  }
  // Each inner list belongs to one side of the communication, and the lists are matched position
  // by position.
  NormStmRef comm(const std::string& p, std::vector<NormExpList> lists) {
    return makeStm(arena, norm::Comm{p, std::move(lists)});
  }

  // The replaced action as text, or the message of the stop.
  std::string replaced(NormStmRef action) {
    ReplacePortsContext cx(probePorts, probes());
    try {
      return text(replacePorts(action, cx));
    } catch (const Bye&) {
      // A stop writes its message to err before throwing, so the expected texts include the prefix
      // and the final newline.
      return err.str();
    }
  }
  std::string condition(NormObsRef o) {
    ProbeContext cx = probes();
    try {
      return text(probeCond(*o, cx));
    } catch (const Bye&) {
      return err.str();
    }
  }
};

struct ReplacePorts : ::testing::Test, Probes {
  NormExpRef x = var("x");
  // Has to follow x, because members are initialised in the order of their declaration.
  NormExpRef positive = bin(kGt, x, num(0));
};

// With no probe ports, a lone sync or a send of plain values vanishes. In a communication a list
// of constants supplies the values: {y, z} against {1, 2} gives the guard (1 = 1) and (2 = 2),
// then y := 1; z := 2. Constants 3 and 4 can't meet, hence "on false", and without a constant list
// the replacement stops.
TEST_F(ReplacePorts, OpenCommunications) {
  struct Case {
    const char* name;
    NormStmList action;
    const char* expected;
  };
  Probes p;
  NormExpRef g = p.var("g", normBool());
  const Case cases[] = {
      {"sync disappears", {p.on(g), p.sync("p"), p.assign(p.var("x"), p.num(1)), p.to({"a"})},
       "on g; null; x := 1; to a"},
      {"send of values disappears", {p.send("p", {p.num(1), p.var("y")}), p.to({"a"})}, "null; to a"},
      {"send of any", {p.send("p", {p.num(1), plainWildcard()}), p.to({"a"})},
       "cannot compile: unsupported open output on port p\n"},
      {"receive into a variable", {p.receive("p", {p.var("y")}), p.to({"a"})},
       "cannot compile: unsupported open input on port p\n"},
      {"receive of a constant", {p.receive("p", {p.num(3)})}, "on (3 = 3)"},
      {"waiting targets", {p.comm("p", {{p.num(3)}, {p.var("y")}}), p.to({"a"})}, "on (3 = 3); y := 3; to a"},
      {"waiting on the second", {p.comm("q", {{p.var("y"), p.var("z")}, {p.num(1), p.num(2)}})},
       "on ((1 = 1) and (2 = 2)); y := 1; z := 2"},
      {"different constants", {p.comm("p", {{p.num(3)}, {p.num(4)}})}, "on false"},
      {"nothing constant", {p.comm("r", {{p.var("y")}, {p.var("z")}})},
       "cannot compile: unsupported open input on port r\n"},
  };
  for (const Case& c : cases) {
    Probes fresh;
    // The nodes belong to p's arena, which outlives the replacement.
    EXPECT_EQ(fresh.replaced(p.seqList(c.action)), c.expected) << c.name;
  }
}

TEST_F(ReplacePorts, ActionsWithoutCommunicationKeepTheirNodes) {
  ReplacePortsContext cx(probePorts, probes());
  NormStmRef plain = seqList({assign(x, num(1)), on(positive), to({"a"})});
  // Compares the nodes, not their texts: an action with nothing to replace comes back as the same
  // reference.
  EXPECT_EQ(replacePorts(plain, cx), plain);
  // A communication late in the chain, or in a nested sequence, is still found.
  EXPECT_EQ(text(replacePorts(seqList({assign(x, num(1)), on(positive), sync("p"), to({"a"})}), cx)),
            "x := 1; on (x > 0); null; to a");
  EXPECT_EQ(text(replacePorts(seq(seq(assign(x, num(1)), sync("p")), to({"a"})), cx)), "x := 1; null; to a");
}

TEST_F(ReplacePorts, ChoicesAreRewrittenInside) {
  NormExpRef g = var("g", normBool());
  // One group with two alternatives: a sequence, and an if whose sync is in the then part only.
  NormStmRef choice = makeStm(arena, norm::Select{{{seq(sync("p"), to({"a"})), ifs(g, sync("q"), to({"b"}))}}});
  ReplacePortsContext cx(probePorts, probes());
  const auto* s = replacePorts(choice, cx)->as<norm::Select>();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->groups.size(), 1u);
  ASSERT_EQ(s->groups[0].size(), 2u);
  EXPECT_EQ(text(s->groups[0][0]), "null; to a");
  const auto* i = s->groups[0][1]->as<norm::If>();
  ASSERT_NE(i, nullptr);
  EXPECT_TRUE(i->thenPart->is<norm::Null>());
  EXPECT_EQ(text(i->elsePart), "to b");
}

TEST_F(ReplacePorts, SyncOnAProbePortBecomesItsCondition) {
  probePort("e", value(positive));
  probePort("f", makeObs(norm::ObsEnter{value(positive)}));
  EXPECT_EQ(replaced(seqList({sync("e"), to({"a"})})), "on (x > 0); to a");
  // The copy is number 1 because the plain value probe on e needed none. Enter holds when the
  // saved value was false and the present one is true.
  EXPECT_EQ(replaced(seqList({sync("f"), to({"a"})})), "on (not(R_c1) and (x > 0)); to a");
}

// Leave mirrors enter: the saved copy holds and the present condition doesn't. Operands of enter
// and leave are therefore needed in a saved form too, which is refused for events, tags, states
// and nested enter or leave.
TEST_F(ReplacePorts, ProbeConditions) {
  NormObsRef a = value(positive);
  NormObsRef b = value(var("b", normBool()));
  struct Case {
    const char* name;
    NormObsRef observable;
    const char* expected;
  };
  const Case cases[] = {
      {"not", makeObs(norm::ObsNot{a}), "not((x > 0))"},
      {"and", makeObs(norm::ObsAnd{a, b}), "((x > 0) and b)"},
      {"or", makeObs(norm::ObsOr{a, b}), "((x > 0) or b)"},
      {"implies", makeObs(norm::ObsImplies{a, b}), "(not((x > 0)) or b)"},
      {"leave", makeObs(norm::ObsLeave{a}), "(R_c1 and not((x > 0)))"},
      {"event", makeObs(norm::ObsEvent{AccessPath{}, "p"}),
       "cannot compile: event probes as ports unsupported yet, sorry\n"},
      {"tag", makeObs(norm::ObsTag{AccessPath{}, "t"}),
       "cannot compile: tag probes as ports unsupported yet, sorry\n"},
      {"unknown state", state("Nowhere_1_ss"), "cannot compile: unexpected state probe in probeCond\n"},
      {"embedded enter", makeObs(norm::ObsEnter{makeObs(norm::ObsLeave{a})}),
       "cannot compile: embedded enter|leave probes forbidden\n"},
      {"event under enter", makeObs(norm::ObsEnter{makeObs(norm::ObsEvent{AccessPath{}, "p"})}),
       "cannot compile: event probes under enter|leave forbidden\n"},
      {"tag under leave", makeObs(norm::ObsLeave{makeObs(norm::ObsTag{AccessPath{}, "t"})}),
       "cannot compile: tag probes under enter|leave forbidden\n"},
      {"state under enter", makeObs(norm::ObsEnter{state("P_1_ss")}),
       "cannot compile: unexpected state probe in probeVarCond\n"},
  };
  for (const Case& c : cases) {
    Probes fresh;
    EXPECT_EQ(fresh.condition(c.observable), c.expected) << c.name;
  }
}

// The saved copies are shared by root and expression; a new one is put in
// front and numbered by the run's counter.
TEST_F(ReplacePorts, SavedCopiesAreMadeOncePerRootAndExpression) {
  ProbeContext cx = probes();
  EXPECT_EQ(text(probeVarCond(*value(positive), cx)), "R_c1");
  EXPECT_EQ(text(probeVarCond(*value(bin(kGt, var("x"), num(0)), "Q"), cx)), "Q_c2");
  // A newly built but equal expression finds the first copy again, so the match is by content and
  // not by node.
  EXPECT_EQ(text(probeVarCond(*value(bin(kGt, var("x"), num(0))), cx)), "R_c1");
  // The operands are handled one by one: b is new and takes number 3, while x > 0 reuses R_c1.
  EXPECT_EQ(text(probeVarCond(*makeObs(norm::ObsImplies{value(var("b", normBool())), value(positive)}), cx)),
            "(not(R_c3) or R_c1)");
  ASSERT_EQ(savedCopies.size(), 3u);
  EXPECT_EQ(savedCopies[0].first, "R_c3");
  // The second name carries the same number as the first.
  EXPECT_EQ(savedCopies[0].second, "R_p3");
  EXPECT_EQ(savedCopies[0].key, "R");
  EXPECT_EQ(savedCopies[1].first, "Q_c2");
  EXPECT_EQ(text(savedCopies[2].condition), "(x > 0)");
  EXPECT_EQ(copyCounter, 3);
}

struct ControlStateProbes : ::testing::Test, Probes {
  NormDeclList decls;

  NormDeclRef process(const std::string& name, std::vector<std::string> states, std::vector<Trans> transitions,
                      std::vector<VarEntry> vars = {}) {
    norm::ProcessDef p;
    p.name = name;
    // Reads the first state before the list is moved away on the next line, so the list must not
    // be empty.
    p.init = to({states.front()});
    p.states = std::move(states);
    p.vars = std::move(vars);
    p.transitions = std::move(transitions);
    NormDeclRef d = makeDecl(arena, std::move(p));
    decls.push_back(d);
    return d;
  }
  Trans trans(const std::string& source, NormStmRef action) { return Trans{{}, {}, action, {source}, {{}, "", {"t"}}}; }
};

// A state tests its process's control-state variable against the state's
// position in that process's own state list, not in the composed list.
TEST_F(ControlStateProbes, StateProbeTestsTheIndexOfTheState) {
  process("P_1", {"P_1_sa", "P_1_sb", "P_1_sc"}, {});
  process("Q_1", {"Q_1_sa", "Q_1_sb"}, {});
  // Comes after both process calls, since it reads the declarations they added.
  states = ControlStates::of(decls);
  probePort("e", state("P_1_sc"));
  probePort("f", makeObs(norm::ObsNot{state("Q_1_sb")}));
  EXPECT_EQ(replaced(seqList({sync("e"), to({"a"})})), "on (P_1_vstates = 2); to a");
  // Positions count from 0 within Q_1, so Q_1_sb is 1; numbered on after P_1's three states it
  // would be 4.
  EXPECT_EQ(replaced(seqList({sync("f"), to({"a"})})), "on not((Q_1_vstates = 1)); to a");
}

// Without properties and "-obs" the conversion made no control-state
// variable: the composed process gets one for each probed process.
TEST_F(ControlStateProbes, ProbedProcessesGetTheirControlState) {
  process("P_1", {"P_1_sa", "P_1_sb"}, {});
  // Q_1 already has its variable, P_1 is probed without one, and R_1 has none but isn't probed, so
  // only P_1 should gain one.
  process("Q_1", {"Q_1_sa", "Q_1_sb"}, {}, {VarEntry{num(0, normNat()), normNat(), "Q_1_vstates"}});
  process("R_1", {"R_1_sa"}, {});
  states = ControlStates::of(decls);

  norm::ProcessDef composed;
  composed.name = "R_1_Q_1_P_1";
  composed.init = to({"R_1_sa", "Q_1_sb", "P_1_sb"});
  composed.vars = {VarEntry{num(0, normNat()), normNat(), "Q_1_vstates"}};
  composed.portDecls = {LocalPortEntry{{}, makeObs(norm::ObsAnd{state("P_1_sa"), state("Q_1_sa")}), {}, "e"}};
  composed.transitions = {trans("P_1_sb", seqList({sync("p"), to({"P_1_sa", "Q_1_sa"})})),
                          trans("R_1_sa", to({"R_1_sa"})), trans("P_1_sa", seqList({on(var("g")), to({})}))};
  norm::ProcessDef p = withProbedControlStates(composed, states, arena);

  ASSERT_EQ(p.vars.size(), 2u);
  EXPECT_EQ(p.vars[1].name, "P_1_vstates");
  // The start value is the position of the initial state: P_1_sb is second in P_1's list, hence 1.
  EXPECT_EQ(text(p.vars[1].value), "1");
  // The new assignment stands just before the jump and takes the target's position, 0 for P_1_sa.
  // Q_1_sa adds nothing, as Q_1 had its variable before.
  EXPECT_EQ(text(p.transitions[0].action), "p; P_1_vstates := 0; to P_1_sa, Q_1_sa");
  EXPECT_EQ(text(p.transitions[1].action), "to R_1_sa");
  // Leaving P_1_sa for no state of P_1 gives no position to store, so no assignment is added.
  EXPECT_EQ(text(p.transitions[2].action), "on g; to ");
  EXPECT_EQ(p.transitions[1].action, composed.transitions[1].action);

  // A process whose state no probe names is left alone.
  composed.portDecls.clear();
  // Only the Q_1_vstates declared above remains.
  EXPECT_EQ(withProbedControlStates(composed, states, arena).vars.size(), 1u);
}

}  // namespace
}  // namespace velc
