#pragma once
// The observer step: each property declaration is replaced by the
// declarations of the observers of its timed patterns followed by the
// property rebuilt around references to their verdicts.
#include "base/arena.h"
#include "base/options.h"
#include "base/phase_context.h"
#include "compile/properties/observers.h"
#include "syntax/tree/decl.h"

namespace velc {

// Every other declaration keeps its place. `counter` is the run's observer
// counter: the numbering goes on across calls. Each property runs under the
// guard "observers"; a refused pattern stops the run.
DeclList expandObservers(const DeclList& decls, const PhaseContext& phase, ObserverCounter& counter,
                         const Options& options, Arena& arena);

}  // namespace velc
