#include "driver/pipeline.h"

#include <string_view>
#include <variant>

#include "check/check_declarations.h"
#include "print/source_printer.h"

namespace velc {

namespace {

void progress(const PipelineContext& ctx, std::string_view line) {
  if (ctx.options->verbose) ctx.phase.err() << line;
}

[[noreturn]] void notSupportedYet(const PipelineContext& ctx, std::string_view feature) {
  ctx.phase.err() << "feature not supported yet (" << feature << "), sorry\n";
  ctx.phase.stop();
}

// Hook: the initialisation and reachability warnings.
void checkInitialization(const DeclList&, PipelineContext&) {}

bool hasProperty(const DeclList& decls) {
  for (const Decl* d : decls) {
    if (d && std::holds_alternative<PropertyDecl>(d->node)) return true;
  }
  return false;
}

// "-e" prints the observers of timed properties in place of the property
// declarations; "-F" and "-Fd" print the declarations as checked.
void printSource(const DeclList& parsed, const DeclList& checked, PipelineContext& ctx) {
  const Options& options = *ctx.options;
  if (options.expand && hasProperty(checked)) notSupportedYet(ctx, "observers");
  const DeclList& decls = options.expand || options.flat ? checked : parsed;
  printDeclarations(decls, ctx.phase.out(), options);
}

// Hook: the compilation phases and the writers of the abstract printout or
// of the tts directory, each under guardPhase.
void compile(const DeclList&, PipelineContext& ctx) { notSupportedYet(ctx, "compilation"); }

}  // namespace

int runPipeline(const DeclList& decls, PipelineContext& ctx) {
  Options& options = *ctx.options;
  // The checks' state lives for the run: later phases read its tables.
  CheckState checks(options, ctx.phase, *ctx.arena);
  ctx.checks = &checks;
  DeclList checked = decls;
  if (options.check) {
    ctx.step = "typecheck";
    // Writes its own progress lines and stops the run after errors.
    checked = checkDeclarations(decls, checks);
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
