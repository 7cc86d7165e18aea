// Main lines and assert directives: nothing here forces anything that can
// report, so they only take the tokens apart.
#include <optional>
#include <string>

#include "base/internal_failure.h"
#include "syntax/tree/decl_rules.h"
#include "syntax/tree/priority_force.h"
#include "syntax/tree/tree_store.h"

namespace velc {

Decl* forceMainDecl(const DeferredAction& a, ReducerContext& ctx) {
  MainDecl d;
  d.mainName = a.ident(0);
  // 3: IDENT GT barIdentList declList
  if (a.rule == 3) d.propertyNames = forceBarNameList(a.sub(2));
  return makeNode<Decl>(ctx, Decl{std::move(d)});
}

namespace {

// assertAction: 18 STRING (its text, quotes included); 19 IDENT.
std::string assertAction(const DeferredAction& a) {
  if (a.rule == 18) return a.string(0);
  return a.ident(0).name;
}

}  // namespace

Decl* forceAssertDecl(const DeferredAction& a, ReducerContext& ctx) {
  AssertDecl d;
  d.position = a.loc(0);
  d.name = a.ident(1);
  switch (a.rule) {
    case 13:  // - true A - false B
      d.onTrue = assertAction(a.sub(4));
      d.onFalse = assertAction(a.sub(7));
      break;
    case 14:  // - false A - true B
      d.onFalse = assertAction(a.sub(4));
      d.onTrue = assertAction(a.sub(7));
      break;
    case 15: d.onTrue = assertAction(a.sub(4)); break;
    case 16: d.onFalse = assertAction(a.sub(4)); break;
    case 17: break;
    default:
      reportUnexpectedCase("forceAssertDecl", ctx.phase);
  }
  return makeNode<Decl>(ctx, Decl{std::move(d)});
}

}  // namespace velc
