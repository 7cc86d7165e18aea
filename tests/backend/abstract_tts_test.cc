/*
 * Pins the text that printAbstractTts writes: type definitions first, then externs, the model and
 * properties. The fixture owns the structure table and the value probes, so a test fills them,
 * prints, and then inspects what the call left in them. Expected texts are assembled around
 * modelText, which must be kept in step with the process that model builds.
 */
#include "backend/abstract_tts.h"

#include <gtest/gtest.h>

#include "../compile/late_pass_nodes.h"

namespace velc {
namespace {

class AbstractTtsTest : public ::testing::Test, protected LatePassNodes {
 protected:
  StructTable structs;
  std::vector<ValueProbeEntry> probes;
  NormTypeRef cell = record({{"x", interval(0, 3)}});

  // A model with one state variable of `type` and one transition.
  NormDeclRef model(NormTypeRef type) {
    norm::ProcessDef p;
    p.name = "M";
    p.states = {"s"};
    p.vars = {VarEntry{var("z", type), type, "k"}};
    p.init = to("s");
    NormExpRef k = var("k", type);
    NormStmRef action = seq(on(bin(6, k, k, type)), to("s"));
    // The bound closed at 0 and the infinite one print as "in [0,...[".
    p.transitions = {Trans{{}, TimeInterval{{Closed{0}}, {Infinite{}}}, action, {"s"}, {{}, "", {"t0"}}}};
    return arena.make<NormDecl>(NormDecl{std::move(p)});
  }
  NormDeclRef extern_(NormTypeRef result) {
    return arena.make<NormDecl>(NormDecl{norm::ExternDef{"ext", {}, result}});
  }
  std::string printed(const std::vector<ComposeEntry>& late) {
    std::ostringstream out;
    printAbstractTts(arena, late, probes, structs, printer(out));
    return out.str();
  }
  static std::string modelText(const char* type) {
    return std::string("\nprocess M[]{}\n    is\n    states s\n    var k: ") + type +
           " := z\n    // port \n    priority \n    init \n    to s\n    Trans::t0\n      from s "
           "\n       on (k = k); \n       to s\n      in [0,...[\n";
  }
};

TEST_F(AbstractTtsTest, AModelWithoutStructuresPrintsItsDeclarationsAndTheModel) {
  // The interval 0 to 9 prints as char and nat as int, so neither needs a definition.
  EXPECT_EQ(printed({ComposeEntry{model(interval(0, 9)), {extern_(normNat())}, kFinalKey}}),
            "\nextern \"ext\" () : int\n" + modelText("char") + "\n");
  EXPECT_TRUE(structs.entries.empty());
}

TEST_F(AbstractTtsTest, TypeDefinitionsComeFirstInNamingOrder) {
  NormTypeRef flags = t(norm::Array{2, normBool()});
  NormDeclRef property = arena.make<NormDecl>(NormDecl{norm::PropertyDef{
      "p", arena.make<NormProperty>(NormProperty{norm::Deadlockfree{}})}});
  NormDeclRef placeholder = arena.make<NormDecl>(NormDecl{norm::AssertDef{}});
  // A structure met only in a value probe's statement is defined too.
  ValueProbeEntry probe;
  // No compose entry mentions this array type. It is numbered after the record of cell, in one
  // count across both kinds: r0, then a1.
  NormStmRef initialisation = on(bin(6, var("f", flags), var("g", flags), flags));
  *probe.statement = initialisation;
  probes = {probe, ValueProbeEntry{}};

  std::string text = printed({ComposeEntry{model(cell), {extern_(cell)}, kFinalKey},
                              ComposeEntry{placeholder, {property}, kPropertiesKey}});
  EXPECT_EQ(text, "\ntype r0 is record x:char end\n\ntype a1 is array 2 of bool\n"
                  "\nextern \"ext\" () : r0\n" + modelText("r0") +
                  "\nproperty p is deadlockfree\n\n");
  // The probe now holds a rewritten statement whose comparison refers to the array by name; a
  // probe without a statement keeps its null.
  EXPECT_NE(*probes[0].statement, initialisation);
  EXPECT_TRUE((*probes[0].statement)->as<norm::On>()->condition->as<norm::Binary>()->type->is<norm::Named>());
  EXPECT_EQ(*probes[1].statement, nullptr);
}

}  // namespace
}  // namespace velc
