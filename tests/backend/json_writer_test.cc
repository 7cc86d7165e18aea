/*
 * Checks the JSON text written for a description of processes, components, types and transitions.
 * Most tests build the description by hand over cells owned by the fixture, write it to a string
 * and either compare the exact text or parse it back. Descriptions point into those cells, so
 * ranges, digits and transition lists may be filled in until the moment of writing. Failure cases
 * must throw before any output appears, and the last test takes its description from a parsed and
 * checked program.
 */
#include "backend/json_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "check/check_declarations.h"
#include "compile/convert/json_data_step.h"
#include "syntax/parse_program.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/exp.h"

namespace velc {
namespace {

using json = nlohmann::json;

SourceRange range(std::int32_t l1, std::int32_t c1, std::int32_t l2, std::int32_t c2) {
  return SourceRange{SourcePos{l1, c1}, SourcePos{l2, c2}};
}

// The two overloads wrap a process or a component in the same node type, so either can stand as
// the root, a list element or a component body.
JsonNode instance(ProcessNode p) { return JsonNode{Instance{std::move(p)}}; }
JsonNode instance(ComponentNode c) { return JsonNode{Instance{std::move(c)}}; }

// Descriptions built by hand, with the run-wide cells they refer to.
class JsonWriterTest : public ::testing::Test {
 protected:
  // Declaration order matters from here on: phase takes the address of streams, and checks is
  // constructed from options, phase and arena, so these have to exist first.
  Options options;
  std::ostringstream err;
  std::ostringstream out;
  StreamCells streams{&err, &out};
  PhaseContext phase{&streams};
  Arena arena;
  CheckState checks{options, phase, arena};
  // Descriptions hold a pointer to this count, so a test may change it after building one. It
  // gives the power of ten by which interval bounds are scaled.
  std::int32_t digits = 0;
  TransitionRanges ranges;
  // Newest first, while the JSON lists them oldest first.
  GTransitionList gTransitions;
  // Runs parallel to gTransitions: the entry at an index holds the lower names of the transition
  // at that index, so both lists need the same length.
  GLowerList gLowers;

  Exp* n(std::int32_t v) { return makeIntExp(arena, v); }

  // The transitions are a reference by process name into ranges, looked up when writing. A test
  // can therefore add the ranges after making the node, but must add an entry for the name, even
  // an empty one, or writing fails.
  ProcessNode process(std::string name, std::int32_t inst) {
    ProcessNode p;
    p.inst = inst;
    p.name = name;
    p.flatName = name + "_" + std::to_string(inst);
    p.loc = range(0, 0, 2, 0);
    p.transitions = TransitionsRef{inst, name, &ranges};
    return p;
  }

  // The result points at digits, gTransitions and gLowers of the fixture and holds no copy of
  // them, so later changes show in the output.
  JsonDescription description(JsonNode arch) {
    JsonDescription d;
    d.archVar = std::move(arch);
    d.author = "Created Sat Dec 19 16:14:15 2026 by VELC version 2.5.0";
    d.digits = &digits;
    d.gtransitions = GTransitionRefs{&gTransitions, &gLowers};
    return d;
  }

  // The text, which must also be valid JSON.
  std::string write(const JsonDescription& d, json* parsed = nullptr) {
    // Clears earlier text so that one test can write several times.
    out.str("");
    writeJsonDescription(out, d, checks);
    const std::string text = out.str();
    // With exceptions off, bad text gives a discarded value instead of a throw, and the
    // expectation below can print the offending text.
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    EXPECT_FALSE(j.is_discarded()) << text;
    if (parsed) *parsed = j;
    return text;
  }

  void expectFailure(const JsonDescription& d) {
    out.str("");
    EXPECT_THROW(writeJsonDescription(out, d, checks), JsonDescriptionFailure);
    EXPECT_EQ(out.str(), "");  // nothing written before the failure is known
  }
};

TEST_F(JsonWriterTest, SmallDescriptionExactText) {
  // Two digits scale the bounds by 100: 0.25 is written as 25, 1.5 as 150 and 2 as 200.
  digits = 2;
  ProcessNode p = process("Ping_it", 1);
  p.vars.push_back(JsonVarEntry{"x", "Ping__it_1_vx", range(1, 4, 1, 5),
                                makeIntervalTy(arena, n(0), n(3))});
  p.states.push_back(JsonStateEntry{"s", "Ping__it_1_ss", range(0, 22, 0, 23)});
  // The process name has an underscore, which is doubled in the transition names: Ping_it with
  // instance 1 gives Ping__it_1_t0. The flatname stays Ping_it_1 because process() supplies it
  // ready made. The second transition has no ranges and must still appear, with an empty locations
  // list.
  ranges.push_back(ProcessRanges{"Ping_it", {{0, {range(2, 0, 2, 4), range(3, 2, 3, 9)}}, {1, {}}}});
  JsonDescription d = description(instance(std::move(p)));
  // A group of names sharing one type is written as separate members, so a and b each get an empty
  // list and c gets a list holding nat.
  d.deftyp.push_back(TypeDefEntry{
      "msg", range(0, 5, 0, 8),
      makeUnionTy(arena, {NameGroup{{"a", "b"}, noTy()}, NameGroup{{"c"}, natTy()}})});
  d.deftyp.push_back(TypeDefEntry{
      "r", range(1, 5, 1, 6),
      makeRecordTy(arena, {NameGroup{{"f", "g"}, makeQueueTy(arena, n(2), boolTy())},
                           NameGroup{{"h"}, makeArrayTy(arena, n(4), makeNamedTy(arena, "msg"))}})});
  // Newest first: u was met after t.
  gTransitions.push_back(GTransition{{{Open{0.25}}, {Infinite{}}}, {"v", "w"}, "u"});
  // Added last, so it is the older one and is written first, at position 0.
  gTransitions.push_back(GTransition{{{Closed{1.5}}, {Closed{2}}}, {"t"}, "t"});
  // This entry belongs to u, the first of gTransitions. Its lower name t becomes position 0, the
  // place of t in the written order.
  gLowers.push_back({"t"});
  gLowers.push_back({});
  d.flags = {"-t", "-j"};
  // The exact comparison fixes the spacing too, which is uneven: low is followed directly by its
  // colon, while line has a space before it.
  EXPECT_EQ(write(d),
            "{\"arch_var\" : {\"name\" : \"Ping_it\", \"flatname\" : \"Ping_it_1\", "
            "\"loc\" : {\"from\" : {\"line\" : 0, \"char\" : 0}, \"to\" : {\"line\" : 2, \"char\" : 0}}, "
            "\"inst\" : 1, "
            "\"vars\" : [{\"sourcename\" : \"x\", \"flatname\" : \"Ping__it_1_vx\", "
            "\"loc\" : {\"from\" : {\"line\" : 1, \"char\" : 4}, \"to\" : {\"line\" : 1, \"char\" : 5}}, "
            "\"vartype\" : {\"interval\" : {\"low\": 0,\"high\": 3}}}], "
            "\"states\" : [{\"sourcename\" : \"s\", \"flatname\" : \"Ping__it_1_ss\", "
            "\"loc\" : {\"from\" : {\"line\" : 0, \"char\" : 22}, \"to\" : {\"line\" : 0, \"char\" : 23}}}], "
            "\"transitions\" : [{\"name\" : \"Ping__it_1_t0\", \"locations\" : ["
            "{\"from\" : {\"line\" : 2, \"char\" : 0}, \"to\" : {\"line\" : 2, \"char\" : 4}}, "
            "{\"from\" : {\"line\" : 3, \"char\" : 2}, \"to\" : {\"line\" : 3, \"char\" : 9}}]}, "
            "{\"name\" : \"Ping__it_1_t1\", \"locations\" : []}]}, "
            "\"deftyp\" : ["
            "{\"name\" : \"msg\", \"loc\" : {\"from\" : {\"line\" : 0, \"char\" : 5}, \"to\" : {\"line\" : 0, \"char\" : 8}}, "
            "\"tdef\" : {\"union\" : {\"a\" : [], \"b\" : [], \"c\" : [\"nat\"]}}}, "
            "{\"name\" : \"r\", \"loc\" : {\"from\" : {\"line\" : 1, \"char\" : 5}, \"to\" : {\"line\" : 1, \"char\" : 6}}, "
            "\"tdef\" : {\"record\" : {"
            "\"f\" : {\"queue\" : {\"len\" : 2, \"elemtype\" : \"bool\"}}, "
            "\"g\" : {\"queue\" : {\"len\" : 2, \"elemtype\" : \"bool\"}}, "
            "\"h\" : {\"array\" : {\"len\" : 4, \"elemtype\" : \"msg\"}}}}}], "
            "\"gtransitions\" : ["
            "{\"name\" : \"t\", \"transitions\" : [\"t\"],\"interval\" : "
            "{\"left\" : {\"closed\" : 150},\"right\" : {\"closed\" : 200}},\"lower\" : []}, "
            "{\"name\" : \"u\", \"transitions\" : [\"v\", \"w\"],\"interval\" : "
            "{\"left\" : {\"open\" : 25},\"right\" : \"infinite\"},\"lower\" : [0]}], "
            "\"author\" : \"Created Sat Dec 19 16:14:15 2026 by VELC version 2.5.0\", "
            "\"version\" : \"1\", \"digits\" : 2, \"flags\" : [\"-t\", \"-j\"]}");
  EXPECT_EQ(err.str(), "");
}

TEST_F(JsonWriterTest, EmptyListsAndNegativeNumbers) {
  ProcessNode p = process("P", 1);
  // An end position of -1, -1 must pass through unchanged, as must the negative interval bound
  // below.
  p.loc = range(2, 0, -1, -1);
  p.vars.push_back(JsonVarEntry{"y", "P_1_vy", range(0, 0, 0, 1),
                                makeIntervalTy(arena, n(-2), n(2))});
  // An entry without transitions gives an empty array, unlike a process with no entry at all,
  // which is a failure.
  ranges.push_back(ProcessRanges{"P", {}});
  json j;
  const std::string text = write(description(instance(std::move(p))), &j);
  EXPECT_EQ(j["deftyp"], json::array());
  EXPECT_EQ(j["gtransitions"], json::array());
  EXPECT_EQ(j["flags"], json::array());
  EXPECT_EQ(j["digits"], 0);
  EXPECT_EQ(j["arch_var"]["loc"]["to"], (json{{"line", -1}, {"char", -1}}));
  EXPECT_EQ(j["arch_var"]["vars"][0]["vartype"]["interval"], (json{{"low", -2}, {"high", 2}}));
  EXPECT_EQ(j["arch_var"]["transitions"], json::array());
  // The whole description is a single line, with no newline at its end either.
  EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST_F(JsonWriterTest, ComponentsAndListsNest) {
  // One entry serves all three instances of P below; the instance number enters only when the
  // transition names are written.
  ranges.push_back(ProcessRanges{"P", {{0, {range(1, 0, 1, 3)}}}});
  ComponentNode c;
  c.inst = 1;
  c.name = "C";
  c.flatName = "C_1";
  c.vars.push_back(JsonVarEntry{"z", "C_1_vz", range(0, 0, 0, 1), boolTy()});
  // A body holding a list is written as a JSON array, whereas the body of D below is a single node
  // and is written as an object.
  c.body = std::make_shared<JsonNode>(
      JsonNode{NodeList{{instance(process("P", 1)), instance(process("P", 2))}}});
  ComponentNode other;
  other.inst = 1;
  other.name = "D";
  other.flatName = "D_1";
  other.body = std::make_shared<JsonNode>(instance(process("P", 3)));
  json j;
  write(description(JsonNode{NodeList{{instance(std::move(c)), instance(std::move(other))}}}), &j);
  const json& mains = j["arch_var"];
  ASSERT_EQ(mains.size(), 2u);
  EXPECT_EQ(mains[0]["vars"][0]["vartype"], "bool");
  const json& body = mains[0]["body"];
  ASSERT_EQ(body.size(), 2u);
  // Every instance lists the transitions recorded for its process, named by its number.
  EXPECT_EQ(body[0]["transitions"][0]["name"], "P_1_t0");
  EXPECT_EQ(body[1]["transitions"][0]["name"], "P_2_t0");
  EXPECT_EQ(body[1]["transitions"][0]["locations"], body[0]["transitions"][0]["locations"]);
  EXPECT_EQ(mains[1]["body"]["flatname"], "P_3");
  // Guards against a process being written with the body member that belongs to components.
  EXPECT_FALSE(mains[1]["body"].contains("body"));
}

TEST_F(JsonWriterTest, LowerNamesBecomePositionsInTheirOrder) {
  ranges.push_back(ProcessRanges{"P", {}});
  // Met in the order a, b, c, d; both lists newest first.
  for (const char* name : {"d", "c", "b", "a"})
    gTransitions.push_back(GTransition{{{Closed{0}}, {Infinite{}}}, {name}, name});
  // Matched by index with d, c, b, a: d has lowers c and a, and b has lower a. In written order a
  // is 0 and c is 2, so d gets 2, 0, keeping the order of its names and not sorting them.
  gLowers = {{"c", "a"}, {}, {"a"}, {}};
  json j;
  write(description(instance(process("P", 1))), &j);
  const json& records = j["gtransitions"];
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0]["name"], "a");
  // Braces around one number build a JSON array here, so the comparison is with a list holding 0,
  // not with the bare number.
  EXPECT_EQ(records[1]["lower"], (json{0}));
  EXPECT_EQ(records[3]["name"], "d");
  EXPECT_EQ(records[3]["lower"], (json{2, 0}));
}

TEST_F(JsonWriterTest, UnresolvableDataFailsBeforeWriting) {
  // P has its ranges in place, so the later failures come from the fault each block introduces and
  // not from a missing entry.
  ranges.push_back(ProcessRanges{"P", {}});
  {
    JsonDescription d = description(instance(process("Q", 1)));  // no ranges for Q
    expectFailure(d);
  }
  {
    // Three faults in turn: a transition without a matching entry in gLowers, a lower name that no
    // transition has, and a bound of 3e9, which with zero digits is scaled by 1 and exceeds the
    // 32-bit signed maximum of 2147483647.
    gTransitions = {GTransition{{{Closed{0}}, {Infinite{}}}, {"t"}, "t"}};
    gLowers = {};
    expectFailure(description(instance(process("P", 1))));
    gLowers = {{"nowhere"}};
    expectFailure(description(instance(process("P", 1))));
    gTransitions = {GTransition{{{Closed{0}}, {Closed{3e9}}}, {"t"}, "t"}};
    gLowers = {{}};
    expectFailure(description(instance(process("P", 1))));
    // Both lists are emptied so that the blocks below fail for their own reason.
    gTransitions.clear();
    gLowers.clear();
  }
  {
    // A size that names no constant of the environment.
    JsonDescription d = description(instance(process("P", 1)));
    d.deftyp.push_back(
        TypeDefEntry{"q", range(0, 5, 0, 6), makeQueueTy(arena, makeIdentExp(arena, "N"), intTy())});
    expectFailure(d);
    // Replaces the queue with a type that has no JSON form in a definition, so the same
    // description fails for a second reason.
    d.deftyp.back().type = anyTy();
    expectFailure(d);
  }
  {
    JsonDescription d = description(instance(process("P", 1)));
    // The digit count is reached through a pointer, and a null one must be reported as a failure
    // too.
    d.digits = nullptr;
    expectFailure(d);
  }
}

// The description the data step gathers from a checked program, with its
// sizes evaluated in the program's environment.
TEST(JsonWriterProgram, SizesOfACheckedProgram) {
  Options options;
  std::ostringstream err;
  std::ostringstream out;
  StreamCells streams{&err, &out};
  PhaseContext phase{&streams};
  Arena arena;
  // The same check state is filled by checkDeclarations and later given to the writer, which needs
  // the value of N from it to evaluate sizes.
  CheckState checks(options, phase, arena);
  std::istringstream in(
      "const N : nat is 3\n"
      "type buf is queue N + 1 of 0..N\n"
      "process P is states s var b : buf from s loop\n"
      "component C is par P || P end\n"
      "C\n");
  ReducerContext ctx{&options, phase, &arena, {}};
  DeclList decls;
  // The parser and checker report through err, so its text is attached to the assertion if either
  // throws.
  ASSERT_NO_THROW(decls = checkDeclarations(parseProgram(in, ctx), checks)) << err.str();
  JsonStepCells cells;
  std::int32_t digits = 0;
  // Of the three arguments only -j is expected among the flags; the input and output names are
  // dropped.
  JsonDescription d = buildJsonDescription(decls, cells, digits, {"-j", "in.vlm", "out.tts"},
                                           CreationStamp{"Sat Dec 19 16:14:15 2026", "2.5.0"}, phase)
                          .value();
  // What the conversion and the priority step leave in the cells later.
  digits = 1;
  cells.transitionRanges.insert(cells.transitionRanges.begin(),
                                ProcessRanges{"P", {{0, {range(2, 37, 2, 43)}}}});
  cells.gTransitions.push_back(GTransition{{{Closed{0.5}}, {Open{1}}}, {"P_1_t0"}, "P_1_t0"});
  // An empty entry keeps this list as long as gTransitions, as the writer requires.
  cells.gLowers.push_back({});

  writeJsonDescription(out, d, checks);
  json j = json::parse(out.str(), nullptr, /*allow_exceptions=*/false);
  ASSERT_FALSE(j.is_discarded()) << out.str();
  // With N equal to 3, the length N + 1 becomes 4 and the interval 0..N becomes 0 to 3.
  const json bufType = {{"queue", {{"len", 4}, {"elemtype", {{"interval", {{"low", 0}, {"high", 3}}}}}}}};
  ASSERT_EQ(j["deftyp"].size(), 1u);
  EXPECT_EQ(j["deftyp"][0]["name"], "buf");
  EXPECT_EQ(j["deftyp"][0]["tdef"], bufType);
  const json& body = j["arch_var"]["body"];
  ASSERT_EQ(body.size(), 2u);
  // The variable is declared with the name buf, yet its type is written out in full, equal to the
  // definition itself.
  EXPECT_EQ(body[1]["vars"][0]["vartype"], bufType);
  EXPECT_EQ(body[1]["transitions"][0]["name"], "P_2_t0");
  EXPECT_EQ(j["gtransitions"][0]["interval"],
            (json{{"left", {{"closed", 5}}}, {"right", {{"open", 10}}}}));
  EXPECT_EQ(j["digits"], 1);
  EXPECT_EQ(j["flags"], (json{"-j"}));
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace velc
