/*
 * Runs writeCFiles on small hand-built models and compares the C text, the header text and the
 * tags stream. A test builds a process with model() and trans(), adds variables, constants or
 * probes, and calls write(), which wraps the process in one composed entry and fills the streams c
 * and h. The main choice under test is between a minimal file for a model without data and the
 * full file with its state record, storage and transition functions; needsHeader tells which one
 * applies. Streams and tables belong to the fixture, so successive writes in one test add up
 * unless they are cleared.
 */
#include "backend/c/c_file_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../../compile/late_pass_nodes.h"

namespace velc {
namespace {

class CFileWriterTest : public ::testing::Test, protected LatePassNodes {
 protected:
  StructTable structs;
  std::vector<ValueProbeEntry> probes;
  Options options;
  std::ostringstream c, h, tags;

  // The clock is a fixed function, which keeps the creation stamp the same on every run so that it
  // can be compared as text.
  CWriterSettings settings() {
    return CWriterSettings{"m.h", "2.5.0", [] { return std::string("Sat Dec 19 15:30:46 2026"); }, &tags};
  }

  // The interval from 0 to infinity puts no time constraint on the transition, so tests differ
  // only in the name and the action.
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

  // Options and probes are read from the fixture at each call, so a test sets them before calling
  // this.
  void write(const norm::ProcessDef& p, NormDeclList declarations = {}) {
    CWriterCells cells{&arena, &structs, &probes};
    std::vector<ComposeEntry> late{
        ComposeEntry{arena.make<NormDecl>(NormDecl{p}), std::move(declarations), kFinalKey}};
    writeCFiles(c, h, late, cells, settings(), options, phase);
  }
};

// Text that opens the minimal file. Version and date occur twice, in the first comment and in
// source_info, and both come from settings(). It ends without a newline, so the text that follows
// must begin with one.
const char* const kPreamble =
    "/* Created Sat Dec 19 15:30:46 2026 by velc version 2.5.0 */\n"
    "#include <stdlib.h>\n#include <math.h>\n#include <string.h>\n#include <stdio.h>\n#include <stddef.h>\n"
    "\n/* tts API version */\nint ttsapiversion () {return 2;}\n"
    "\n/* provider */\nchar *source_info[3] = {\"velc\",\"2.5.0\",\"Sat Dec 19 15:30:46 2026\"};\n"
    "char **sourceinfo () {return source_info;}";

TEST_F(CFileWriterTest, AModelWithoutDataGetsTheMinimalFileAndNoHeader) {
  // A tag in an action does not count as data: without guards, constants or variables the model
  // still gets the minimal file.
  norm::ProcessDef p = model({trans("t0", to("s")), trans("t1", seq(s(norm::Tag{"x"}), to("s")))});
  EXPECT_FALSE(needsHeader(p));
  write(p);
  // The minimal file reports no transitions although this model has two, and both print functions
  // return 2, the length of the text {}.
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

TEST_F(CFileWriterTest, GuardsConstantsOrVariablesNeedTheFullFile) {
  EXPECT_FALSE(needsHeader(model({})));
  // A guard is enough by itself, even when it reads no variable and only compares the result of a
  // call.
  EXPECT_TRUE(needsHeader(model({trans("t0", seq(on(gt(call("f", {}), num(0))), to("s")))})));
  norm::ProcessDef consts = model({});
  consts.consts = {VarEntry{num(1), normInt(), "k"}};
  EXPECT_TRUE(needsHeader(consts));
  norm::ProcessDef vars = model({});
  vars.vars = {VarEntry{num(1), normInt(), "x"}};
  EXPECT_TRUE(needsHeader(vars));
}

// The text of base.c from `from` up to the next blank line.
std::string section(const std::string& text, const std::string& from) {
  std::size_t a = text.find(from);
  // A missing start gives an empty string, so the caller's comparison fails with a readable
  // difference instead of substr throwing.
  if (a == std::string::npos) return "";
  std::size_t b = text.find("\n\n", a);
  return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

TEST_F(CFileWriterTest, ConstantsWithoutStateVariablesGetAnEmptyStateRecord) {
  norm::ProcessDef p = model({trans("t0", seq(on(gt(var("k"), num(0))), to("s")))});
  p.consts = {VarEntry{num(2), normInt(), "k"}};
  write(p);
  std::string text = c.str();
  EXPECT_EQ(section(text, "/* read-only temporary variables */"), "/* read-only temporary variables */\nint k;");
  // The record must exist even when it has no fields: initial() declares start with this type and
  // passes its size to init_storage. A struct without members is a GNU C extension.
  EXPECT_EQ(section(text, "struct value {"), "struct value {\n};");
  // The order inside initial() matters: storage is opened and set up before store(&start) can file
  // the first state. The constant is assigned to a file-level variable and takes no room in the
  // record.
  EXPECT_EQ(section(text, "key initial() {"),
            "key initial() {\n  struct value start;\n  /* read-only temporaries: */\n  k=2;\n"
            "  /* state variables: */\n  /* storage initializations: */\n  open_storage();\n"
            "  values_storage = init_storage(sizeof(struct value), compare_value, pack_with_size_value, "
            "unpack_with_size_value, size_value);\n  return store(&start);\n  error: return 0;\n}");
  // the constant is read bare in the guard
  EXPECT_NE(text.find("\n  if (!((k > 0))) return 0;"), std::string::npos) << text;
  EXPECT_EQ(h.str(), "\n/* velmor headers */\n#include \"velmor.h\"\n\n");
}

TEST_F(CFileWriterTest, TableNamesStopAtAColonAndCommentsShowThePort) {
  norm::ProcessDef p = model({});
  p.vars = {VarEntry{num(0), normInt(), "x"}};
  // The colon separates what each place shows: the table gets t1, while the comment above the
  // function gets the whole name followed by the port, t1:x:p.
  Trans t = trans("t1:x", seq(assign(var("x"), num(1)), to("s")));
  t.label.port = "p";
  // The first transition only acts and the second only guards, so act_0 and pre_1 are generated
  // while pre_0 and act_1 are not. The number is the position in this list, shared by both kinds
  // of function.
  p.transitions = {t, trans("t2", seq(on(gt(var("x"), num(0))), to("s")))};
  write(p);
  std::string text = c.str();
  EXPECT_EQ(section(text, "char *transtable["), "char *transtable[2] = {\"t1\",\"t2\"};");
  EXPECT_EQ(section(text, "char **transitions"), "char **transitions (int *sz) {\n*sz =2;\nreturn transtable;\n}");
  EXPECT_NE(text.find("key act_0 (key s) {\n  /* t1:x:p */"), std::string::npos) << text;
  EXPECT_NE(text.find("bool pre_1 (key s) {\n  /* t2 */"), std::string::npos) << text;
  EXPECT_EQ(text.find("pre_0"), std::string::npos);
  EXPECT_EQ(text.find("act_1"), std::string::npos);
}

TEST_F(CFileWriterTest, ObserverNamesWithAPathAreBraced) {
  norm::ProcessDef p = model({});
  // The type is left unnamed here; the writer gives it the name r0 and puts the definition of the
  // structure in the header.
  NormTypeRef pair = record({{"f", interval(0, 3)}, {"g", normBool()}});
  p.vars = {VarEntry{num(0), normInt(), "x"},
            VarEntry{e(norm::RecordLit{{{"f", num(1)}, {"g", normTrue()}}, pair}), pair, "r"}};
  write(p);
  std::string text = c.str();
  // A name that holds a path is wrapped in braces and a plain one is not. The record contributes
  // one entry per field, which makes three with x, and index i means the same observer in obsnames
  // and in ovalues.
  EXPECT_EQ(section(text, "char *obsnames["), "char *obsnames[3] = {\"x\",\"{r.f}\",\"{r.g}\"};");
  EXPECT_EQ(section(text, "int *obs_values"),
            "int *obs_values (key s) {\nstruct value *v = lookup(s);\novalues[0]=(int)(v->x);\n"
            "ovalues[1]=(int)(v->r.f);\novalues[2]=(int)(v->r.g);\nreturn ovalues;\n}");
  EXPECT_TRUE(text.ends_with("return ovalues;\n}\n\n"));
  EXPECT_NE(h.str().find("struct r0 {"), std::string::npos) << h.str();
}

TEST_F(CFileWriterTest, AnExternWhoseNameClashesInCIsRefused) {
  norm::ProcessDef p = model({});
  p.vars = {VarEntry{num(0), normInt(), "x"}};
  // The generated file defines its own lookup. A variable of that name would become lookup_, but
  // an extern refers to a function under its given name, so the run stops instead.
  NormDeclRef ext = arena.make<NormDecl>(NormDecl{norm::ExternDef{"lookup", {normInt()}, normInt()}});
  EXPECT_THROW(write(p, {ext}), Bye);
  EXPECT_EQ(err.str(), "cannot compile: lookup\n");
  // The clash is found before anything reaches the header.
  EXPECT_EQ(h.str(), "");
}

TEST_F(CFileWriterTest, ValueProbesAreInitialisedOnTheInitialStateWhenPropertiesAreOn) {
  norm::ProcessDef p = model({});
  p.vars = {VarEntry{num(0), normInt(), "x"}, VarEntry{normFalse(), normBool(), "seen"}};
  ValueProbeEntry probe;
  *probe.statement = assign(var("seen", normBool()), gt(var("x"), num(1)));
  // The default entry holds no statement and must add no text, so a single probe line is expected.
  probes = {probe, ValueProbeEntry{}};
  write(p);
  // Probes run after the plain initial values, because this one reads start.x and overwrites
  // start.seen, and before the storage part, so the first stored state already holds their
  // results.
  EXPECT_NE(c.str().find("  start.seen=0;\n  /* initializing value probes */\n  start.seen=(start.x > 1); \n"
                         "  /* storage initializations: */"),
            std::string::npos)
      << c.str();
  options.properties = 0;
  // Without this the text of the first run would still be in the stream and the search below would
  // find its probes.
  c.str("");
  write(p);
  EXPECT_EQ(c.str().find("value probes"), std::string::npos);
}

TEST_F(CFileWriterTest, AModelWithoutTransitionsHasAnEmptyTable) {
  norm::ProcessDef p = model({});
  // One variable is enough to get the full file; without it the minimal one would be written,
  // which has no transtable.
  p.vars = {VarEntry{num(0), normInt(), "x"}};
  write(p);
  EXPECT_EQ(section(c.str(), "char *transtable["), "char *transtable[0] = {};");
  EXPECT_NE(c.str().find("*sz =0;"), std::string::npos);
}

}  // namespace
}  // namespace velc
