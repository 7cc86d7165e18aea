#pragma once
// How the composition and the port replacement refuse a model they cannot
// compile.
#include <string_view>

#include "base/phase_context.h"

namespace velc {

// Writes "cannot compile: " and the message, then stops the run.
[[noreturn]] inline void refuseCompilation(std::string_view what, const PhaseContext& phase) {
  phase.err() << "cannot compile: " << what << "\n";
  phase.stop();
}

}  // namespace velc
