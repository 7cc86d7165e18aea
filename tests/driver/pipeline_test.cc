/*
 * Tests the outer layers of the driver: the pipeline on an empty input, the guard around a phase,
 * and the stack a run is given. The guard passes a Bye on unreported and turns a foreign exception
 * into a report and a Bye.
 */
#include "driver/pipeline.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "driver/big_stack.h"
#include "driver/phase_guard.h"

#include <pthread.h>

namespace velc {
namespace {

struct PipelineRun {
  Options options;
  std::ostringstream err, out;
  StreamCells streams{&err, &out};
  RunState state;
  Arena arena;
  PipelineContext ctx{&options, &streams, PhaseContext{&streams}, &state, &arena};
};

TEST(Pipeline, StripSwitchesPropertiesOffAfterTheChecks) {
  PipelineRun run;
  run.options.strip = 1;
  EXPECT_EQ(runPipeline({}, run.ctx), 0);
  EXPECT_EQ(run.options.properties, 0);
}

TEST(PhaseGuard, ReportsForeignFailuresAndPassesTheStop) {
  std::ostringstream err, out;
  StreamCells streams{&err, &out};
  PhaseContext phase{&streams};
  EXPECT_EQ(guardPhase("compose", phase, [] { return 7; }), 7);
  EXPECT_THROW(guardPhase("compose", phase, []() -> int { throw std::runtime_error("x"); }), Bye);
  EXPECT_EQ(err.str(), "unexpected failure (compose), please report it\n");
  err.str("");
  EXPECT_THROW(guardPhase("compose", phase, [] { throw Bye{}; }), Bye);
  EXPECT_EQ(err.str(), "");
}

TEST(BigStack, SizedToTheInput) {
  // The cases fit 1 KiB of stack per unit of input, held between 64 MiB and 4 GiB: 100 * 1024
  // gives 100 MiB, while 1000 would give less than 1 MiB and is raised to 64.
  constexpr std::size_t MiB = std::size_t{1} << 20;
  EXPECT_EQ(stackSizeFor(0), 64 * MiB);
  EXPECT_EQ(stackSizeFor(1000), 64 * MiB);
  EXPECT_EQ(stackSizeFor(100 * 1024), 100 * MiB);
  EXPECT_EQ(stackSizeFor(std::size_t{1} << 40), std::size_t{4} << 30);
}

TEST(BigStack, BodyRunsOnAStackOfThatSize) {
  const std::size_t wanted = std::size_t{96} << 20;
  // Stays 0 if the attributes cannot be read, which makes the last check fail.
  std::size_t got = 0;
  int status = runWithStack(wanted, [&] {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &got);
      pthread_attr_destroy(&attr);
    }
    return 3;
  });
  EXPECT_EQ(status, 3);
  EXPECT_GE(got, wanted);
}

}  // namespace
}  // namespace velc
