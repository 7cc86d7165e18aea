#pragma once
// The observer step: each property declaration is replaced by the
// declarations of its observers followed by the property itself.
#include "base/phase_context.h"
#include "syntax/tree/decl.h"

namespace velc {

// Observers of timed properties are not built yet: an untimed property is
// its own result, a timed one stops the run with "feature not supported
// yet (observers), sorry".
DeclList expandObservers(const DeclList& decls, const PhaseContext& phase);

}  // namespace velc
