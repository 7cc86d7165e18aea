#pragma once
// The guard around one step of the run: the stop signal passes unchanged,
// any other failure is reported as an unexpected failure of the step and
// stops the run.
#include <string_view>
#include <utility>

#include "base/internal_failure.h"
#include "base/phase_context.h"

namespace velc {

template <class Body>
decltype(auto) guardPhase(std::string_view name, const PhaseContext& phase, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const Bye&) {
    throw;
  } catch (...) {
    reportUnexpectedFailure(name, phase);
  }
}

}  // namespace velc
