#pragma once
// The steps that carry the property entry through compilation: its
// probes renamed to flat names once the sections are composed, its
// formulas translated onto the section processes, and the value probes'
// statements given their temporaries.
#include "compile/convert/compilation_entry.h"
#include "driver/compilation.h"

namespace velc {

// In "compose", after every section: each property's probes over flat names.
void flattenProperties(ConvertedProgram& program, PipelineContext& ctx, CompilationCells& cells);

// In "postcompose", after the section processes are made: each property
// translated onto them; fills the run's translation lists.
void translateProperties(ConvertedProgram& program, PipelineContext& ctx, CompilationCells& cells);

// A late pass: each value probe's statement with its structured values in
// temporaries, declared in a block around it.
void normaliseValueProbes(PipelineContext& ctx, CompilationCells& cells);

}  // namespace velc
