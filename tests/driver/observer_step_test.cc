/*
 * Runs expandObservers on small declaration lists built by hand and checks what it inserts, keeps
 * and rewrites. A timed property gives way to four generated declarations followed by the property
 * itself, which now refers to the last of them. Step keeps the streams, options, arena and counter
 * together, so repeated calls on one Step share their numbering.
 */
#include "driver/observer_step.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace velc {
namespace {

struct Step {
  std::ostringstream err, out;
  StreamCells streams{&err, &out};
  PhaseContext phase{&streams};
  Options options;
  Arena arena;
  ObserverCounter counter;

  template <class T>
  const Decl* decl(T node) {
    return arena.make<Decl>(Decl{std::move(node)});
  }
  Property* timed() {
    Probe* p = arena.make<Probe>(Probe{StateProbe{AccessPath{{1}, "Sys"}, "s"}});
    // Both bounds are closed, so the interval runs from 1 to 2 with both ends included.
    TimeInterval i{TimeBound{Closed{1}}, TimeBound{Closed{2}}};
    return arena.make<Property>(Property{PresentPattern{p, i}});
  }
  const Decl* property(const std::string& name, Property* formula) {
    return decl(PropertyDecl{Location{3, 7}, Ident{name, Location{12, 7}}, formula});
  }
  DeclList expand(const DeclList& decls) { return expandObservers(decls, phase, counter, options, arena); }

  // The name of each declaration, "main" for a main.
  static std::string names(const DeclList& decls) {
    // A main has mainName where the other declarations have name, so the member is picked at
    // compile time for each node type; a type with neither would not compile.
    std::string out;
    for (const Decl* d : decls)
      out += std::visit(
                 [](const auto& n) -> std::string {
                   if constexpr (requires { n.mainName; }) return "main " + n.mainName.name;
                   else return n.name.name;
                 },
                 d->node) +
             "\n";
    return out;
  }
};

TEST(ObserverStep, EachPropertyIsPrecededByItsOwnObservers) {
  Step s;
  const Decl* process = s.decl(ProcessDecl{Location{}, Ident{"P", {}}, {}, {}, {Ident{"s", {}}}, {}, nullptr, {}});
  const Decl* untimed = s.property("q", s.arena.make<Property>(Property{DeadlockFreeProperty{}}));
  const Decl* main = s.decl(MainDecl{Ident{"Sys", {}}, {}});
  DeclList out = s.expand({process, s.property("p", s.timed()), untimed, main});
  EXPECT_EQ(Step::names(out),
            "P\n_presentWithin_1\n_PresentWithin_1\nmain _PresentWithin_1\n_present_within_1\np\nq\nmain Sys\n");
  // These compare pointers: declarations without a timed pattern are passed on as the same nodes,
  // not rebuilt.
  EXPECT_EQ(out.front(), process);
  // P is at 0, the four generated declarations at 1 to 4 and p at 5, which puts q at 6.
  EXPECT_EQ(out[6], untimed);
  EXPECT_EQ(out.back(), main);
  // The rebuilt property keeps its position and name and names the verdict.
  const auto* p = out[5]->as<PropertyDecl>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->position, (Location{3, 7}));
  EXPECT_EQ(p->name.location, (Location{12, 7}));
  const auto* ref = std::get_if<PropertyRef>(&p->formula->node);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->name, "_present_within_1");
}

TEST(ObserverStep, TheCounterRunsOnAcrossCalls) {
  Step s;
  s.expand({s.property("p", s.timed())});
  DeclList second = s.expand({s.property("q", s.timed())});
  EXPECT_EQ(Step::names(second), "_presentWithin_2\n_PresentWithin_2\nmain _PresentWithin_2\n_present_within_2\nq\n");
  // Each timed property takes one number, so two calls with one property each leave 2.
  EXPECT_EQ(s.counter.value, 2);
}

TEST(ObserverStep, ObsDebugRefusesASupportedPattern) {
  Step s;
  s.options.obsDebug = 1;
  EXPECT_THROW(s.expand({s.property("p", s.timed())}), Bye);
  EXPECT_EQ(s.err.str(), "cannot compile: option -obsD not implemented yet, sorry\n");
  // The refusal comes before a number is taken.
  EXPECT_EQ(s.counter.value, 0);
}

}  // namespace
}  // namespace velc
