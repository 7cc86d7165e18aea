/*
 * Runs the JSON data step on small source texts and pins what the description holds: flat instance
 * names, source ranges, flags, and pointers to the run's own cells. A JsonRun parses the text into
 * its declaration list, which build and gather then read, so load has to come first. Failures are
 * told apart by the exception, the error text and whether any transition location was recorded.
 */
#include "compile/convert/json_data_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_test_util.h"

namespace velc {
namespace {

using namespace json_test;

TEST(JsonDataStep, OneMainIsItsInstance) {
  JsonRun run;
  run.digits = 2;
  run.load("type t_a is bool\nprocess P is states s from s loop\nP\n");
  const JsonDescription d = run.build({"-t", "-j", "in.vlm", "out.tts"});
  EXPECT_EQ(asProcess(d.archVar).flatName, "P_1");
  EXPECT_EQ(d.author, "Created Sat Dec 19 16:14:15 2026 by VELC version 2.5.0");
  EXPECT_EQ(d.version, "1");
  EXPECT_EQ(d.flags, (std::vector<std::string>{"-t", "-j"}));
  // The cells themselves, which later phases fill.
  EXPECT_EQ(d.digits, &run.digits);
  EXPECT_EQ(d.gtransitions.transitions, &run.cells.gTransitions);
  EXPECT_EQ(d.gtransitions.lowers, &run.cells.gLowers);
  ASSERT_EQ(d.deftyp.size(), 1u);
  EXPECT_EQ(d.deftyp[0].name, "t_a");
  // Lines and columns count from zero and the end column lies past the name: "type " takes columns
  // 0 to 4, so t_a runs from 5 to 8.
  EXPECT_EQ(d.deftyp[0].loc, range(0, 5, 0, 8));
  EXPECT_TRUE(d.deftyp[0].type->is<BoolTy>());
  EXPECT_EQ(run.err.str(), "");
}

TEST(JsonDataStep, TwoMainsContinueTheNumbering) {
  JsonRun run;
  run.load(
      "process P is states s from s loop\n"
      "component A is par P end\n"
      "A\n"
      "component B is par P || P end\n"
      "B\n");
  const JsonDescription d = run.build();
  const auto& mains = asList(d.archVar);
  ASSERT_EQ(mains.size(), 2u);
  EXPECT_EQ(asComponent(mains[0]).flatName, "A_1");
  const ComponentNode& b = asComponent(mains[1]);
  EXPECT_EQ(b.flatName, "B_1");
  const auto& ps = asList(*b.body);
  ASSERT_EQ(ps.size(), 2u);
  // P_1 went to the instance inside A_1. One counter serves both mains, as restarting it would
  // give two instances the same flat name.
  EXPECT_EQ(asProcess(ps[0]).flatName, "P_2");
  EXPECT_EQ(asProcess(ps[1]).flatName, "P_3");
  // Three instances of P exist by now, yet its single loop has one entry.
  EXPECT_EQ(run.cells.transitionLocations.size(), 1u);
}

TEST(JsonDataStep, DeclarationsEndWhereTheNextBegins) {
  JsonRun run;
  // Unchecked, the main may come first; the process is then the last.
  run.load("component C is par P end\nC\nprocess P is states s from s loop\n", /*check=*/false);
  const std::vector<DeclElement> elements = declElements(run.decls);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0].end, (Location{0, 1}));  // the name C of the main
  EXPECT_EQ(elements[1].end, (Location{0, 2}));
  // Nothing follows the last declaration, so its end is the pair of -1, which reaches the range of
  // the process node below.
  EXPECT_EQ(elements[2].end, (Location{-1, -1}));
  const JsonDescription d = run.build();
  const ComponentNode& c = asComponent(d.archVar);
  EXPECT_EQ(c.loc, range(0, 0, 1, 0));
  EXPECT_EQ(asProcess(asList(*c.body).at(0)).loc, range(2, 0, -1, -1));
}

TEST(JsonDataStep, MissingMainStops) {
  for (const char* src : {"process P is states s from s loop\n", ""}) {
    JsonRun run;
    // The empty source is not parsed at all, so build meets an empty declaration list.
    if (*src) run.load(src, /*check=*/false);
    EXPECT_THROW(run.build(), Bye) << src;
    EXPECT_EQ(run.err.str(), "Error: missing main, cannot emit json description\n");
    EXPECT_TRUE(run.cells.transitionLocations.empty());
  }
}

TEST(JsonDataStep, MainNamingNothingFails) {
  JsonRun run;
  run.load("process P is states s from s loop\nQ\n", /*check=*/false);
  EXPECT_THROW(run.build(), FlattenFailure);
  EXPECT_EQ(run.err.str(), "");
}

// The compilation entry refuses such a main in its turn; the step leaves
// it to that check, whichever main of the program it is.
TEST(JsonDataStep, MainWithPortsOrParametersGivesNoDescription) {
  const char* const sources[] = {
      "process P (&w : int) is states s from s to s\nP\n",
      "process P (w : int) is states s from s to s\nP\n",
      "process P [a : sync] is states s from s a; to s\nP\n",
      "process Q is states s from s loop\nQ\n"
      "process P (&w : int) is states s from s to s\n"
      "component C (&w : int) is par P (&w) end\nC\n",
  };
  for (const char* src : sources) {
    JsonRun run;
    run.load(src);
    // Calling build here would throw, since it takes value() of an empty optional.
    EXPECT_FALSE(run.gather().has_value()) << src;
    EXPECT_EQ(run.err.str(), "") << src;
    // In the last source the first main, Q, could be flattened; nothing may be recorded for it
    // either.
    EXPECT_TRUE(run.cells.transitionLocations.empty()) << src;
  }
}

TEST(JsonDataStep, FlagsAreTheArgumentsStartingWithDash) {
  using Args = std::vector<std::string>;
  // Only the first character counts: a lone "-" is a flag, while "" and "x-y" are not.
  const std::pair<Args, Args> cases[] = {
      {{"-t", "-j", "in.vlm", "out.tts"}, {"-t", "-j"}},
      {{"-o", "-", "", "-v", "x-y"}, {"-o", "-", "-v"}},
      {{}, {}},
  };
  for (const auto& [args, want] : cases) EXPECT_EQ(commandLineFlags(args), want);
}

}  // namespace
}  // namespace velc
