// Interim property check: a property is entered so that assertions and
// later references can name it; its formula is not checked yet.
#include "check/declaration_checks.h"

namespace velc {

PropertyDecl checkPropertyDecl(const PropertyDecl& decl, CheckState& state) {
  std::string key = envKey(ns::property, decl.name.name);
  if (lookupEnv(state.global, key))
    reportError(state, err::declaredTwice("property", decl.name.name), "declaration",
                decl.position);
  insertEnv(state.global, std::move(key), PropertyBinding{});
  return decl;
}

}  // namespace velc
