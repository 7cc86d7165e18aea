/*
 * Checks the C file writer on small process models built by hand. The fixture collects the C text,
 * the header and the tags in string streams, and fixes the date and version so that whole outputs
 * can be compared. One test writes a model without data and compares the complete text; the other
 * asks needsHeader alone which models call for the full file.
 */
#include "backend/c_file_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../compile/late_pass_nodes.h"

namespace velc {
namespace {

class CFileWriterTest : public ::testing::Test, protected LatePassNodes {
 protected:
  StructTable structs;
  std::vector<ValueProbeEntry> probes;
  Options options;
  std::ostringstream c, h, tags;

  CWriterSettings settings() {
    // The creation time comes from a callback, so a constant string replaces the clock and the
    // expected text can hold it literally.
    return CWriterSettings{"m.h", "2.5.0", [] { return std::string("Sat Dec 19 15:30:46 2026"); }, &tags};
  }

  // Each transition starts from state s and has the interval from 0, closed, to infinity.
  Trans trans(const std::string& name, NormStmRef action) {
    return Trans{{}, TimeInterval{{Closed{0}}, {Infinite{}}}, action, {"s"}, {{"_s1"}, "", {name}}};
  }

  norm::ProcessDef model(std::vector<Trans> transitions) {
    norm::ProcessDef p;
    p.name = "M";
    p.states = {"s"};
    p.init = to("s");
    p.transitions = std::move(transitions);
    return p;
  }

  // Wraps the process as a single entry under kFinalKey, the stage handed to the writer. The
  // streams are not cleared, so a second call in one test would append to the first output.
  void write(const norm::ProcessDef& p, NormDeclList declarations = {}) {
    CWriterCells cells{&arena, &structs, &probes};
    std::vector<ComposeEntry> late{
        ComposeEntry{arena.make<NormDecl>(NormDecl{p}), std::move(declarations), kFinalKey}};
    writeCFiles(c, h, late, cells, settings(), options, phase);
  }
};

// Date and version occur twice, in the heading and in source_info, and must match the values given
// by settings().
const char* const kPreamble =
    "/* Created Sat Dec 19 15:30:46 2026 by velc version 2.5.0 */\n"
    "#include <stdlib.h>\n#include <math.h>\n#include <string.h>\n#include <stdio.h>\n#include <stddef.h>\n"
    "\n/* tts API version */\nint ttsapiversion () {return 2;}\n"
    "\n/* provider */\nchar *source_info[3] = {\"velc\",\"2.5.0\",\"Sat Dec 19 15:30:46 2026\"};\n"
    "char **sourceinfo () {return source_info;}";

TEST_F(CFileWriterTest, AModelWithoutDataGetsTheMinimalFileAndNoHeader) {
  // The second transition carries a tag besides its move to s, which still does not count as data:
  // the minimal file is expected and the tags stream stays empty.
  norm::ProcessDef p = model({trans("t0", to("s")), trans("t1", seq(s(norm::Tag{"x"}), to("s")))});
  EXPECT_FALSE(needsHeader(p));
  write(p);
  EXPECT_EQ(c.str(), std::string(kPreamble) +
                         "\n/* minimal functions */\n"
                         "typedef int bool;\n"
                         "typedef long key;\n"
                         "char buff[3];\n"
                         "int sprint_state (int sz, char *buff, key s) {strcpy(buff,\"{}\\0\"); return 2;}\n"
                         "int sprint_json_state (int sz, char *buff, key s) {strcpy(buff,\"{}\\0\"); return 2;}\n"
                         "key initial() {return 0;}\n"
                         "char **transitions (int *sz) {*sz =0; return 0;}\n"
                         "char **obs_names (int *count) {*count = 0; return 0;}\n"
                         "int *obs_values (key s) {return 0;}\n"
                         "bool independant (int t1, int t2) {return 1;}\n"
                         "int final(int debug) {return 0;}\n");
  EXPECT_EQ(h.str(), "");
  EXPECT_EQ(tags.str(), "");
}

// Starts from an empty model that needs no header, then adds one cause at a time: a guard on a
// transition, a constant, a variable. Each must be enough by itself.
TEST_F(CFileWriterTest, GuardsConstantsOrVariablesNeedTheFullFile) {
  EXPECT_FALSE(needsHeader(model({})));
  EXPECT_TRUE(needsHeader(model({trans("t0", seq(on(gt(call("f", {}), num(0))), to("s")))})));
  norm::ProcessDef consts = model({});
  consts.consts = {VarEntry{num(1), normInt(), "k"}};
  EXPECT_TRUE(needsHeader(consts));
  norm::ProcessDef vars = model({});
  vars.vars = {VarEntry{num(1), normInt(), "x"}};
  EXPECT_TRUE(needsHeader(vars));
}

}  // namespace
}  // namespace velc
