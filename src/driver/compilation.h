#pragma once
// The compilation phases of a checked program, in order, each under its
// failure guard, then the code generator of the output mode.
#include <cstdint>
#include <optional>

#include "compile/compose/section_assembly.h"
#include "compile/compose/translation_lists.h"
#include "compile/convert/json_data_step.h"
#include "compile/instantiate/unfold_cells.h"
#include "compile/late/c_naming_cells.h"
#include "compile/late/dead_transitions.h"
#include "compile/norm/time_scale.h"
#include "compile/properties/observers.h"
#include "driver/pipeline.h"
#include "syntax/tree/decl.h"

namespace velc {

// The run-wide cells of compilation, owned by the driver for the whole run
// and handed to the phases that fill or read them.
struct CompilationCells {
  TimeDigits digits;
  ObserverCounter observers;
  JsonStepCells json;
  std::optional<JsonDescription> description;
  UnfoldCells unfold;
  TranslationLists translation;
  std::int32_t copyCounter = 0;  // names of the saved probe copies
  InterSectionPairs interPriorities;
  CNamingCells naming;
  DeadTransitionList deadTransitions;
  DeadNameList deadNames;
};

void compileProgram(const DeclList& checked, PipelineContext& ctx, CompilationCells& cells);

}  // namespace velc
