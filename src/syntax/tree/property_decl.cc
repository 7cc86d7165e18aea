#include "syntax/tree/decl.h"
#include "syntax/tree/force_property.h"

namespace velc {

// "property" NAME "is" formula (rule 275). The position is that of the
// keyword, also when the name stands on a later line.
Decl* forcePropertyDecl(const DeferredAction& a, ReducerContext& ctx) {
  PropertyDecl decl;
  decl.position = a.loc(0);
  decl.name = a.ident(1);
  decl.formula = forceProperty(a.sub(3), ctx);
  return ctx.arena->make<Decl>(Decl{std::move(decl)});
}

}  // namespace velc
