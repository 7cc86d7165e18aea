#include "driver/driver.h"

#include <cstdlib>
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

#if defined(__SANITIZE_ADDRESS__)
#define VELC_UNWIND_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELC_UNWIND_AT_EXIT 1
#endif
#endif

// Freeing a large model node by node takes a fifth of the run, and the
// system takes the memory back at once. Sanitizer builds unwind, so that
// leaks are still found.
#ifdef VELC_UNWIND_AT_EXIT
constexpr Arena::Teardown kRunArena = Arena::Teardown::RunDestructors;
#else
constexpr Arena::Teardown kRunArena = Arena::Teardown::LeaveToProcessExit;
#endif

std::function<void(int)> exitWithoutFreeing(StreamCells& streams) {
#ifdef VELC_UNWIND_AT_EXIT
  (void)streams;
  return {};
#else
  return [&streams](int status) {
    status = endRun(streams, status);
    std::cout.flush();
    std::_Exit(status);
  };
#endif
}

// Parses the input held in memory (streams.in) and runs the phases; runs
// on the big stack. A failure other than the stop signal that no phase
// guard reported is reported here, naming the step it came from.
int parseAndRun(Options& options, StreamCells& streams, RunState& state, Arena& arena,
                const std::vector<std::string>& arguments, std::function<void(int)> exitWritten) {
  PipelineContext ctx{&options, &streams, PhaseContext{&streams}, &state, &arena};
  ctx.arguments = &arguments;
  ctx.exitWritten = std::move(exitWritten);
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
  // Outside sanitizer builds the process ends when this returns.
  Arena arena(kRunArena);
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
                          [&] {
                            return parseAndRun(options, streams, state, arena, words,
                                               exitWithoutFreeing(streams));
                          });
  } catch (const Bye&) {
    status = 1;
  } catch (...) {
    status = reportUnhandled(unhandledReport("driver", std::current_exception()));
  }
  return endRun(streams, status);
}

}  // namespace velc
