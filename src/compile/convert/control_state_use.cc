/*
 * Scans the declarations in order and stops at the first property, assertion or observable local
 * port; an empty list gives false.
 */
#include "compile/convert/control_state_use.h"

namespace velc {

bool readsControlStates(const DeclList& declarations) {
  for (const Decl* d : declarations) {
    if (d->is<PropertyDecl>() || d->is<AssertDecl>()) return true;
    if (const auto* c = d->as<ComponentDecl>())
      for (const LocalPortDecl& p : c->localPorts)
        if (p.observable != nullptr) return true;
  }
  return false;
}

}  // namespace velc
