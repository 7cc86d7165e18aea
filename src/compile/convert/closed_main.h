#pragma once
// What a main may name: a process or component without ports and
// parameters, a system that takes nothing from outside.
#include "syntax/tree/decl.h"

namespace velc {

inline bool isClosedSystem(const Decl& d) {
  if (const auto* p = d.as<ProcessDecl>()) return p->ports.empty() && p->params.empty();
  if (const auto* c = d.as<ComponentDecl>()) return c->ports.empty() && c->params.empty();
  return false;
}

}  // namespace velc
