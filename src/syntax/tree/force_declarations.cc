#include "syntax/tree/force_declarations.h"

#include "base/internal_failure.h"
#include "syntax/parse_tables.h"
#include "syntax/tree/decl_rules.h"
#include "syntax/tree/force_property.h"

namespace velc {

namespace {

// The declList rule (4 to 12) whose first symbol is each nonterminal, 0
// for the others.
struct ListRules {
  int of[tables::kNonterminalCount] = {};
  ListRules() {
    for (int rule = 4; rule <= 12; ++rule)
      of[tables::kRuleRhs[tables::kRuleRhsStart[rule]] - tables::kTerminalCount] = rule;
  }
};
const ListRules kListRules;

}  // namespace

const Decl* forceDeclaration(const DeferredAction& own, ReducerContext& ctx) {
  switch (kListRules.of[tables::kRuleLhs[own.rule]]) {
    case 4: return forceTypeDecl(own, ctx);
    case 5: return forceChannelDecl(own, ctx);
    case 6: return forceConstDecl(own, ctx);
    case 7: return forceFunctionDecl(own, ctx);
    case 8: return forceExternDecl(own, ctx);
    case 9: return forceProcessDecl(own, ctx);
    case 10: return forceComponentDecl(own, ctx);
    case 11:
    case 12: {
      // Built even with "-strip", so its diagnostics still appear.
      const Decl* d = kListRules.of[tables::kRuleLhs[own.rule]] == 11
                          ? forcePropertyDecl(own, ctx)
                          : forceAssertDecl(own, ctx);
      return ctx.options->strip == 0 ? d : nullptr;
    }
    default:
      reportUnexpectedCase("forceDeclarations", ctx.phase);
  }
}

// Every declList rule but the empty one holds its declaration first and the
// rest of the list last, so the list is walked front to back: build one
// declaration completely, then move on to the rest.
DeclList forceDeclarations(const DeferredAction& action, ReducerContext& ctx) {
  const DeferredAction* a = &action;
  if (a->rule == 0) a = &a->sub(0);
  DeclList decls;
  while (a->rule != 1) {
    if (a->rule < 2 || a->rule > 12) reportUnexpectedCase("forceDeclarations", ctx.phase);
    if (a->rule <= 3) {
      // Rules 2 and 3 begin with the main name, a token.
      decls.push_back(forceMainDecl(*a, ctx));
    } else {
      const DeferredAction& own = a->sub(0);
      const bool built = own.rhs.size() == 1 && own.rhs[0].terminal == kBuiltDeclaration;
      if (const Decl* d = built ? own.rhs[0].decl : forceDeclaration(own, ctx))
        decls.push_back(d);
    }
    a = &a->sub(a->rhs.size() - 1);
  }
  return decls;
}

}  // namespace velc
