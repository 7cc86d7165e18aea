/*
 * Instantiates declarations of one converted program and checks the names each copy carries. The
 * instance number comes from counts held in the shared cells, so every call moves the numbering on
 * and the expected names depend on the order of calls within a test. Members are then named from
 * that instance prefix, while ports and reference parameters of the declaration keep their names
 * for a later binding. The same results must come out when member names are kept between calls,
 * and declarations that cannot be instantiated stop with a report.
 */
#include "compile/instantiate/instantiate.h"

#include <gtest/gtest.h>

#include "../norm_nodes.h"
#include "../unfold_test_util.h"

namespace velc {
namespace {

using Names = std::vector<std::string>;

const char* const kProgram = R"(channel ch is int
process my_proc is
  states s
  from s to s
process P [p : ch] (n : int, &m : int) is
  states s, s_1
  var x_y : int := n + 1
  init x_y := 0; to s_1
  from s select p!x_y; to s_1 unless m := x_y + m; to s end
  from s_1 wait [1, 2]; to s
component C [a : ch] (k : int, &v : int) is
  var w : int := k
  port l : ch, q : sync
  priority l > a
  par
    l -> P [l] (w, &v)
  || a -> P [a] (k + 1, &w)
  end
process Many (n : int) is
  states s
  var a : int := n, b : int := n + 1, c : int := 0, d : int := 0, e : int := 0,
      f : int := 0, g : int := 0, h : int := 0, i : int := n
  init a := i; h := b; to s
  from s a := i + n; g := h + a; to s
my_proc
)";

struct Instantiate : ::testing::Test, UnfoldRun {
  // The fatal assertion keeps a test body from running on declarations that were never converted.
  void SetUp() override { ASSERT_TRUE(convert(kProgram)) << errors(); }

  // Each call makes a new instance and uses up a number, even when a test asks for the same
  // declaration again.
  const NormDecl& instance(const std::string& name) { return *instantiate(decl(name), cells, arena, phase); }
  // The name and a null init are set and the other members left empty, enough for tests that look
  // at the name alone.
  NormDeclRef process(const std::string& name) {
    norm::ProcessDef p;
    p.name = name;
    p.init = normNull();
    return makeDecl(arena, std::move(p));
  }
  // Everything an instance names, with its prefix written as "I".
  std::string namesOf(const norm::ProcessDef& p, const std::string& prefix) {
    // Names are gathered into one string in a fixed order, so two instances can be compared whole
    // once their prefixes are made equal.
    std::string out = p.name + " " + print(*p.init);
    auto add = [&out](const std::vector<std::string>& names) {
      for (const std::string& n : names) out += " " + n;
      out += ";";
    };
    add(p.states);
    for (const ParamEntry& x : p.params) out += " " + x.name;
    for (const VarEntry& x : p.tmps) out += " " + x.name;
    // The variable and its initial value are printed as an assignment, which shows a missed
    // renaming on either side.
    for (const VarEntry& x : p.vars)
      out += " " + print(*makeStm(arena, norm::Assign{x.value, makeExp(arena, norm::Var{x.name, x.type})}));
    for (const Trans& t : p.transitions) {
      add(t.lower);
      add(t.sources);
      add(t.label.parts);
      out += print(*t.action);
    }
    // With prefix P_1, "P_1_vx__y" becomes "I_vx__y". The search resumes one character on, just
    // past the "I" written in.
    for (std::size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1))
      out.replace(at, prefix.size(), "I");
    return out;
  }
  // Asking for a name instantiates the declaration, so this too advances its count. Whatever is
  // not a process is read as a component.
  std::string name(const std::string& decl) {
    const NormDecl& d = instance(decl);
    if (const auto* p = d.as<norm::ProcessDef>()) return p->name;
    return d.as<norm::ComponentDef>()->name;
  }
};

TEST_F(Instantiate, NumbersInstancesPerDeclarationName) {
  EXPECT_EQ(name("P"), "P_1");
  // The underscore inside the declared name is doubled, which keeps it distinct from the single
  // one before the number.
  EXPECT_EQ(name("my_proc"), "my__proc_1");
  EXPECT_EQ(name("P"), "P_2");
  EXPECT_EQ(name("C"), "C_1");
  // The instances of my_proc and C in between leave the count of P alone, so it goes on from 2 to
  // 3.
  EXPECT_EQ(name("P"), "P_3");
}

TEST_F(Instantiate, NamesUpToTheFirstColonShareACount) {
  EXPECT_EQ(instantiate(*process("obs:1"), cells, arena, phase)->as<norm::ProcessDef>()->name, "obs_1");
  // The colon and what follows it are dropped from the name. With separate counts both processes
  // would be called obs_1.
  EXPECT_EQ(instantiate(*process("obs:2"), cells, arena, phase)->as<norm::ProcessDef>()->name, "obs_2");
}

TEST_F(Instantiate, ProcessMembersGetFlatNames) {
  const auto& p = *instance("P").as<norm::ProcessDef>();
  // A state name is the instance prefix, an "s" and the declared name with underscores doubled, so
  // s_1 turns into P_1_ss__1.
  EXPECT_EQ(p.states, (Names{"P_1_ss", "P_1_ss__1"}));
  ASSERT_EQ(p.params.size(), 2u);
  EXPECT_EQ(p.params[0].name, "P_1_vn");
  EXPECT_EQ(p.params[1].name, "m");  // bound by the unfolding
  // The temporary has to carry the same flat name as the value parameter n, which the initial
  // value of x_y reads.
  EXPECT_EQ(p.tmps.front().name, "P_1_vn");
  const VarEntry& x = p.vars.back();
  EXPECT_EQ(x.name, "P_1_vx__y");
  EXPECT_EQ(print(*makeStm(arena, norm::Assign{x.value, makeExp(arena, norm::Var{x.name, x.type})})),
            "P_1_vx__y := (P_1_vn + 1)");
  EXPECT_EQ(p.ports.front().name, "p");
  // The select gives one transition for each of its two branches, and the wait from s_1 gives the
  // third.
  ASSERT_EQ(p.transitions.size(), 3u);
  const Trans& send = p.transitions[0];
  const Trans& assign = p.transitions[1];
  EXPECT_EQ(send.label.parts, Names{"P_1_t0"});
  EXPECT_EQ(send.sources, Names{"P_1_ss"});
  // The unless branch refers to the send before it by label, so this entry must be renamed exactly
  // as that label was or the link would be lost.
  EXPECT_EQ(assign.lower, Names{"P_1_t0"});
  // Port p stays as declared inside the action, while the variable it sends is already flat.
  EXPECT_NE(print(*send.action).find("p! P_1_vx__y"), std::string::npos) << print(*send.action);
  EXPECT_NE(print(*send.action).find("to P_1_ss__1"), std::string::npos);
  EXPECT_NE(print(*assign.action).find("m := (P_1_vx__y + m)"), std::string::npos) << print(*assign.action);
  EXPECT_NE(print(*p.init).find("P_1_vx__y := 0"), std::string::npos);
  EXPECT_NE(print(*p.init).find("to P_1_ss__1"), std::string::npos);
}

// The member names kept from the first instance serve the next ones, and
// names kept for another declaration are not used.
TEST_F(Instantiate, KeptMemberNamesGiveEachInstanceItsOwnNames) {
  // One store is handed to successive calls: the first instance of P fills it and the second is
  // named from it.
  MemberSuffixes kept;
  auto kept_instance = [&](const std::string& name) -> const norm::ProcessDef& {
    return *instantiate(decl(name), cells, arena, phase, nullptr, nullptr, &kept)->as<norm::ProcessDef>();
  };
  const std::string first = namesOf(kept_instance("P"), "P_1");
  const std::string second = namesOf(kept_instance("P"), "P_2");
  // This instance is made without the store and serves as the reference for the other two.
  const std::string plain = namesOf(*instance("P").as<norm::ProcessDef>(), "P_3");
  EXPECT_EQ(first, plain);
  EXPECT_EQ(second, plain);
  EXPECT_NE(plain.find("I_vx__y"), std::string::npos) << plain;
  // The store still holds the names of P at this point. Taking them for Q would give a wrong state
  // name instead of Q_1_sq.
  norm::ProcessDef other;
  other.name = "Q";
  other.init = normNull();
  other.states = {"q"};
  const NormDeclRef q = instantiate(*makeDecl(arena, std::move(other)), cells, arena, phase, nullptr, nullptr, &kept);
  EXPECT_EQ(q->as<norm::ProcessDef>()->states, Names{"Q_1_sq"});
}

// Past a handful of variables the renaming finds them by an index: every
// use still takes the instance's flat name, with or without kept names.
TEST_F(Instantiate, ManyVariablesAllTakeTheirFlatNames) {
  MemberSuffixes kept;
  auto kept_instance = [&]() -> const norm::ProcessDef& {
    return *instantiate(decl("Many"), cells, arena, phase, nullptr, nullptr, &kept)->as<norm::ProcessDef>();
  };
  // Many has nine variables and a value parameter, enough to take the indexed path.
  const std::string plain = namesOf(*instance("Many").as<norm::ProcessDef>(), "Many_1");
  EXPECT_EQ(namesOf(kept_instance(), "Many_2"), plain);
  EXPECT_EQ(namesOf(kept_instance(), "Many_3"), plain);
  // The uses come from initial values, the init statement and the transition, so a name missed in
  // one of these places shows up.
  for (const char* use : {"I_vb := (I_vn + 1)", "I_vi := I_vn", "I_va := I_vi", "I_vh := I_vb", "I_va := (I_vi + I_vn)",
                          "I_vg := (I_vh + I_va)"})
    EXPECT_NE(plain.find(use), std::string::npos) << use << " in " << plain;
  // An assignment target left unrenamed would print as "a" with a space on both sides.
  EXPECT_EQ(plain.find(" a "), std::string::npos) << plain;
}

TEST_F(Instantiate, ComponentLocalPortsFollowTheirRenaming) {
  const auto& c = *instance("C").as<norm::ComponentDef>();
  EXPECT_EQ(c.localPorts[0].name, "C_1_pl");
  EXPECT_EQ(c.localPorts[1].name, "C_1_pq");
  EXPECT_EQ(c.params[0].name, "C_1_vk");
  // Reference parameter v keeps its name for the caller to bind, unlike value parameter k above.
  EXPECT_EQ(c.params[1].name, "v");
  EXPECT_EQ(c.vars[0].name, "C_1_vw");
  EXPECT_EQ(c.vars[0].value->as<norm::Var>()->name, "C_1_vk");
  ASSERT_EQ(c.priorities.size(), 1u);
  // Both sides of "l > a" are looked up, but only l is local to the component; a belongs to its
  // interface and stays.
  EXPECT_EQ(c.priorities[0].higher, Names{"C_1_pl"});
  EXPECT_EQ(c.priorities[0].lower, Names{"a"});
  const auto& par = *c.body->as<norm::Par>();
  EXPECT_EQ(par.branches[0].syncPorts, Names{"C_1_pl"});
  const auto& first = *par.branches[0].composition->as<norm::Instantiation>();
  // The inner instantiation still names the declaration P, as instantiating C does not number its
  // parts.
  EXPECT_EQ(first.name, "P");
  EXPECT_EQ(first.portArgs, Names{"C_1_pl"});
  EXPECT_EQ(first.valueArgs[0]->as<norm::Var>()->name, "C_1_vw");
  EXPECT_EQ(first.valueArgs[1]->as<norm::Ref>()->name, "v");
  const auto& second = *par.branches[1].composition->as<norm::Instantiation>();
  EXPECT_EQ(second.portArgs, Names{"a"});
  // Here w is passed by reference, and being a local variable of C it takes the flat name, whereas
  // v in the first branch stays.
  EXPECT_EQ(second.valueArgs[1]->as<norm::Ref>()->name, "C_1_vw");
}

TEST_F(Instantiate, RefusesOtherDeclarationsAndOddLabels) {
  NormDeclRef f = makeDecl(arena, norm::FunctionDef{"f", {}, normInt(), {}, normNull()});
  EXPECT_THROW(instantiate(*f, cells, arena, phase), Bye);
  EXPECT_EQ(errors(), "unexpected failure (instantiate), please report it\n");
  // The stream collects every report, so it is emptied before the next failure is compared.
  err.str("");
  norm::ProcessDef p;
  p.name = "R";
  p.init = normNull();
  // A label made of two parts is refused; the labels of an ordinary process instance have a single
  // part.
  p.transitions.push_back(Trans{{}, {}, normNull(), {"s"}, TransLabel{{}, "", {"1", "2"}}});
  EXPECT_THROW(instantiate(*makeDecl(arena, std::move(p)), cells, arena, phase), Bye);
  EXPECT_EQ(errors(), "unexpected failure (instantiate), please report it\n");
  err.str("");
  // A renaming walker's own report passes through unchanged.
  NormExpRef let = makeExp(arena, norm::LetExp{normNull(), makeExp(arena, norm::IntConst{0, normInt()})});
  norm::ProcessDef q;
  q.name = "S";
  // The statement expression sits in an initial value, so the renaming of expressions meets it and
  // the report names aliasvExp.
  q.vars = {VarEntry{let, normInt(), "x"}};
  q.init = normNull();
  EXPECT_THROW(instantiate(*makeDecl(arena, std::move(q)), cells, arena, phase), Bye);
  EXPECT_EQ(errors(), "unexpected failure (LetExp in aliasvExp), please report it\n");
}

}  // namespace
}  // namespace velc
