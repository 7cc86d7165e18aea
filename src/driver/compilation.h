#pragma once
// The compilation phases of a checked program, in order, each under its
// failure guard.
#include <optional>

#include "compile/json_data_step.h"
#include "compile/norm/time_scale.h"
#include "driver/pipeline.h"
#include "syntax/tree/decl.h"

namespace velc {

// The run-wide cells of compilation, owned by the driver for the whole run.
struct CompilationCells {
  TimeDigits digits;
  JsonStepCells json;
  std::optional<JsonDescription> description;
};

void compileProgram(const DeclList& checked, PipelineContext& ctx, CompilationCells& cells);

}  // namespace velc
