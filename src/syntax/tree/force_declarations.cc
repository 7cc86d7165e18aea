#include "syntax/tree/force_declarations.h"

#include "base/internal_failure.h"
#include "syntax/tree/decl_rules.h"
#include "syntax/tree/force_property.h"

namespace velc {

// Every declList rule but the empty one holds its declaration first and the
// rest of the list last, so the list is walked front to back: build one
// declaration completely, then move on to the rest.
DeclList forceDeclarations(const DeferredAction& action, ReducerContext& ctx) {
  const DeferredAction* a = &action;
  if (a->rule == 0) a = &a->sub(0);
  DeclList decls;
  while (a->rule != 1) {
    // Rules 2 and 3 begin with the main name, a token.
    const DeferredAction* own = a->rule >= 4 ? &a->sub(0) : nullptr;
    switch (a->rule) {
      case 2:
      case 3:
        decls.push_back(forceMainDecl(*a, ctx));
        break;
      case 4: decls.push_back(forceTypeDecl(*own, ctx)); break;
      case 5: decls.push_back(forceChannelDecl(*own, ctx)); break;
      case 6: decls.push_back(forceConstDecl(*own, ctx)); break;
      case 7: decls.push_back(forceFunctionDecl(*own, ctx)); break;
      case 8: decls.push_back(forceExternDecl(*own, ctx)); break;
      case 9: decls.push_back(forceProcessDecl(*own, ctx)); break;
      case 10: decls.push_back(forceComponentDecl(*own, ctx)); break;
      case 11:
      case 12: {
        // Built even with "-strip", so its diagnostics still appear.
        Decl* d = a->rule == 11 ? forcePropertyDecl(*own, ctx)
                                : forceAssertDecl(*own, ctx);
        if (ctx.options->strip == 0) decls.push_back(d);
        break;
      }
      default:
        reportUnexpectedCase("forceDeclarations", ctx.phase);
    }
    a = &a->sub(a->rhs.size() - 1);
  }
  return decls;
}

}  // namespace velc
