#pragma once
// The phase "composition": the composition tree of the unfolded main
// component becomes one process whose transitions are those of the whole
// model.
//
//   makeComposition(composition, declarations, options, phase, arena)
//     composition   the body of the unfolded main component
//     declarations  the unfolded program: an Instantiation names the first
//                   ProcessDef or ComponentDef of its name in this list
//     options       options.checkShared switches the shared-variable check
//                   on; options.unsafe turns its errors into "warning: "
//                   lines on the error stream that do not stop the run
//     phase         the error stream and the stop signal
//     arena         owns every node built here
//   returns a NormDecl holding the composed ProcessDef. A single process
//   instance composes to its own declaration, unchanged; a component
//   instance to the process of its body followed by the component's tmps,
//   vars and local port declarations, as the driver does for the main.
//
// Refusals ("cannot compile: " then "transition with no target state",
// "no interactions on synchronized port P" or "possibly conflicting writes
// on shared variable V") stop the run; an instance that names nothing, a
// branch that does not compose to a process or an init that is not a To
// stop it as the internal failure "composition".
#include "base/arena.h"
#include "base/options.h"
#include "base/phase_context.h"
#include "compile/norm/norm_composition.h"
#include "compile/norm/norm_decl.h"

namespace velc {

NormDeclRef makeComposition(const NormComposition& composition, const NormDeclList& declarations,
                            const Options& options, const PhaseContext& phase, Arena& arena);

}  // namespace velc
