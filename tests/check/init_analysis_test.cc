// The parts of the initialisation analysis that the end-to-end cases cannot
// reach through the checks: the merge rule on its own, and the shapes that
// only an unchecked tree has (a component init that jumps, a return).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "check/init_analysis.h"
#include "syntax/parse_program.h"
#include "syntax/tree/transition.h"

namespace velc {
namespace {

void markVariable(Exp* e) {
  if (auto* id = e ? e->as<IdentExp>() : nullptr) id->info.assign(intTy(), VarIdent{});
}

void resolveInitialValues(const DeclList& decls) {
  for (const Decl* d : decls) {
    if (const auto* p = d->as<ProcessDecl>())
      for (const VarDecl& v : p->vars) markVariable(v.init);
    if (const auto* c = d->as<ComponentDecl>())
      for (const VarDecl& v : c->vars) markVariable(v.init);
  }
}

struct InitRun {
  Options options;
  std::ostringstream err;
  std::ostringstream out;
  StreamCells streams{&err, &out};
  Arena arena;
  bool stopped = false;

  // Parses without the checks, so identifiers stay unresolved and no
  // variable counts as read.
  // markVariables: initial values that are plain names are resolved as
  // variables, as the checks would.
  std::string analyse(const std::string& source, bool verbose = false,
                      bool markVariables = false) {
    std::istringstream in(source);
    ReducerContext ctx{&options, PhaseContext{&streams}, &arena, {}};
    try {
      DeclList decls = parseProgram(in, ctx);
      if (markVariables) resolveInitialValues(decls);
      options.verbose = verbose;
      checkInitialization(decls, options, PhaseContext{&streams});
    } catch (const Bye&) {
      stopped = true;
    }
    return err.str();
  }
};

NameSet names(std::initializer_list<const char*> list) {
  NameSet s;
  for (const char* n : list) s.insert(n);
  return s;
}

TEST(MergeNameSets, FirstArrivalReplacesAndLaterArrivalsIntersect) {
  std::set<std::string, std::less<>> work;
  std::set<std::string, std::less<>> analysed;
  StmResult entry{{"", names({"p"})}};

  // Two jumps to t before t is analysed: the later one replaces.
  mergeNameSets({{"t", names({"a", "b"})}}, work, entry, analysed);
  mergeNameSets({{"t", names({"c"})}, {"", names({"z"})}}, work, entry, analysed);
  EXPECT_EQ(entry.at("t"), names({"c"}));
  EXPECT_EQ(work, (std::set<std::string, std::less<>>{"t"}));
  EXPECT_EQ(entry.at(""), names({"p"}));  // falling through moves nowhere

  // Once t is analysed, a superset changes nothing and a set that drops
  // a member shrinks t and queues it again.
  work.clear();
  analysed.insert("t");
  entry["t"] = names({"a", "b"});
  mergeNameSets({{"t", names({"a", "b", "c"})}}, work, entry, analysed);
  EXPECT_TRUE(work.empty());
  EXPECT_EQ(entry.at("t"), names({"a", "b"}));
  mergeNameSets({{"t", names({"b", "c"})}}, work, entry, analysed);
  EXPECT_EQ(entry.at("t"), names({"b"}));
  EXPECT_EQ(work.count("t"), 1u);

  // An analysed state with an empty set never shrinks.
  work.clear();
  entry["t"] = {};
  mergeNameSets({{"t", names({"x"})}}, work, entry, analysed);
  EXPECT_TRUE(work.empty());
}

// The checks refuse an initial value that reads a write-only parameter, so
// only an unchecked tree shows the warning.
TEST(InitAnalysis, InitialValuesMayReadOnlyInitialisedParameters) {
  InitRun run;
  std::string err = run.analyse(
      "process P (&w, &v : write int, &r : read int, &rw : int, n : nat) is\n"
      "  states s\n"
      "  var a : int := w, b : int := r, c : int := rw, d : int := n,\n"
      "      e : int := v, f : int := a\n"
      "  from s to s\n"
      "component C (&w : write int) is\n"
      "  var a : int := w\n"
      "  par P (&a, &a, &a, &a, 1) end\n",
      false, true);
  EXPECT_EQ(err,
            "Warning: process 'P' line 1: a, v, w must be initialized before use\n"
            "Warning: component 'C' line 6: w must be initialized before use\n");
  EXPECT_FALSE(run.stopped);
}

TEST(InitAnalysis, ComponentInitThatOnlyJumpsIsAnInternalError) {
  InitRun run;
  std::string err = run.analyse(
      "process Q is states s from s to s\n"
      "component C is\n"
      "  init to s\n"
      "  par Q end\n");
  EXPECT_EQ(err,
            "Warning: component 'C' line 2: invalid init clause\n"
            "Internal error in initialization check: Option\n");
  EXPECT_TRUE(run.stopped);
}

TEST(InitAnalysis, ComponentInitThatMayJumpWarnsAndGoesOn) {
  InitRun run;
  std::string err = run.analyse(
      "process Q is states s from s to s\n"
      "component C is\n"
      "  var x : bool\n"
      "  init if x then to s end\n"
      "  par Q end\n",
      true);
  EXPECT_EQ(err,
            "::Checking initialization of variables\n"
            "Warning: component 'C' line 2: invalid init clause\n"
            "::Done\n");
  EXPECT_FALSE(run.stopped);
}

TEST(InitAnalysis, InstanceOfUnknownOrMismatchedDeclarationIsAnInternalError) {
  InitRun unknown;
  EXPECT_EQ(unknown.analyse("component C is par Q end\n"),
            "Internal error in initialization check: Option\n");
  EXPECT_TRUE(unknown.stopped);

  InitRun mismatched;
  EXPECT_EQ(mismatched.analyse("process Q (n : nat) is states s from s to s\n"
                               "component C is par Q end\n"),
            "Internal error in initialization check: UnequalLengths\n");
  EXPECT_TRUE(mismatched.stopped);
}

TEST(InitStatement, ReturnOutsideFunctionsIsAFailure) {
  Arena arena;
  Options options;
  std::ostringstream err;
  StreamCells streams{&err, &err};
  Stm ret{ReturnStm{Location{0, 0}, makeIntExp(arena, 1)}};
  EXPECT_THROW(checkInitStm(&ret, {}, PrintEnv{&streams, &options}), InitFailure);
}

TEST(ReadVars, LongOperatorChainsStayOffTheStack) {
  Arena arena;
  auto var = [&](const char* n) {
    Exp* e = makeIdentExp(arena, n);
    e->as<IdentExp>()->info.assign(intTy(), VarIdent{});
    return e;
  };
  Exp* chain = var("a");
  for (int i = 0; i < 200000; ++i) chain = makeBinopExp(arena, Binop::Add, chain, var("b"));
  chain = makeBinopExp(arena, Binop::Add, chain, makeIdentExp(arena, "k"));  // unresolved
  EXPECT_EQ(readVars(chain), names({"a", "b"}));
}

}  // namespace
}  // namespace velc
