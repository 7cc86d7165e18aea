#pragma once
// The one way to report an impossible case: the message names the step or
// routine, the error stream is flushed and the run stops. The phase guards
// use the same text for a failure that escapes a step.
#include <string_view>

#include "base/phase_context.h"

namespace velc {

// "unexpected failure (NAME), please report it"
[[noreturn]] inline void reportUnexpectedFailure(std::string_view name, const PhaseContext& phase) {
  phase.err() << "unexpected failure (" << name << "), please report it\n";
  phase.stop();
}

// "unexpected case in NAME, please report it"
[[noreturn]] inline void reportUnexpectedCase(std::string_view routine, const PhaseContext& phase) {
  phase.err() << "unexpected case in " << routine << ", please report it\n";
  phase.stop();
}

}  // namespace velc
