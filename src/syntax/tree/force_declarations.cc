#include "syntax/tree/force_declarations.h"

#include <stdexcept>

namespace velc {

// Placeholder until the declaration bodies land.
DeclList forceDeclarations(const DeferredAction& action, ReducerContext&) {
  if (action.rule == 0 || action.rule == 1) return {};
  throw std::logic_error("not built yet");
}

}  // namespace velc
