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
    const TypeExp* t = checkType(item.type, cx, state.global, at);
    for (const Ident& n : item.names) {
      declareVars(t, ByValueName{n}, {}, 0, cx, at);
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
    const TypeExp* t = checkType(item.type, cx, local, at);
    if (item.init) checkExp(item.init, cx, at, t);
    for (const Ident& n : item.names) declareVars(t, ByValueName{n}, {}, 1, cx, at);
    vars.push_back(VarDecl{item.init, t, item.names});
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
