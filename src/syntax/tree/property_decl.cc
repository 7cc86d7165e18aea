#include "syntax/tree/decl.h"
#include "syntax/tree/force_property.h"
#include "syntax/tree/tree_store.h"

namespace velc {

// "property" NAME "is" formula (rule 275). The position is that of the
// keyword, also when the name stands on a later line.
Decl* forcePropertyDecl(const DeferredAction& a, ReducerContext& ctx) {
  PropertyDecl decl;
  decl.position = a.loc(0);
  decl.name = a.ident(1);
  decl.formula = forceProperty(a.sub(3), ctx);
  return makeNode<Decl>(ctx, Decl{std::move(decl)});
}

}  // namespace velc
