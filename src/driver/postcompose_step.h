#pragma once
// The phase "postcompose": priorities, probe ports, instrumentation and
// guard normalisation of each section process, then the one model.
#include "compile/compilation_entry.h"
#include "compile/conversion_context.h"
#include "driver/compilation.h"
#include "driver/section_assembly.h"

namespace velc {

AssembledModel postcompose(ConvertedProgram& program, PipelineContext& ctx, CompilationCells& cells,
                           ConversionContext& cx);

}  // namespace velc
