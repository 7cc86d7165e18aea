#include "driver/pipeline.h"

#include <string_view>

namespace velc {

namespace {

void progress(const PipelineContext& ctx, std::string_view line) {
  if (ctx.options->verbose) ctx.phase.err() << line;
}

[[noreturn]] void notSupportedYet(const PipelineContext& ctx, std::string_view feature) {
  ctx.phase.err() << "feature not supported yet (" << feature << "), sorry\n";
  ctx.phase.stop();
}

// Hook: the type checks and static checks of every declaration in source
// order, counting errors in state->errorCount; gives the declarations as
// checked.
DeclList checkDeclarations(const DeclList& decls, PipelineContext&) { return decls; }

// Hook: the initialisation and reachability warnings.
void checkInitialization(const DeclList&, PipelineContext&) {}

// Hook: Velmor source of the declarations on the output stream ("-f",
// "-F", "-e").
void printSource(const DeclList&, const DeclList&, PipelineContext& ctx) {
  notSupportedYet(ctx, "source output");
}

// Hook: the compilation phases and the writers of the abstract printout or
// of the tts directory, each under guardPhase.
void compile(const DeclList&, PipelineContext& ctx) { notSupportedYet(ctx, "compilation"); }

}  // namespace

int runPipeline(const DeclList& decls, PipelineContext& ctx) {
  Options& options = *ctx.options;
  DeclList checked = decls;
  if (options.check) {
    progress(ctx, "::Typechecking\n");
    ctx.step = "typecheck";
    checked = checkDeclarations(decls, ctx);
    progress(ctx, "::Done\n");
    if (ctx.state->errorCount > 0) ctx.phase.stop();
  }
  if (options.strip) options.properties = 0;
  if (options.check) {
    progress(ctx, "::Checking initialization of variables\n");
    ctx.step = "initcheck";
    checkInitialization(checked, ctx);
    progress(ctx, "::Done\n");
  }
  switch (options.mode) {
    case OutputMode::CheckOnly:
      return 0;
    case OutputMode::SourceOutput:
      ctx.step = "print";
      printSource(decls, checked, ctx);
      return 0;
    case OutputMode::AbstractTts:
    case OutputMode::TtsDirectory:
      progress(ctx, "::Compilation\n");
      ctx.step = "compile";
      compile(checked, ctx);
      return 0;
  }
  return 0;
}

}  // namespace velc
