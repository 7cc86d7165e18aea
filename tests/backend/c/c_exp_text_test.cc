/*
 * Pins the C text of expressions and of initial values, together with the flag that says whether
 * evaluating an expression can fail. The tests steer the printer through the shared context: the
 * state prefix, the local names, the failing functions and the constructor names decide how the
 * same node is written. Expressions come back as one string from exp, whereas initial values are
 * printed as assignment statements into the output buffer. Record, queue, array and union values
 * take that second path, since the expression printer stops the run on them.
 */
#include "backend/c/c_exp_text.h"

#include <gtest/gtest.h>

#include "c_text_nodes.h"

namespace velc {
namespace {

class CExpTextTest : public ::testing::Test, protected CTextNodes {};

// canFail is the expected flag beside the text, true where evaluation may end in a run-time
// failure.
struct ExpCase {
  NormExpRef exp;
  const char* text;
  bool canFail;
};

void expectTexts(CTextNodes& n, const std::vector<ExpCase>& cases) {
  for (const ExpCase& k : cases) {
    // Starts false for each case, so a flag raised by one expression cannot carry over into the
    // next.
    bool canFail = false;
    EXPECT_EQ(n.exp(k.exp, &canFail), k.text);
    EXPECT_EQ(canFail, k.canFail) << k.text;
  }
}

TEST_F(CExpTextTest, LeavesAndPaths) {
  NormTypeRef u = t(norm::Union{{{"K", normInt()}, {"L", nullptr}}});
  // As a local, t prints bare, while x is read from the state through v->.
  ctx.localNames.insert("t");
  NormExpRef x = var("x");
  // Names such as char, short and lookup gain a trailing underscore, in variables and fields
  // alike. The least int is written as -2147483647 - 1 because 2147483648 does not fit an int.
  expectTexts(*this, {
      {normTrue(), "1", false},
      {normFalse(), "0", false},
      {num(-5), "-5", false},
      {num(-2147483647 - 1), "-2147483648", false},
      {x, "v->x", false},
      {var("t"), "t", false},
      {var("char"), "v->char_", false},
      {var("lookup"), "v->lookup_", false},
      {e(norm::EnumConst{"A", t(norm::Enum{{"A", "B"}})}), "A", false},
      {field(x, "f"), "v->x.f", false},
      {field(x, "short"), "v->x.short_", false},
      {index(x, var("t")), "v->x.at[t]", false},
      {e(norm::Matches{"K", var("w", u)}), "(v->w.con == K)", false},
      {e(norm::Destr{"K", var("w", u)}), "v->w.arg.K", false},
      {e(norm::Cond{var("b", normBool()), num(1), num(2)}), "((v->b) ? (1) : (2))", false},
  });
  // The prefix replaces v-> as a whole, so it has to bring its own dot.
  ctx.statePrefix = "new.";
  EXPECT_EQ(exp(x), "new.x");
}

TEST_F(CExpTextTest, CheckedArithmeticAtEveryIntegerType) {
  NormExpRef a = var("a"), b = var("b");
  // The type passed to bin or un selects the macro: small gives the bounds 0,10, int gives its
  // full 32-bit range, and nat uses the macros ending in N, which take no bounds. Coercion to int
  // just prints its operand and cannot fail, unlike coercion to a narrower type.
  NormTypeRef small = interval(0, 10), signedRange = interval(-5, 5);
  expectTexts(*this, {
      {bin(4, a, b, small), "ADDI(v->a,v->b,0,10)", true},
      {bin(3, a, b, signedRange), "SUBI(v->a,v->b,-5,5)", true},
      {bin(1, a, b, small), "MULI(v->a,v->b,0,10)", true},
      {bin(0, a, b, small), "DIVI(v->a,v->b,0,10)", true},
      {bin(2, a, b, small), "MODI(v->a,v->b,0,10)", true},
      {bin(4, a, b, normNat()), "ADDN(v->a,v->b)", true},
      {bin(0, a, b, normNat()), "DIVN(v->a,v->b)", true},
      // int overflows, divides by zero and rounds like the bounded types
      {bin(4, a, b, normInt()), "ADDI(v->a,v->b,-2147483648,2147483647)", true},
      {bin(0, a, b, normInt()), "DIVI(v->a,v->b,-2147483648,2147483647)", true},
      {bin(2, a, b, normInt()), "MODI(v->a,v->b,-2147483648,2147483647)", true},
      {un(0, a, signedRange), "MINUSI(v->a,-5,5)", true},
      {un(0, a, normNat()), "MINUSN(v->a)", true},
      {un(0, a, normInt()), "MINUSI(v->a,-2147483648,2147483647)", true},
      {un(3, a, small), "COERCEI(v->a,0,10)", true},
      {un(3, a, normNat()), "COERCEN(v->a)", true},
      {un(3, a, normInt()), "(v->a)", false},
      {un(1, a), "v->a", false},
  });
}

TEST_F(CExpTextTest, LogicAndComparisons) {
  NormTypeRef r0 = named(record({{"x", interval(0, 3)}}));
  NormExpRef a = var("a"), b = var("b"), p = var("p", normBool()), q = var("q", normBool());
  // Negations cancel in pairs, so three leave one. Records are compared by compare_r0, whose zero
  // result means equal; hence one "!" for equality and two for inequality. The assertion's
  // operator 9 + 16 * 12 = 201 carries the 12 that appears in VLM_ASSERT.
  expectTexts(*this, {
      {nt(p), "(!v->p)", false},
      {nt(nt(p)), "v->p", false},
      {nt(nt(nt(p))), "(!v->p)", false},
      {un(9 + 16 * 12, p, normBool()), "((v->p) ? 1 : VLM_ASSERT(12))", true},
      {bin(6, a, b), "(v->a == v->b)", false},
      {bin(5, a, b), "(!(v->a == v->b))", false},
      {bin(6, var("r", r0), var("s", r0), r0), "(! compare_r0(v->r,v->s))", false},
      {bin(5, var("r", r0), var("s", r0), r0), "(!(! compare_r0(v->r,v->s)))", false},
      {bin(7, a, b), "(v->a >= v->b)", false},
      {bin(8, a, b), "(v->a > v->b)", false},
      {bin(9, a, b), "(v->a < v->b)", false},
      {bin(10, a, b), "(v->a <= v->b)", false},
      {bin(11, p, q, normBool()), "(v->p || v->q)", false},
      {bin(12, p, q, normBool()), "(v->p && v->q)", false},
  });
}

TEST_F(CExpTextTest, CallsFailOnlyThroughFailingFunctionsAndExterns) {
  NormTypeRef r0 = named(record({{"x", interval(0, 3)}}));
  // Being in this set is what wraps the calls of g in CALLFUN; f is called the same way and prints
  // plainly. The extern call is wrapped without being listed.
  ctx.failingFunctions.insert("g");
  expectTexts(*this, {
      {call("f", {var("x"), num(1)}), "vlm_f(v->x,1)", false},
      {call("f", {}), "vlm_f()", false},
      {call("g", {var("x")}), "CALLFUN(int , vlm_g(v->x))", true},
      {e(norm::Call{"g", {}, {}, r0}), "CALLFUN(struct r0 , vlm_g())", true},
      {e(norm::ExternCall{"ext", {num(1), num(2)}, {normInt(), normInt()}, normBool()}),
       "CALLFUN(bool , ext(1,2))", true},
  });
  std::vector<std::string> called;
  // Names are collected while printing, a callee before its arguments, so g(h()) adds g and then
  // h.
  ctx.calledFunctions = &called;
  exp(bin(4, call("f", {}), call("g", {call("h", {})}), normInt()));
  EXPECT_EQ(called, (std::vector<std::string>{"f", "g", "h"}));
}

TEST_F(CExpTextTest, Queues) {
  // The capacity 4 comes from the queue type and shows up in FULL. Taking the first element is the
  // one operation here that can fail. The last case gives the type through a name and must print
  // the same as the first.
  NormTypeRef q = queue(4, normInt());
  NormExpRef x = var("q", q);
  expectTexts(*this, {
      {un(8, x, q), "LENGTH(v->q)", false},
      {un(5, x, q), "EMPTY(v->q)", false},
      {un(4, x, q), "FULL(v->q,4)", false},
      {un(7, x, q), "FIRST(v->q)", true},
      {un(8, x, named(q)), "LENGTH(v->q)", false},
  });
}

TEST_F(CExpTextTest, StatementExpressionsOnOneLine) {
  NormTypeRef r0 = named(record({{"x", interval(0, 3)}, {"y", normBool()}}));
  ctx.localNames.insert("r0");
  NormExpRef lit = e(norm::RecordLit{{{"x", num(1)}, {"y", normTrue()}}, record({{"x", interval(0, 3)}, {"y", normBool()}})});
  // A record literal has no expression form, so the let assigns it to r0 field by field and then
  // yields r0. The local shares its name with the record type, which compare_r0 refers to.
  NormExpRef value = let(assign(var("r0", r0), lit), var("r0", r0));
  EXPECT_EQ(exp(bin(6, var("r", r0), value, r0)), "(! compare_r0(v->r,({r0.x=1; r0.y=1; r0;})))");
  // The block's own c1 prints bare although it was not put in localNames, while x keeps its
  // prefix. The empty else branch leaves no text.
  NormExpRef looped = let(block({{"c1", normInt()}}, seq(assign(var("c1"), num(2)), s(norm::If{tru(), assign(var("x"), var("c1")), normNull()}))), var("c1"));
  EXPECT_EQ(exp(looped), "({{int c1; c1=2; if (1) {v->x=c1; }}c1;})");
}

TEST_F(CExpTextTest, ShapesWithoutCFormStopTheRun) {
  NormTypeRef q = queue(2, normInt());
  NormTypeRef u = t(norm::Union{{{"K", normInt()}, {"L", nullptr}}});
  struct Case {
    NormExpRef exp;
    const char* message;
  };
  // Each shape has to throw Bye and also write its message. Operator 6 on a queue and a length
  // taken of an int share one message.
  const Case cases[] = {
      {e(norm::Construct{"K", num(1), u}), "unexpected 1-ary construction (K ...) in print_Exp"},
      {e(norm::UnionConst{"L", u}), "unexpected 0-ary construction (L) in print_Exp"},
      {e(norm::QueueLit{{}, q}), "unexpected queue expression in print_Exp"},
      {e(norm::ArrayLit{{}, t(norm::Array{0, normInt()})}), "unexpected array expression in print_Exp"},
      {e(norm::RecordLit{{}, record({})}), "unexpected record expression in print_Exp"},
      {e(norm::QueueBinary{0, q, var("q", q), num(1)}), "unexpected binop expression in print_Exp"},
      {un(6, var("q", q), q), "unexpected queue unopexp"},
      {un(8, var("x"), normInt()), "unexpected queue unopexp"},
      {e(norm::Ref{"x", normInt()}), "unexpected expression in print_Exp"},
      {plainWildcard(), "unexpected expression in print_Exp"},
  };
  for (const Case& k : cases) {
    // The error stream gathers text across cases, so it is emptied before each one.
    err.str("");
    EXPECT_THROW(exp(k.exp), Bye);
    EXPECT_EQ(err.str(), std::string("unexpected failure (") + k.message + "), please report it\n");
  }
}

TEST_F(CExpTextTest, ConstructorsAreQualifiedWhereTwoTypesShareThem) {
  NormTypeRef e0 = named(t(norm::Enum{{"A", "B"}}));
  NormTypeRef e1 = named(t(norm::Enum{{"A", "C"}}));
  // Built after both enums are in the table, which shows A in e0 and e1 but C in e1 alone; that is
  // why C stays unqualified. The unnamed rawE1 has the constructors of e1 and therefore resolves
  // to A__e1.
  CNames names(table, {});
  ctx.names = &names;
  NormTypeRef rawE1 = t(norm::Enum{{"A", "C"}});
  expectTexts(*this, {
      {e(norm::EnumConst{"A", e0}), "A__e0", false},
      {e(norm::EnumConst{"A", rawE1}), "A__e1", false},
      {e(norm::EnumConst{"C", e1}), "C", false},
  });
}

class CInitValueTest : public ::testing::Test, protected CTextNodes {
 protected:
  std::string init(const char* prefix, const char* name, NormExpRef value) {
    // The buffer is shared by all cases of a test, so old text has to go first.
    out.clear();
    printInitValue(ctx, prefix, name, *value);
    return out.str();
  }
};

TEST_F(CInitValueTest, ValuesBecomeAssignments) {
  NormTypeRef q = queue(3, normInt());
  NormTypeRef u = t(norm::Union{{{"K", interval(0, 9)}, {"L", nullptr}}});
  NormTypeRef rec = record({{"a", normBool()}, {"b", t(norm::Array{2, normInt()})}});
  NormExpRef arr = e(norm::ArrayLit{{num(3), num(-4)}, t(norm::Array{2, normInt()})});
  struct Case {
    const char* prefix;
    const char* name;
    NormExpRef value;
    const char* text;
  };
  // Compound values are taken apart into assignments to their members. A queue sets its length and
  // then the elements present: two values in a capacity of three write at[0] and at[1] and leave
  // the third slot alone. A union sets con, and arg.K follows when the constructor carries a
  // value.
  const Case cases[] = {
      {"start.", "x", num(-3), "\n  start.x=-3;"},
      {"start.", "b", normTrue(), "\n  start.b=1;"},
      {"", "k", num(7), "\n  k=7;"},
      {"start.", "e", e(norm::EnumConst{"A", t(norm::Enum{{"A"}})}), "\n  start.e=A;"},
      {"start.", "q", e(norm::QueueLit{{num(1), num(2)}, q}), "\n  start.q.len=2;\n  start.q.at[0]=1;\n  start.q.at[1]=2;"},
      {"start.", "q", e(norm::QueueLit{{}, q}), "\n  start.q.len=0;"},
      {"start.", "u", e(norm::UnionConst{"L", u}), "\n  start.u.con=L;"},
      {"start.", "u", e(norm::Construct{"K", num(5), u}), "\n  start.u.con=K;\n  start.u.arg.K=5;"},
      {"start.", "r", e(norm::RecordLit{{{"a", normFalse()}, {"b", arr}}, rec}),
       "\n  start.r.a=0;\n  start.r.b.at[0]=3;\n  start.r.b.at[1]=-4;"},
      {"start.", "static", num(1), "\n  start.static_=1;"},
  };
  for (const Case& k : cases) EXPECT_EQ(init(k.prefix, k.name, k.value), k.text);
}

TEST_F(CInitValueTest, OtherValuesReadNoState) {
  // The variable c must print bare although a prefix is set, and the prefix must be unchanged once
  // the call returns.
  ctx.statePrefix = "start.";
  EXPECT_EQ(init("", "k", var("c")), "\n  k=c;");
  EXPECT_EQ(ctx.statePrefix, "start.");
}

}  // namespace
}  // namespace velc
