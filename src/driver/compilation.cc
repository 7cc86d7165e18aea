/*
 * Takes a checked program to its tts output by running the phases in a fixed order under named
 * guards. Control starts in compileProgram: toTTS converts the declarations, composeSections and
 * flattenProperties rewrite the converted entries, postcompose assembles one model from them,
 * latePasses normalises and optimises it, and the output mode picks the writer. The phases share
 * state through CompilationCells, such as the dead transition list and the value probes, so a
 * phase that reads a cell has to come after the one that fills it.
 */
#include "driver/compilation.h"

#include <string>

#include "backend/abstract_tts.h"
#include "compile/convert/compilation_entry.h"
#include "compile/convert/control_state_use.h"
#include "compile/convert/conversion_context.h"
#include "compile/late/interval_relations.h"
#include "compile/late/move_variables.h"
#include "compile/late/priority_cycles.h"
#include "compile/late/struct_temporaries.h"
#include "compile/norm/norm_printer.h"
#include "driver/compose_step.h"
#include "driver/creation_date.h"
#include "driver/observer_step.h"
#include "driver/phase_guard.h"
#include "driver/postcompose_step.h"
#include "driver/property_steps.h"
#include "driver/tts_directory.h"
#include "driver/version.h"

namespace velc {

namespace {

// Progress goes to the error stream, so the tts text on the output stream stays free of it;
// without "-v" nothing is written.
void progress(const PipelineContext& ctx, std::string_view line) {
  if (ctx.options->verbose) ctx.phase.err() << line;
}


// The caller owns cx and keeps it after the conversion, because postcompose is handed the same
// context later.
ConvertedProgram toTTS(const DeclList& checked, PipelineContext& ctx, CompilationCells& cells,
                       ConversionContext& cx) {
  const Options& options = *ctx.options;
  const PhaseContext& phase = ctx.phase;
  return guardPhase("toTTS", phase, [&] {
    // The description is built from the declarations as checked, before the observers are
    // expanded, so generated observers are absent from it.
    if (options.json) {
      const std::vector<std::string> none;
      std::string date = creationDate();
      cells.description = guardPhase("toJson", phase, [&] {
        return buildJsonDescription(checked, cells.json, cells.digits.value, ctx.arguments ? *ctx.arguments : none,
                                    CreationStamp{date, versionNumber}, phase);
      });
    }
    DeclList expanded = expandObservers(checked, phase, cells.observers, options, *ctx.arena);
    // Control states are dropped only when five conditions hold at once: tts directory output,
    // "-O", no "-keeptrans", no "-obs" and no reader in the program. One failure keeps them: with
    // "-G" the mode is AbstractTts, so the flag is true. The test looks at the expanded list, so
    // generated observers count as readers too.
    cx.controlStates = !(options.mode == OutputMode::TtsDirectory && options.optimize && !options.keepTrans &&
                         !options.obs && !readsControlStates(expanded));
    if (options.json) {
      cx.locations = &cells.json.transitionLocations;
      cx.ranges = &cells.json.transitionRanges;
    }
    return convertProgram(expanded, cx);
  });
}

// The passes over the model: variable moving, interval relations and the
// repair of the priorities of removed transitions with "-O", then the
// priority cycle check.
norm::ProcessDef optimiseModel(norm::ProcessDef model, PipelineContext& ctx, CompilationCells& cells) {
  const Options& options = *ctx.options;
  const PhaseContext& phase = ctx.phase;
  if (options.optimize) {
    model = guardPhase("moveVariables", phase, [&] {
      MoveVariablesSettings settings{options.keepTrans != 0, options.properties != 0, options.detail};
      return moveVariables(std::move(model), protectedVariables(cells.translation), settings, cells.deadTransitions,
                           cells.deadNames, *ctx.arena, phase);
    });
    // The order matters: moveVariables is handed the dead transition list first, this pass next,
    // and the repair below tests the list once both are done. "-keeptrans" skips this pass alone.
    if (!options.keepTrans)
      model.transitions = guardPhase("intervalRelations", phase, [&] {
        return intervalRelations(std::move(model.transitions), cells.deadTransitions, cells.digits.value, phase);
      });
    if (!cells.deadTransitions.entries().empty())
      model = guardPhase("priorityOrder", phase,
                         [&] { return repairDeadTransitions(model, cells.deadTransitions, phase); });
  }
  // Runs with or without "-O", and last, so that it checks the transitions the passes above have
  // left.
  if (!options.noPrioCheck)
    guardPhase("checkPriorityCycles", phase, [&] { checkPriorityCycles(model.transitions, phase); });
  return model;
}

// The late passes over the final entry and the property entry.
std::vector<ComposeEntry> latePasses(AssembledModel model, const ConvertedProgram& program,
                                     PipelineContext& ctx, CompilationCells& cells) {
  const Options& options = *ctx.options;
  const PhaseContext& phase = ctx.phase;
  Arena& arena = *ctx.arena;
  std::vector<ComposeEntry> late;
  // The pointer is kept non-const so that the loop below can move the model out of the node; its
  // address also tells the final entry from the property entry.
  NormDecl* finalModel = arena.make<NormDecl>(NormDecl{std::move(model.model)});
  late.push_back(ComposeEntry{finalModel, std::move(model.declarations), kFinalKey});
  // The entry is copied, so replacing its declarations below leaves the program's own entry as it
  // was.
  if (options.properties)
    for (const ComposeEntry& e : program.entries)
      if (e.sectionKey == kPropertiesKey) late.push_back(e);
  TemporaryNaming& naming = cells.naming.temporaries;
  for (ComposeEntry& e : late) {
    for (NormDeclRef& d : e.declarations)
      d = guardPhase("normStructures", phase,
                     [&] { return normStructures(arena, d, phase, naming, options.optimize != 0); });
    // The final model is made here and read by nothing else: the passes
    // take it over. The property entry's model is shared with the program.
    if (e.declaration == finalModel) {
      // From here the node holds a moved-from model, and e.declaration still points to it until
      // the assignment below replaces it.
      norm::ProcessDef m = optimiseModel(std::move(std::get<norm::ProcessDef>(finalModel->node)), ctx, cells);
      e.declaration = guardPhase("normStructures", phase, [&] {
        return normStructures(arena, std::move(m), phase, naming, options.optimize != 0);
      });
    } else {
      // optimiseModel takes its model by value, so passing *m copies it and the shared node stays
      // unchanged. A declaration that is not a process is only normalised.
      if (const auto* m = e.declaration->as<norm::ProcessDef>())
        e.declaration = arena.make<NormDecl>(NormDecl{optimiseModel(*m, ctx, cells)});
      e.declaration = guardPhase("normStructures", phase, [&] {
        return normStructures(arena, e.declaration, phase, naming, options.optimize != 0);
      });
    }
    normaliseValueProbes(ctx, cells);
  }
  return late;
}

void writeAbstractTts(const std::vector<ComposeEntry>& late, PipelineContext& ctx, CompilationCells& cells) {
  progress(ctx, "::Writing Abstract tts\n");
  guardPhase("emit tts", ctx.phase, [&] {
    NormPrintContext print{&ctx.phase.out(), ctx.options->detail, cells.digits.value, ctx.phase};
    printAbstractTts(*ctx.arena, late, cells.translation.valueProbes, cells.naming.structs, print);
    // Flushing inside the guard sends the text out before "::Done" is reported.
    ctx.phase.out().flush();
  });
  progress(ctx, "::Done\n");
}

}  // namespace

void compileProgram(const DeclList& checked, PipelineContext& ctx, CompilationCells& cells) {
  const PhaseContext& phase = ctx.phase;
  ConversionContext cx(phase, *ctx.arena, *ctx.options, cells.digits);
  ConvertedProgram program = toTTS(checked, ctx, cells, cx);
  // flattenProperties needs the entries that composeSections has just rewritten in place, hence
  // this order.
  guardPhase("compose", phase, [&] {
    composeSections(program, ctx, cells);
    flattenProperties(program, ctx, cells);
  });
  AssembledModel model = guardPhase("postcompose", phase, [&] { return postcompose(program, ctx, cells, cx); });
  std::vector<ComposeEntry> late = latePasses(std::move(model), program, ctx, cells);
  if (ctx.options->mode == OutputMode::AbstractTts) {
    writeAbstractTts(late, ctx, cells);
  } else {
    writeTtsDirectory(late, ctx, cells);
  }
  // The callback may end the process at once without running destructors, so it comes last, after
  // the output is written. It can be empty, as the driver leaves it in sanitizer builds.
  if (ctx.exitWritten) ctx.exitWritten(0);
}

}  // namespace velc
