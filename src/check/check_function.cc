// The check of a function declaration: parameters by value, the function
// bound before its body so that it may call itself, then the body, every
// path of which must return.
#include "check/check_stm.h"
#include "check/declaration_checks.h"
#include "check/declaration_routines.h"

namespace velc {

FunctionDecl checkFunctionDecl(const FunctionDecl& decl, CheckState& state) {
  Env local;
  ExpContext cx{state, &local};
  const Location at = decl.position;
  const TypeExp* result = checkType(decl.resultType, cx, state.global, at);

  std::vector<FunParam> params;
  std::vector<const TypeExp*> paramTypes;
  params.reserve(decl.params.size());
  for (const FunParam& item : decl.params) {
    const Location first = item.names.front().location;
    const TypeExp* t = checkType(item.type, cx, state.global, first);
    // A faulty name stays counted; the other names are still declared.
    for (const Ident& n : item.names) {
      try {
        declareVars(t, ByValueName{n}, {}, 0, cx, first);
      } catch (const TypeAbandon&) {
      }
      paramTypes.push_back(t);
    }
    params.push_back(FunParam{t, item.names});
  }

  std::string key = envKey(ns::value, decl.name.name);
  if (lookupEnv(state.global, key))
    reportError(state, err::declaredTwice("function", decl.name.name), "declaration", at);
  insertEnv(state.global, std::move(key), FunctionBinding{paramTypes, result});

  std::vector<VarDecl> vars;
  vars.reserve(decl.vars.size());
  for (const VarDecl& item : decl.vars) {
    // A faulty item is kept as written; its names are still declared.
    VarDecl checkedItem = item;
    try {
      const Location first = item.names.front().location;
      const TypeExp* t = checkType(item.type, cx, local, first);
      if (item.init) checkExp(item.init, cx, first, t);
      checkedItem.type = t;
    } catch (const TypeAbandon&) {
    }
    for (const Ident& n : item.names) declareVars(checkedItem.type, ByValueName{n}, {}, 1, cx, at);
    vars.push_back(checkedItem);
  }

  state.returnType = result;
  StmContext scx{cx, nullptr};
  checkStm(decl.body, scx);
  if (!stmReturns(decl.body))
    reportError(state, err::missingReturn(), "in function " + decl.name.name, at);

  FunctionDecl checked = decl;
  checked.params = std::move(params);
  checked.resultType = result;
  checked.vars = std::move(vars);
  return checked;
}

}  // namespace velc
