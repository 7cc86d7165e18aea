#include "driver/pipeline.h"

#include <string_view>
#include <variant>
#include <vector>

#include "check/check_declarations.h"
#include "check/init_analysis.h"
#include "print/source_printer.h"
#include "syntax/tree/property.h"

namespace velc {

namespace {

void progress(const PipelineContext& ctx, std::string_view line) {
  if (ctx.options->verbose) ctx.phase.err() << line;
}

[[noreturn]] void notSupportedYet(const PipelineContext& ctx, std::string_view feature) {
  ctx.phase.err() << "feature not supported yet (" << feature << "), sorry\n";
  ctx.phase.stop();
}

// Whether a formula holds a timing ("within", "for", "lasting"), which only
// the observers of timed properties can express.
bool isTimed(const Property* root) {
  std::vector<const Property*> work{root};
  while (!work.empty()) {
    const Property* p = work.back();
    work.pop_back();
    if (!p) continue;
    bool timed = std::visit(
        [&work](const auto& n) {
          if constexpr (requires { n.duration.has_value(); }) {
            if (n.duration) return true;
          } else if constexpr (requires { n.duration; }) {
            return true;
          }
          if constexpr (requires { n.interval.has_value(); }) {
            if (n.interval) return true;
          }
          if constexpr (requires { n.inner; }) work.push_back(n.inner);
          if constexpr (requires { n.formula; }) work.push_back(n.formula);
          if constexpr (requires { n.operand; }) work.push_back(n.operand);
          if constexpr (requires { n.left; }) {
            work.push_back(n.left);
            work.push_back(n.right);
          }
          return false;
        },
        p->node);
    if (timed) return true;
  }
  return false;
}

// Hook: the observer step, which replaces each timed property by its
// observer declarations; until it exists, an untimed property is its own
// result and a timed one cannot be expanded.
void requireNoObservers(const DeclList& decls, PipelineContext& ctx) {
  for (const Decl* d : decls) {
    const auto* property = d ? std::get_if<PropertyDecl>(&d->node) : nullptr;
    if (property && isTimed(property->formula)) notSupportedYet(ctx, "observers");
  }
}

// "-e" prints the observers of timed properties in place of the property
// declarations; "-F" and "-Fd" print the declarations as checked.
void printSource(const DeclList& parsed, const DeclList& checked, PipelineContext& ctx) {
  const Options& options = *ctx.options;
  if (options.expand) requireNoObservers(checked, ctx);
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
    ctx.step = "initcheck";
    checkInitialization(checked, options, ctx.phase);  // with its own progress lines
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
