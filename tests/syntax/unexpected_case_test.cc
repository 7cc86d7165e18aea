// A record whose rule its force routine does not know, or a value stack
// that does not fit the rule being reduced, cannot come from the generated
// tables; each is reported by the routine's name and stops the run.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/options.h"
#include "base/phase_context.h"
#include "syntax/action_pool.h"
#include "syntax/reduce_rule.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/component_local_port.h"
#include "syntax/tree/composition_force.h"
#include "syntax/tree/decl_rules.h"
#include "syntax/tree/force_declarations.h"
#include "syntax/tree/function_stm.h"
#include "hand_actions.h"

namespace velc {
namespace {

constexpr int kUnknownRule = 999;

class UnexpectedCase : public ::testing::Test {
 protected:
  Options options;
  std::ostringstream err, out;
  StreamCells streams{&err, &out};
  Arena arena;
  ReducerContext ctx{&options, PhaseContext{&streams}, &arena, {}};
  HandActions store;

  const DeferredAction* rule(int r, std::vector<RhsSymbol> rhs = {}) {
    return &store.rule(r, std::move(rhs));
  }
  static RhsSymbol kw() { return HandActions::keyword(); }
  RhsSymbol name(const std::string& text) { return store.ident(text); }
  static RhsSymbol sub(const DeferredAction* a) { return HandActions::sub(*a); }

  // Runs the routine, which must stop the run with the given report only.
  void expectReport(const std::function<void()>& force, const std::string& routine) {
    err.str("");
    EXPECT_THROW(force(), Bye) << routine;
    EXPECT_EQ(err.str(), "unexpected case in " + routine + ", please report it\n");
  }
};

TEST_F(UnexpectedCase, ForceRoutinesNameThemselves) {
  const DeferredAction* unknown = rule(kUnknownRule);
  expectReport([&] { forceDeclarations(*rule(kUnknownRule, {sub(unknown)}), ctx); },
               "forceDeclarations");
  expectReport([&] { forceAssertDecl(*rule(kUnknownRule, {kw(), name("a")}), ctx); },
               "forceAssertDecl");
  expectReport([&] { forceFunStm(*unknown, ctx); }, "forceFunStm");
  // par <unknown branch> end
  const DeferredAction* branches = rule(206, {sub(unknown)});
  const DeferredAction* par = rule(201, {kw(), sub(rule(204, {sub(branches)})), kw()});
  expectReport([&] { forceParComposition(*par, ctx); }, "forceParBranch");
  // port p : sync, of an unknown item form
  const DeferredAction* portType = rule(97, {sub(rule(147, {kw()}))});
  const DeferredAction* item =
      rule(kUnknownRule, {sub(rule(125, {name("p")})), kw(), sub(portType)});
  const DeferredAction* ports = rule(90, {kw(), sub(rule(91, {sub(item)}))});
  expectReport([&] { forceLocalPortPart(*ports, ctx); }, "forceLocalPortItem");
}

TEST_F(UnexpectedCase, ReducerRefusesAValueStackThatDoesNotFitTheRule) {
  ActionPool pool;
  std::vector<StackValue> values;  // rule 166: statement ";" statement
  expectReport([&] { reduceRule(166, values, ctx, pool); }, "reduceRule");
  values = {kw(), kw(), kw()};
  expectReport([&] { reduceRule(166, values, ctx, pool); }, "reduceRule");
}

}  // namespace
}  // namespace velc
