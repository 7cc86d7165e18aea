#pragma once
// The checks of the declaration kinds with bodies, called by
// checkDeclarations under its abandon handler. Each gives the checked
// declaration or raises TypeAbandon after reporting; each enters the
// declared name in the global scope.
#include "check/check_state.h"
#include "syntax/tree/decl.h"

namespace velc {

FunctionDecl checkFunctionDecl(const FunctionDecl& decl, CheckState& state);
ProcessDecl checkProcessDecl(const ProcessDecl& decl, CheckState& state);
ComponentDecl checkComponentDecl(const ComponentDecl& decl, CheckState& state);
PropertyDecl checkPropertyDecl(const PropertyDecl& decl, CheckState& state);

}  // namespace velc
