#pragma once
// The phase "postcompose": priorities, probe ports, instrumentation and
// guard normalisation of each section process, then the one model.
#include "compile/compose/section_assembly.h"
#include "compile/convert/compilation_entry.h"
#include "compile/convert/conversion_context.h"
#include "driver/compilation.h"

namespace velc {

AssembledModel postcompose(ConvertedProgram& program, PipelineContext& ctx, CompilationCells& cells,
                           ConversionContext& cx);

}  // namespace velc
