// Type, channel, constant and extern declarations.
#include "syntax/tree/decl_rules.h"
#include "syntax/tree/force_exp.h"
#include "syntax/tree/force_type.h"
#include "syntax/tree/ports_force.h"
#include "syntax/tree/tree_store.h"

namespace velc {

// 124: TYPE IDENT IS typeExpr
Decl* forceTypeDecl(const DeferredAction& a, ReducerContext& ctx) {
  TypeDecl d;
  d.position = a.loc(0);
  d.name = a.ident(1);
  d.type = forceType(a.sub(3), ctx);
  return makeNode<Decl>(ctx, Decl{std::move(d)});
}

// 145: CHANNEL IDENT IS profile
Decl* forceChannelDecl(const DeferredAction& a, ReducerContext& ctx) {
  ChannelDecl d;
  d.position = a.loc(0);
  d.name = a.ident(1);
  d.profile = forceProfile(a.sub(3), ctx);
  return makeNode<Decl>(ctx, Decl{std::move(d)});
}

// 20: CONST IDENT COLON typeExpr IS exp
Decl* forceConstDecl(const DeferredAction& a, ReducerContext& ctx) {
  ConstDecl d;
  d.position = a.loc(0);
  d.name = a.ident(1);
  d.type = forceType(a.sub(3), ctx);
  d.value = forceExp(a.sub(5), ctx);
  return makeNode<Decl>(ctx, Decl{std::move(d)});
}

// 49: EXTERN IDENT LPAREN externParamTypes RPAREN COLON typeExpr IS IDENT
Decl* forceExternDecl(const DeferredAction& a, ReducerContext& ctx) {
  ExternDecl d;
  d.position = a.loc(0);
  d.name = a.ident(1);
  // externParamTypes: 50 typeExpr; 51 typeExpr COMMA externParamTypes
  for (const DeferredAction* p = &a.sub(3);; p = &p->sub(2)) {
    d.paramTypes.push_back(forceType(p->sub(0), ctx));
    if (p->rule != 51) break;
  }
  d.resultType = forceType(a.sub(6), ctx);
  d.externalName = a.ident(8).name;
  return makeNode<Decl>(ctx, Decl{std::move(d)});
}

}  // namespace velc
