/*
 * Calls the declaration routines directly on hand-built declarations and checks the diagnostics
 * they print and the bindings they leave in the local or global scope. The calls in one test share
 * the fixture's scopes, so their order matters: names declared by earlier calls cause the later
 * errors. The StmReturns test stands apart and applies stmReturns to parsed function bodies.
 */
#include "check/declaration_routines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "check_test_util.h"
#include "print/exp_printer.h"

namespace velc {
namespace {

// CheckSetup is a base rather than a member so that state exists before cx, which is built from
// it. local must likewise stay declared before cx.
class DeclarationRoutines : public ::testing::Test, protected CheckSetup {
 protected:
  Env local;
  ExpContext cx{state, &local};
  Location at{0, 2};

  // The diagnostics of running f, which may abandon.
  template <class F>
  std::string run(F f) {
    // Clearing the stream first makes each call return only its own messages. Bindings made before
    // f abandons are kept.
    err.str("");
    try {
      f();
    } catch (const TypeAbandon&) {
    }
    return err.str();
  }
  ParamName byValue(const char* n) { return ByValueName{Ident{n, {}}}; }
  ParamName byRef(const char* n) { return ByRefName{Ident{n, {}}}; }
  const VarBinding* localVar(const char* n) { return lookupAs<VarBinding>(local, envKey(ns::value, n)); }
};

TEST_F(DeclarationRoutines, DeclareVarsRightsAndNames) {
  // Access rights make sense only for a variable passed by reference, so x is refused and not
  // bound.
  EXPECT_EQ(run([&] { declareVars(intTy(), byValue("x"), {ParamAttr::Read}, 0, cx, at); }),
            "Error: parameters list line 3: read and/or write attribute to a variable not "
            "passed by reference (x)\n");
  EXPECT_EQ(localVar("x"), nullptr);

  EXPECT_EQ(run([&] { declareVars(intTy(), byRef("r"), {}, 0, cx, at); }), "");
  ASSERT_NE(localVar("r"), nullptr);
  // A reference declared without rights gets both; explicit rights are kept as given, and a
  // variable passed by value has no sharing at all.
  EXPECT_EQ(localVar("r")->sharing, (std::vector<ParamAttr>{ParamAttr::Read, ParamAttr::Write}));
  EXPECT_EQ(run([&] { declareVars(intTy(), byRef("w"), {ParamAttr::Write}, 0, cx, at); }), "");
  EXPECT_EQ(localVar("w")->sharing, (std::vector<ParamAttr>{ParamAttr::Write}));
  EXPECT_EQ(run([&] { declareVars(natTy(), byValue("v"), {}, 1, cx, at); }), "");
  EXPECT_FALSE(localVar("v")->sharing.has_value());
  EXPECT_EQ(localVar("v")->attribute, 1u);

  EXPECT_EQ(run([&] { declareVars(intTy(), byValue("v"), {}, 1, cx, at); }),
            "Error: parameters list line 3: variable v declared twice\n");
  // k is bound in the global scope, yet it blocks a local variable of the same name.
  insertEnv(state.global, envKey(ns::value, "k"), ConstBinding{intTy(), makeIntExp(arena, 1)});
  EXPECT_EQ(run([&] { declareVars(intTy(), byValue("k"), {}, 1, cx, at); }),
            "Error: variable declaration line 3: variable k hides a constant or constructor\n");
  // "x" sorts after "w", so it would be the greatest name had it been counted.
  EXPECT_EQ(state.greatestVarName, "w");  // x was refused before it counted
}

TEST_F(DeclarationRoutines, DeclarePortsSkipsOnlyTheFaultyName) {
  insertEnv(state.global, envKey(ns::type, "t"), TypeBinding{boolTy()});
  // The repeated a costs only its own second entry: b is still bound, and the channel's type name
  // t is replaced by bool, to which it is bound.
  PortDecl item{PortChannel{{makeNamedTy(arena, "t")}, {PortMode::In}},
                {Ident{"a", {}}, Ident{"a", {}}, Ident{"b", {}}}};
  PortDecl checked;
  EXPECT_EQ(run([&] { checked = declarePorts(item, cx, at); }),
            "Error: declaration line 3: port a declared twice\n");
  ASSERT_EQ(checked.channel.profile.size(), 1u);
  EXPECT_EQ(checked.channel.profile[0], boolTy());
  EXPECT_NE(lookupAs<PortBinding>(local, envKey(ns::port, "b")), nullptr);

  // A fault in the channel, unlike one in a name, drops the whole item, so c is not bound.
  PortDecl bad{PortChannel{{makeNamedTy(arena, "nothing")}, {}}, {Ident{"c", {}}}};
  EXPECT_EQ(run([&] { declarePorts(bad, cx, at); }),
            "Error: declaration line 3: unbound channel identifier nothing\n");
  EXPECT_EQ(lookupEnv(local, envKey(ns::port, "c")), nullptr);
}

TEST_F(DeclarationRoutines, DeclareProcessCollectsTheHeader) {
  std::vector<PortDecl> ports{PortDecl{PortChannel{{}, {}}, {Ident{"p", {}}, Ident{"q", {}}}}};
  std::vector<ParamDecl> params{ParamDecl{intTy(), {}, {byValue("n")}}};
  // declareProcess looks up the header's names, so they must be declared first; z below was not
  // and is reported as unbound.
  declarePorts(ports[0], cx, at);
  declareVars(intTy(), byValue("n"), {}, 0, cx, at);
  EXPECT_EQ(run([&] { declareProcess(ports, params, Ident{"P", {}}, cx, at); }), "");
  const auto* b = lookupAs<ProcessBinding>(state.global, envKey(ns::process, "P"));
  ASSERT_NE(b, nullptr);
  // The binding has one entry per port name, not per declaration: one item with p and q gives two.
  EXPECT_EQ(b->ports.size(), 2u);
  EXPECT_EQ(b->params.size(), 1u);
  EXPECT_EQ(run([&] { declareProcess(ports, params, Ident{"P", {}}, cx, at); }),
            "Error: declaration line 3: process P declared twice\n");
  std::vector<PortDecl> missing{PortDecl{PortChannel{{}, {}}, {Ident{"z", {}}}}};
  // The two spaces surround an empty context.
  EXPECT_EQ(run([&] { declareProcess(missing, {}, Ident{"Q", {}}, cx, at); }),
            "Error:  line 3: unbound port z\n");
}

TEST_F(DeclarationRoutines, ConstructorsOfLocalTypesGoToTheLocalScope) {
  // With A taken by a local variable, the union that declares it as a constructor is refused.
  declareVars(intTy(), byValue("A"), {}, 1, cx, at);
  const TypeExp* u = makeUnionTy(arena, {NameGroup{{"A", "B"}, noTy()}});
  EXPECT_EQ(run([&] { checkType(u, cx, local, at); }),
            "Error: declaration line 3: constructor A hides a local variable\n");
  const TypeExp* v = makeUnionTy(arena, {NameGroup{{"C"}, intTy()}});
  // The third argument chooses the scope that receives the constructors. C must appear there and
  // not among the global names.
  EXPECT_EQ(run([&] { checkType(v, cx, local, at); }), "");
  const auto* c = lookupAs<ConstructorBinding>(local, envKey(ns::value, "C"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->argument, intTy());
  EXPECT_EQ(lookupEnv(state.global, envKey(ns::value, "C")), nullptr);
}

struct ReturnCase {
  const char* body;
  bool returns;
};

TEST(StmReturns, EveryPathMustReturn) {
  // An if needs an else, and each of its branches must return; one elsif that only assigns spoils
  // the result. Statements after a return do not matter, and a while counts as returning when its
  // body does.
  const ReturnCase cases[] = {
      {"return 0", true},
      {"begin x := 1; return x end", true},
      {"begin return x; x := 1 end", true},
      {"begin x := 1 end", false},
      {"begin if x > 0 then return 1 end end", false},
      {"begin if x > 0 then return 1 else return 2 end end", true},
      {"begin if x > 0 then return 1 elsif x < 0 then x := 1 else return 2 end end", false},
      {"begin if x > 0 then return 1 elsif x < 0 then return 3 else return 2 end end", true},
      {"begin case x of 0 -> return 1 | any -> return 2 end end", true},
      {"begin case x of 0 -> return 1 | any -> null end end", false},
      {"begin while x > 0 do return 1 end end", true},
      {"begin null end", false},
  };
  for (const ReturnCase& c : cases) {
    CheckRun run;
    // The bodies are only parsed, not checked, so stmReturns sees the tree as the parser built it.
    ASSERT_TRUE(run.parse(std::string("function f (x : int) : int is ") + c.body))
        << c.body << "\n" << run.errors();
    const auto& f = std::get<FunctionDecl>(run.parsed.at(0)->node);
    EXPECT_EQ(stmReturns(f.body), c.returns) << c.body;
  }
}

}  // namespace
}  // namespace velc
