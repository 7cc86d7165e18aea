#include "driver/driver.h"

#include <iostream>
#include <string>
#include <vector>

#include "driver/big_stack.h"
#include "driver/command_line.h"
#include "driver/fd_stream.h"
#include "driver/pipeline.h"
#include "driver/run_files.h"
#include "driver/unhandled.h"
#include "syntax/parse_program.h"

namespace velc {

namespace {

// A failure to write out what the run produced must not look like success.
int reportUnflushed() { return reportUnhandled("unhandled exception: write error\n"); }

int endRun(StreamCells& streams, int status) {
  streams.err->flush();
  streams.out->flush();
  if (!*streams.err || !*streams.out) return reportUnflushed();
  return status;
}

// Parses the input held in memory (streams.in) and runs the phases; runs
// on the big stack. A failure other than the stop signal that no phase
// guard reported is reported here, naming the step it came from.
int parseAndRun(Options& options, StreamCells& streams, RunState& state, Arena& arena,
                const std::vector<std::string>& arguments) {
  PipelineContext ctx{&options, &streams, PhaseContext{&streams}, &state, &arena};
  ctx.arguments = &arguments;
  try {
    ReducerContext reducer{&options, ctx.phase, &arena, {}};
    DeclList decls = parseProgram(*streams.in, reducer);
    return runPipeline(decls, ctx);
  } catch (const Bye&) {
    return 1;
  } catch (...) {
    return reportUnhandled(unhandledReport(ctx.step, std::current_exception()));
  }
}

}  // namespace

int runDriver(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  Options options;
  StreamCells streams{&std::cerr, &std::cout, &std::cin};
  RunFiles files;
  RunState state;
  Arena arena;
  int status = 1;
  try {
    if (readCommandLine(words, options, std::cout) == CommandLineEnd::HelpShown) {
      return std::cout ? 0 : reportUnflushed();
    }
    openRunFiles(options, streams, files, state, std::cout);
    readInput(files, state, std::cout);
    MemoryInStream input(state.sourceText);
    streams.in = &input;
    status = runWithStack(stackSizeFor(state.sourceText.size()),
                          [&] { return parseAndRun(options, streams, state, arena, words); });
  } catch (const Bye&) {
    status = 1;
  } catch (...) {
    status = reportUnhandled(unhandledReport("driver", std::current_exception()));
  }
  return endRun(streams, status);
}

}  // namespace velc
