/*
 * Checks how generated C functions deal with run-time failure. One test derives the set of
 * functions that can fail from their bodies and calls. The other prints whole functions and looks
 * at the same kind of set in the context, which the printer consults for calls and also extends.
 * In the printed text, a function that can fail ends in an error label that returns a zero value
 * of its result type.
 */
#include "backend/c/c_exp_text_failures.h"

#include <gtest/gtest.h>

#include "backend/c/c_stm_text_function.h"
#include "c_text_nodes.h"

namespace velc {
namespace {

class CFailuresTest : public ::testing::Test, protected CTextNodes {
 protected:
  NormDeclRef function(const std::string& name, NormStmRef body, NormTypeRef result = normInt(),
                       std::vector<FunParamEntry> params = {}, std::vector<VarEntry> locals = {}) {
    return arena.make<NormDecl>(NormDecl{norm::FunctionDef{name, std::move(params), result, std::move(locals), body}});
  }
  NormStmRef ret(NormExpRef v) { return s(norm::Return{v}); }
  CNameSet failing(const NormDeclList& decls) { return failingFunctions(decls, &table, phase); }
};

TEST_F(CFailuresTest, FailuresSpreadAlongCallsWhateverTheOrder) {
  // No single pass over the list finds them all: going forward, caller is met before late is known
  // to fail, and going backward, viaCallerOfCaller is met before caller. The assertion's operator
  // 9 + 16 * 2 = 41 packs the kind 9 with the number 2.
  NormDeclList decls = {
      function("caller", ret(call("late", {}))),            // calls a function written after it
      function("late", ret(bin(4, var("a"), num(1)))),      // int arithmetic is checked
      function("pure", ret(bin(8, var("a"), num(1)))),
      function("self", ret(call("self", {var("a")}))),      // recursion alone cannot fail
      function("selfFailing", s(norm::If{var("b", normBool()), ret(call("selfFailing", {})), s(norm::MatchError{3})})),
      function("viaExtern", ret(e(norm::ExternCall{"ext", {}, {}, normInt()}))),
      function("viaCallerOfCaller", ret(call("caller", {}))),
      function("viaQueue", assign(var("q", queue(2, normInt())), un(6, var("q", queue(2, normInt())), queue(2, normInt())))),
      function("viaAssert", ret(un(9 + 16 * 2, var("b", normBool()), normBool()))),
      function("unusedArithmetic", seq(assign(var("a"), var("a")), ret(num(0)))),
  };
  EXPECT_EQ(failing(decls), (CNameSet{"caller", "late", "selfFailing", "viaExtern", "viaCallerOfCaller", "viaQueue", "viaAssert"}));
}

TEST_F(CFailuresTest, FunctionsThatFailReturnAValue) {
  // The numbers in r0 and e1 follow the order of these two calls, and the expected texts depend on
  // it.
  NormTypeRef r0 = named(record({{"a", normBool()}}));
  NormTypeRef e1 = named(t(norm::Enum{{"A", "B"}}));
  // Parameters and locals must print bare, as n or x, in spite of this prefix, and the prefix must
  // be back in place at the end.
  ctx.statePrefix = "new.";
  // With f listed beforehand, its recursive call prints inside CALLFUN.
  ctx.failingFunctions = {"f"};
  struct Case {
    NormDeclRef decl;
    const char* text;
  };
  const Case cases[] = {
      {function("f", ret(call("f", {bin(3, var("n"), num(1))})), normInt(), {{normInt(), "n"}}),
       "\n\n/* Velmor function f */\nint vlm_f (int n) {"
       "\n    return CALLFUN(int , vlm_f(SUBI(n,1,-2147483648,2147483647)));"
       "\n   error: return 0;\n}"},
      {function("g", seq(assign(var("x"), var("n")), ret(var("x"))), normBool(), {{normInt(), "n"}, {normBool(), "m"}},
                {{num(0), normInt(), "x"}, {normFalse(), normBool(), "default"}}),
       "\n\n/* Velmor function g */\nbool vlm_g (int n, bool m) {\n    int x; bool default_; "
       "\n    x=n; \n    return x;\n}"},
      {function("h", s(norm::MatchError{9}), r0), "\n\n/* Velmor function h */\nstruct r0 vlm_h () {"
       "\n    MATCHERROR(9);\n   error: return (struct r0){0};\n}"},
      {function("k", s(norm::MatchError{9}), e1), "\n\n/* Velmor function k */\nenum e1 vlm_k () {"
       "\n    MATCHERROR(9);\n   error: return 0;\n}"},
  };
  for (const Case& k : cases) {
    out.clear();
    printVelmorFunction(ctx, *k.decl->as<norm::FunctionDef>());
    EXPECT_EQ(out.str(), k.text);
  }
  EXPECT_EQ(ctx.statePrefix, "new.");
  // Printing added h and k because their bodies hold a MATCHERROR; g cannot fail, so it has no
  // error label and stays out.
  EXPECT_EQ(ctx.failingFunctions, (CNameSet{"f", "h", "k"}));
}

}  // namespace
}  // namespace velc
