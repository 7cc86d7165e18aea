#include "compile/compose/section_assembly.h"

#include <gtest/gtest.h>

#include <sstream>

#include "compile/convert/norm_alloc.h"

namespace velc {
namespace {

struct Sections {
  std::ostringstream err, out;
  StreamCells streams{&err, &out};
  PhaseContext phase{&streams};
  Arena arena;
  TranslationLists lists;
  std::vector<ComposeEntry> entries;

  static Trans trans(const std::string& name, std::vector<std::string> comms, std::vector<std::string> lower = {}) {
    Trans t;
    t.lower = std::move(lower);
    t.action = normNull();  // neither step reads actions
    t.label = TransLabel{std::move(comms), "", {name}};
    return t;
  }

  // A section process named `name` with one state and one variable of
  // that prefix, and the transitions given.
  void section(const std::string& name, std::vector<Trans> transitions, const std::string& declName = "") {
    norm::ProcessDef p;
    p.name = name;
    p.states = {name + "_ss"};
    p.vars = {VarEntry{normTrue(), normBool(), name + "_vx"}};
    p.init = makeStm(arena, norm::To{{name + "_ss"}});
    p.transitions = std::move(transitions);
    NormDeclList others;
    if (!declName.empty()) {
      norm::FunctionDef f;
      f.name = declName;
      others.push_back(makeDecl(arena, std::move(f)));
    }
    entries.push_back(ComposeEntry{makeDecl(arena, std::move(p)), std::move(others), name});
  }

  AssembledModel assembled() {
    std::vector<const ComposeEntry*> in;
    for (const ComposeEntry& e : entries) in.push_back(&e);
    return assemble(in, lists, arena, phase);
  }
};

// Each section name is mangled once, however many sections: the names stay
// linear in their number.
TEST(SectionAssembly, MergesSectionsInEntryOrder) {
  Sections s;
  s.section("C_3", {Sections::trans("C_3_t0", {"Gamma"})}, "g");
  s.section("B_2", {Sections::trans("B_2_t0", {"Beta"})}, "f");
  s.section("A_1", {Sections::trans("A_1_t0", {"Alpha"})});
  AssembledModel m = s.assembled();
  EXPECT_EQ(m.model.name, "C__3_B__2_A__1");
  EXPECT_EQ(m.model.states, (std::vector<std::string>{"C_3_ss", "B_2_ss", "A_1_ss"}));
  ASSERT_EQ(m.model.transitions.size(), 3u);
  EXPECT_EQ(m.model.transitions[2].label.parts.front(), "A_1_t0");
  EXPECT_EQ(m.model.init->as<norm::To>()->targets, (std::vector<std::string>{"C_3_ss", "B_2_ss", "A_1_ss"}));
  // The other declarations in compose order: the last entry's first.
  ASSERT_EQ(m.declarations.size(), 2u);
  EXPECT_EQ(m.declarations[0]->as<norm::FunctionDef>()->name, "f");
  EXPECT_EQ(m.declarations[1]->as<norm::FunctionDef>()->name, "g");
  EXPECT_EQ(s.err.str(), "");
}

TEST(SectionAssembly, SingleSectionKeepsItsProcessAndGetsTheTranslationVariables) {
  Sections s;
  s.section("P_1", {});
  s.lists.instrumentation.push_back(InstrumentationEntry{normTrue(), "R_c1", "R_p1", "P"});
  s.lists.valueProbes.push_back(ValueProbeEntry{});
  s.lists.valueProbes.back().variable = "R_w1";
  AssembledModel m = s.assembled();
  EXPECT_EQ(m.model.name, "P_1");
  std::vector<std::string> names;
  for (const VarEntry& v : m.model.vars) names.push_back(v.name);
  EXPECT_EQ(names, (std::vector<std::string>{"P_1_vx", "R_p1", "R_c1", "R_w1"}));
  EXPECT_TRUE(m.model.vars[2].value->is<norm::False>());
  EXPECT_TRUE(m.model.vars[1].value->is<norm::IntConst>());
}

// Flat names are unique by construction; a name met in two sections is
// refused rather than giving two variables or transitions of one name.
TEST(SectionAssembly, NameOfTwoSectionsIsRefused) {
  struct Case {
    const char* what;
    std::string second;  // the second section's name, sharing one name with the first
    std::vector<Trans> transitions;
    const char* error;
  };
  for (const Case& c : std::vector<Case>{
           {"variable", "A_1", {}, "cannot compile: name A_1_ss defined in two sections\n"},
           {"transition", "B_1", {Sections::trans("A_1_t0", {"B"})},
            "cannot compile: name A_1_t0 defined in two sections\n"}}) {
    Sections s;
    s.section("A_1", {Sections::trans("A_1_t0", {"A"})});
    s.section(c.second, c.transitions);
    EXPECT_THROW(s.assembled(), Bye) << c.what;
    EXPECT_EQ(s.err.str(), c.error) << c.what;
  }
}

TEST(SectionAssembly, InitThatIsNoJumpIsAnInternalFailure) {
  Sections s;
  s.section("A_1", {});
  s.section("B_1", {});
  auto p = *s.entries[1].declaration->as<norm::ProcessDef>();
  p.init = normNull();
  s.entries[1].declaration = makeDecl(s.arena, std::move(p));
  EXPECT_THROW(s.assembled(), Bye);
  EXPECT_EQ(s.err.str(), "unexpected failure (assemble), please report it\n");
}

std::vector<std::string> lowerOf(const norm::ProcessDef& m, const std::string& name) {
  for (const Trans& t : m.transitions)
    if (t.label.parts.front() == name) return t.lower;
  return {"?"};
}

// Only the section key, the first of the communications, names a section:
// a tag equal to a main's name selects nothing.
TEST(InterSectionPriorities, OnlyTheSectionKeyCounts) {
  Sections s;
  s.section("M_1", {Sections::trans("m1", {"M", "O"}, {"x"}), Sections::trans("m2", {"M"})});
  s.section("O_1", {Sections::trans("o1", {"O", "M"}), Sections::trans("o2", {"O"})});
  s.section("P_1", {Sections::trans("p1", {"P"})});
  norm::ProcessDef model = s.assembled().model;
  // M > O, then O > P, the pairs of the later section first.
  norm::ProcessDef out = setInterPriorities(model, {{"P", "O"}, {"O", "M"}, {"O", "M"}}, s.phase);
  EXPECT_EQ(lowerOf(out, "m1"), (std::vector<std::string>{"x", "o1", "o2"}));
  EXPECT_EQ(lowerOf(out, "m2"), (std::vector<std::string>{"o1", "o2"}));
  // O's transitions get P's only: the chain gives M no priority over P.
  EXPECT_EQ(lowerOf(out, "o1"), (std::vector<std::string>{"p1"}));
  EXPECT_EQ(lowerOf(out, "p1"), (std::vector<std::string>{}));
  // A name that is no section's main clears repeated names only.
  model.transitions[0].lower = {"a", "a"};
  EXPECT_EQ(lowerOf(setInterPriorities(model, {{"Nobody", "M"}}, s.phase), "m1"), (std::vector<std::string>{"a"}));
}

TEST(InterSectionPriorities, TransitionWithoutOneNameIsAnInternalFailure) {
  Sections s;
  s.section("M_1", {Sections::trans("m1", {"M"})});
  norm::ProcessDef model = s.assembled().model;
  model.transitions[0].label.parts.push_back("extra");
  EXPECT_THROW(setInterPriorities(model, {{"O", "M"}}, s.phase), Bye);
  EXPECT_EQ(s.err.str(), "unexpected failure (setInterPriorities), please report it\n");
}

}  // namespace
}  // namespace velc
