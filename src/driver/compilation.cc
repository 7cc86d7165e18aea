#include "driver/compilation.h"

#include <ctime>
#include <string>

#include "compile/compilation_entry.h"
#include "compile/conversion_context.h"
#include "driver/observer_step.h"
#include "driver/phase_guard.h"
#include "driver/version.h"

namespace velc {

namespace {

// The local time as the creation stamps of generated files write it.
std::string creationDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::size_t n = std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
  return std::string(text, n);
}

[[noreturn]] void notSupportedYet(const PhaseContext& phase, std::string_view feature) {
  phase.err() << "feature not supported yet (" << feature << "), sorry\n";
  phase.stop();
}

}  // namespace

void compileProgram(const DeclList& checked, PipelineContext& ctx, CompilationCells& cells) {
  const Options& options = *ctx.options;
  const PhaseContext& phase = ctx.phase;
  const std::vector<std::string> noArguments;
  const std::vector<std::string>& arguments = ctx.arguments ? *ctx.arguments : noArguments;
  ConvertedProgram program = guardPhase("toTTS", phase, [&] {
    if (options.json) {
      std::string date = creationDate();
      cells.description = guardPhase("toJson", phase, [&] {
        return buildJsonDescription(checked, cells.json, cells.digits.value, arguments,
                                    CreationStamp{date, versionNumber}, phase);
      });
    }
    DeclList expanded = expandObservers(checked, phase);
    ConversionContext cx(phase, *ctx.arena, options, cells.digits);
    if (options.json) {
      cx.locations = &cells.json.transitionLocations;
      cx.ranges = &cells.json.transitionRanges;
    }
    return convertProgram(expanded, cx);
  });
  (void)program;
  // Instantiation, composition and the writers come next.
  notSupportedYet(phase, "compilation");
}

}  // namespace velc
