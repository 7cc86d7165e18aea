// Interim checks of the declarations with bodies: the headers are entered
// so that later declarations can name them; the bodies are not checked yet.
#include "check/declaration_checks.h"

#include "check/declaration_routines.h"

namespace velc {

namespace {

// Fills a temporary scope with the ports and parameters, then lets declareProcess copy their
// bindings into the global entry; it looks them up by name, so it has to come last. The scope ends
// with this call. Constructors of unions written in parameter types go into the global scope.
void declareHeader(const std::vector<PortDecl>& ports, const std::vector<ParamDecl>& params,
                   const Ident& name, CheckState& state, Location position) {
  Env local;
  ExpContext cx{state, &local};
  for (const PortDecl& item : ports) declarePorts(item, cx, position);
  for (const ParamDecl& item : params) {
    const TypeExp* t = checkType(item.type, cx, state.global, position);
    for (const ParamName& n : item.names) declareVars(t, n, item.attrs, 0, cx, position);
  }
  declareProcess(ports, params, name, cx, position);
}

}  // namespace

FunctionDecl checkFunctionDecl(const FunctionDecl& decl, CheckState& state) {
  Env local;
  ExpContext cx{state, &local};
  const TypeExp* result = checkType(decl.resultType, cx, state.global, decl.position);
  std::vector<const TypeExp*> params;
  for (const FunParam& item : decl.params) {
    const TypeExp* t = checkType(item.type, cx, state.global, decl.position);
    // One entry per name, not per group: "x, y : int; b : bool" gives int, int, bool.
    params.insert(params.end(), item.names.size(), t);
  }
  std::string key = envKey(ns::value, decl.name.name);
  // Functions share the value names with constants and constructors, so a clash with either is
  // reported too.
  if (lookupEnv(state.global, key))
    reportError(state, err::declaredTwice("function", decl.name.name), "declaration",
                decl.position);
  insertEnv(state.global, std::move(key), FunctionBinding{std::move(params), result});
  return decl;
}

ProcessDecl checkProcessDecl(const ProcessDecl& decl, CheckState& state) {
  declareHeader(decl.ports, decl.params, decl.name, state, decl.position);
  return decl;
}

ComponentDecl checkComponentDecl(const ComponentDecl& decl, CheckState& state) {
  // A component is entered under the same kind of key as a process, so the two cannot share a
  // name.
  declareHeader(decl.ports, decl.params, decl.name, state, decl.position);
  return decl;
}

PropertyDecl checkPropertyDecl(const PropertyDecl& decl, CheckState& state) {
  // Properties have names of their own, apart from values and processes, and the binding carries
  // no content.
  std::string key = envKey(ns::property, decl.name.name);
  if (lookupEnv(state.global, key))
    reportError(state, err::declaredTwice("property", decl.name.name), "declaration",
                decl.position);
  insertEnv(state.global, std::move(key), PropertyBinding{});
  return decl;
}

}  // namespace velc
