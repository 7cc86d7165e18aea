#include "syntax/tree/force_declarations.h"

namespace velc {

// Placeholder until the declaration bodies land.
DeclList forceDeclarations(const DeferredAction&, ReducerContext&) { return {}; }

}  // namespace velc
