#pragma once
// The net file of a tts directory: the control skeleton of the composed
// model as a textual time Petri net, one place per state, one timed
// transition per Trans with its arcs, then the priorities.
//   writeNet(out, model, options, digits, phase): streams the text to out
//     and flushes it; takes the composed model after the late passes (its
//     init a single To, each transition named by its one part), the
//     "-aadl" and "-qev" cells and the run's time digits. Returns, under
//     "-qev", the transitions that cannot fire at time 0, last one first;
//     otherwise an empty list. A bound too large for 32 bits stops the run
//     with "emit error: interval bound too large"; a model of another shape
//     stops it as an unexpected failure of "emit net".
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/phase_context.h"
#include "compile/norm/norm_decl.h"

namespace velc {

std::vector<std::string> writeNet(std::ostream& out, const norm::ProcessDef& model,
                                  const Options& options, std::int32_t digits,
                                  const PhaseContext& phase);

}  // namespace velc
