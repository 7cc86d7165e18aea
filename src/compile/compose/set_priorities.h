#pragma once
// The first steps of "postcompose" on one section's composed process: each
// transition takes the interval of its local port, gets its flat name, and
// its priorities are rewritten from local to composed transition names.
#include <string>

#include "base/phase_context.h"
#include "compile/convert/json_description.h"
#include "compile/norm/norm_decl.h"

namespace velc {

norm::ProcessDef applyPortIntervals(norm::ProcessDef process);

// With json on, the transitions not named with a leading "_" are appended
// to `records` and their lower lists to `lowers`, in model order.
norm::ProcessDef setPriorities(norm::ProcessDef process, const std::string& sectionKey,
                               bool json, GTransitionList& records, GLowerList& lowers,
                               const PhaseContext& phase);

}  // namespace velc
