#pragma once
// What the run does with the parsed program: the checks, the
// initialisation check, then by output mode the end of the run, the source
// printer or the compilation phases.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/options.h"
#include "base/phase_context.h"
#include "driver/run_state.h"
#include "base/arena.h"
#include "syntax/tree/decl.h"

namespace velc {

struct CheckState;

struct PipelineContext {
  Options* options = nullptr;
  StreamCells* streams = nullptr;
  PhaseContext phase;
  RunState* state = nullptr;
  Arena* arena = nullptr;
  CheckState* checks = nullptr;  // made by runPipeline
  // The command-line arguments without the program name.
  const std::vector<std::string>* arguments = nullptr;
  // The step under way, named in the report of an unexpected failure that
  // no phase guard caught.
  std::string_view step = "parse";
  // Ends the process with the status once every output is written, leaving
  // the run's memory to the system; empty where the run must unwind.
  std::function<void(int)> exitWritten = {};
};

// Returns the exit status of a run that was not stopped: 0.
int runPipeline(const DeclList& decls, PipelineContext& ctx);

}  // namespace velc
