#include "driver/pipeline.h"

#include <string_view>

#include "check/check_declarations.h"
#include "check/init_analysis.h"
#include "driver/compilation.h"
#include "driver/observer_step.h"
#include "print/source_printer.h"

namespace velc {

namespace {

void progress(const PipelineContext& ctx, std::string_view line) {
  if (ctx.options->verbose) ctx.phase.err() << line;
}

// "-e" prints the observers of timed properties in place of the property
// declarations; "-F" and "-Fd" print the declarations as checked.
void printSource(const DeclList& parsed, const DeclList& checked, PipelineContext& ctx,
                 CompilationCells& compilation) {
  const Options& options = *ctx.options;
  if (options.expand) {
    printDeclarations(expandObservers(checked, ctx.phase, compilation.observers, options, *ctx.arena), ctx.phase,
                      options);
    return;
  }
  printDeclarations(options.flat ? checked : parsed, ctx.phase, options);
}

}  // namespace

int runPipeline(const DeclList& decls, PipelineContext& ctx) {
  Options& options = *ctx.options;
  // The checks' state lives for the run: later phases read its tables.
  CheckState checks(options, ctx.phase, *ctx.arena);
  ctx.checks = &checks;
  CompilationCells compilation;
  DeclList checked = decls;
  if (options.check) {
    ctx.step = "typecheck";
    // Writes its own progress lines and stops the run after errors.
    checked = checkDeclarations(decls, checks);
  }
  if (options.strip) options.properties = 0;
  if (options.check) {
    ctx.step = "initcheck";
    checkInitialization(checked, options, ctx.phase);  // with its own progress lines
  }
  switch (options.mode) {
    case OutputMode::CheckOnly:
      return 0;
    case OutputMode::SourceOutput:
      ctx.step = "print";
      printSource(decls, checked, ctx, compilation);
      return 0;
    case OutputMode::AbstractTts:
    case OutputMode::TtsDirectory:
      progress(ctx, "::Compilation\n");
      ctx.step = "compile";
      compileProgram(checked, ctx, compilation);
      return 0;
  }
  return 0;
}

}  // namespace velc
