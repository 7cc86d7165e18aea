#pragma once
// The phase "compose": each section's main component is instantiated,
// unfolded and composed into one process.
#include <vector>

#include "compile/convert/compilation_entry.h"
#include "driver/compilation.h"

namespace velc {

// Rewrites every section entry to {composed process, the section's extern
// and function declarations, main name}; the property entry is kept.
void composeSections(ConvertedProgram& program, PipelineContext& ctx, CompilationCells& cells);

}  // namespace velc
