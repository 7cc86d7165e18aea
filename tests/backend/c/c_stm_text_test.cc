/*
 * Renders hand-built statements to C and compares the whole string, so line breaks, indentation
 * and trailing blanks all count. CTextNodes supplies the builders and the printers, and each print
 * starts from an emptied buffer, so cases can follow one another on one fixture. What does carry
 * over within a test is ctx.localNames: a name in that set is printed bare, while other variables
 * get the state prefix in front. A printed block adds to the set, so the order of prints matters.
 */
#include "backend/c/c_stm_text.h"

#include <gtest/gtest.h>

#include "c_text_nodes.h"

namespace velc {
namespace {

class CStmTextTest : public ::testing::Test, protected CTextNodes {
 protected:
  // The CTextNodes base is constructed first and sets "v->", so this assignment is the one that
  // lasts and x is printed as new.x.
  CStmTextTest() { ctx.statePrefix = "new."; }
};

// canFail is the expected verdict, not an input. It defaults to false, so only cases whose text
// holds a checked operation, such as ADDI or DEQUEUE, have to name it.
struct StmCase {
  NormStmRef stm;
  const char* text;
  bool canFail = false;
};

// A mismatch does not end the loop. The second check prints the expected text, since a bare true
// or false would not tell which case failed.
void expectTexts(CTextNodes& n, const std::vector<StmCase>& cases, int indentation = 2) {
  for (const StmCase& k : cases) {
    bool canFail = false;
    EXPECT_EQ(n.stm(k.stm, indentation, &canFail), k.text);
    EXPECT_EQ(canFail, k.canFail) << k.text;
  }
}

TEST_F(CStmTextTest, StatementsWithoutCText) {
  // The assignments inside Select, Located and the Foreach over plain nat are real ones, yet the
  // whole text stays empty, so the printer does not descend there. Assigning x to itself is
  // dropped as well.
  NormStmRef silent[] = {
      normNull(),
      s(norm::WaitRef{0}),
      s(norm::Tag{"t"}),
      s(norm::Comm{"p", {}}),
      on(var("b", normBool())),
      s(norm::Send{"p", {normInt()}, {num(1)}}),
      s(norm::Receive{"p", {normInt()}, {var("x")}}),
      s(norm::Sync{"p"}),
      to("s1"),
      s(norm::Select{{{assign(var("x"), num(1))}}}),
      s(norm::Located{Location{}, assign(var("x"), num(1))}),
      assign(var("x"), var("x")),
      s(norm::Foreach{var("n", normNat()), assign(var("x"), num(1))}),
  };
  for (NormStmRef x : silent) EXPECT_EQ(stm(x), "");
}

TEST_F(CStmTextTest, ControlStatements) {
  NormExpRef c = var("c", normBool());
  NormStmRef one = assign(var("x"), num(1)), two = assign(var("y"), num(2));
  // With k local and i not, the loops below show both spellings of a counter, k and new.i.
  ctx.localNames.insert("k");
  // An empty then branch negates the condition instead of printing empty braces. A loop over 1..3
  // leaves its counter at 4, and the decrement after it brings back 3. Where the upper bound is
  // 127, 32767 or 2147483647, the test moves to the end of the body and breaks before the
  // increment, so the counter already holds the last value and needs no decrement. The bound 128
  // takes the ordinary form again.
  expectTexts(*this, {
      {one, "\n  new.x=1; "},
      {seq(one, seq(two, to("s"))), "\n  new.x=1; \n  new.y=2; "},
      {s(norm::MatchError{17}), "\n  MATCHERROR(17);", true},
      {s(norm::Return{var("x")}), "\n  return x;"},
      {ifs(c, one), "\n  if (new.c) {\n    new.x=1; \n  }"},
      {ifs(c, normNull(), two), "\n  if (!(new.c)) {\n    new.y=2; \n  }"},
      {ifs(c, one, two), "\n  if (new.c) {\n    new.x=1; \n  } else {\n    new.y=2; \n  }"},
      {s(norm::While{c, one}), "\n  while (new.c) {\n    new.x=1; \n  }"},
      {s(norm::Foreach{var("i", interval(1, 3)), one}), "\n  for (new.i=1;new.i<=3;new.i++) {\n    new.x=1; \n  }\n  new.i--;"},
      // a temporary, too, ends at the last value: it may be read after the loop
      {s(norm::Foreach{var("k", interval(-2, 3)), one}), "\n  for (k=-2;k<=3;k++) {\n    new.x=1; \n  }\n  k--;"},
      // x++ past 127 would never leave a char loop, nor int overflow safely
      {s(norm::Foreach{var("i", interval(0, 127)), one}),
       "\n  for (new.i=0;;new.i++) {\n    new.x=1; \n    if (new.i==127) break;\n  }"},
      {s(norm::Foreach{var("k", interval(-1000, 32767)), one}),
       "\n  for (k=-1000;;k++) {\n    new.x=1; \n    if (k==32767) break;\n  }"},
      {s(norm::Foreach{var("k", interval(0, 2147483647)), one}),
       "\n  for (k=0;;k++) {\n    new.x=1; \n    if (k==2147483647) break;\n  }"},
      {s(norm::Foreach{var("k", interval(0, 128)), one}), "\n  for (k=0;k<=128;k++) {\n    new.x=1; \n  }\n  k--;"},
  });
}

TEST_F(CStmTextTest, BlocksDeclareTheirTemporariesForGood) {
  NormTypeRef r0 = named(record({{"a", normBool()}}));
  NormStmRef b = block({{"t", normInt()}, {"r", r0}}, seq(assign(var("t"), num(1)), assign(field(var("r", r0), "a", normBool()), normTrue())));
  // Declarations share one line after the brace. Both assignments lack "new." because the block
  // has made t and r local by the time its body is printed.
  EXPECT_EQ(stm(b), "\n  {int t; struct r0 r; \n  t=1; \n  r.a=1; \n  }");
  EXPECT_TRUE(ctx.localNames.contains("t"));
  EXPECT_TRUE(ctx.localNames.contains("r"));
  // A negative indentation suppresses the line breaks, so the block comes out on a single line.
  EXPECT_EQ(stm(b, -1000), "{int t; struct r0 r; t=1; r.a=1; }");
}

TEST_F(CStmTextTest, StructuredAssignments) {
  NormTypeRef q = queue(3, normInt());
  // A null type marks a constructor without an argument, so assigning L sets con alone while K
  // also fills arg.K.
  NormTypeRef u = t(norm::Union{{{"K", interval(0, 9)}, {"L", nullptr}}});
  NormTypeRef arr = t(norm::Array{2, normBool()});
  NormTypeRef rec = record({{"a", normInt()}, {"b", arr}});
  NormExpRef qv = var("q", q);
  NormExpRef arrLit = e(norm::ArrayLit{{normTrue(), normFalse()}, arr});
  ctx.localNames.insert("c0");
  // Literals are taken apart into one assignment for each component, and nesting extends the path:
  // the array inside the record ends up at r.b.at[0]. A queue literal writes len first, here 2
  // although the capacity is 3. APPEND and ENQUEUE receive that capacity as their last argument,
  // and ADDI receives the bounds 0 and 3 of its interval. A let prints its own assignment ahead of
  // the one that uses its result.
  expectTexts(*this, {
      {assign(var("u", u), e(norm::Construct{"K", num(5), u})), "\n  new.u.con = K; \n  new.u.arg.K=5; "},
      {assign(var("u", u), e(norm::UnionConst{"L", u})), "\n  new.u.con = L;"},
      {assign(var("q", q), e(norm::QueueLit{{num(4), num(5)}, q})), "\n  new.q.len=2; \n  new.q.at[0]=4; \n  new.q.at[1]=5; "},
      {assign(var("a", arr), arrLit), "\n  new.a.at[0]=1; \n  new.a.at[1]=0; "},
      {assign(var("r", rec), e(norm::RecordLit{{{"a", num(1)}, {"b", arrLit}}, rec})),
       "\n  new.r.a=1; \n  new.r.b.at[0]=1; \n  new.r.b.at[1]=0; "},
      {assign(var("x"), let(assign(var("c0"), num(3)), var("c0"))), "\n  c0=3; \n  new.x=c0; "},
      {assign(qv, un(6, qv, q)), "\n  DEQUEUE(new.q,new.q); ", true},
      {assign(var("p", q), e(norm::QueueBinary{0, q, qv, num(7)})), "\n  APPEND(new.p,new.q,7,3); ", true},
      {assign(var("p", q), e(norm::QueueBinary{1, q, qv, num(7)})), "\n  ENQUEUE(new.p,new.q,7,3); ", true},
      {assign(index(var("a", arr), var("i"), normBool()), normTrue()), "\n  new.a.at[new.i]=1; "},
      {assign(var("x"), bin(4, var("x"), num(1), interval(0, 3))), "\n  new.x=ADDI(new.x,1,0,3); ", true},
  });
  expectTexts(*this, {{assign(var("u", u), e(norm::Construct{"K", num(5), u})), "new.u.con = K; new.u.arg.K=5; "}}, -1);
}

TEST_F(CStmTextTest, ConstructorOutsideItsUnionStopsTheRun) {
  NormTypeRef u = t(norm::Union{{{"K", interval(0, 9)}}});
  // M is not among the union's constructors, so there is no arg member to write, and the printer
  // reports and throws.
  EXPECT_THROW(stm(assign(var("u", u), e(norm::Construct{"M", num(5), u}))), Bye);
  EXPECT_EQ(err.str(), "unexpected failure (emit c), please report it\n");
}

TEST_F(CStmTextTest, LongSequencesAreWalkedWithLoops) {
  NormStmList xs;
  // The remainder keeps every number to one digit, so each statement takes exactly 12 characters:
  // a line break, two blanks and the nine of "new.x=0; ". A printer that recursed once for each
  // statement could run out of stack at this length.
  for (int i = 0; i < 200000; ++i) xs.push_back(assign(var("x"), num(i % 10)));
  std::string text = stm(chain(xs));
  EXPECT_EQ(text.substr(0, 22), "\n  new.x=0; \n  new.x=1");
  EXPECT_EQ(text.size(), 200000u * 12);
}

TEST_F(CStmTextTest, GuardsBecomeEarlyReturns) {
  ctx.statePrefix = "v->";
  ctx.localNames.insert("c0");
  NormExpRef a = var("a", normBool()), b = var("b", normBool()), c = var("c", normBool());
  struct Case {
    NormExpRef guard;
    const char* text;
  };
  // Each conjunct becomes its own test, left to right, however the conjunctions are nested. A
  // double negation is removed first, so the conjunction under it is split too. A disjunction
  // stays whole, since one false side does not refute it. The code 9 + 16 * 4 = 73 carries the 4
  // above its low four bits, and that number reaches VLM_ASSERT in place of the return. The let
  // must set c0 before the test reads it.
  const Case cases[] = {
      {a, "\n  if (!(v->a)) return 0;"},
      {conj(a, conj(b, c)), "\n  if (!(v->a)) return 0;\n  if (!(v->b)) return 0;\n  if (!(v->c)) return 0;"},
      {conj(conj(a, b), c), "\n  if (!(v->a)) return 0;\n  if (!(v->b)) return 0;\n  if (!(v->c)) return 0;"},
      {nt(a), "\n  if (v->a) return 0;"},
      {nt(nt(conj(a, b))), "\n  if (!(v->a)) return 0;\n  if (!(v->b)) return 0;"},
      {un(9 + 16 * 4, a, normBool()), "\n  if (!(v->a)) VLM_ASSERT(4);"},
      {let(assign(var("c0"), num(3)), bin(8, var("c0"), var("x"))), "\n  c0=3; \n  if (!((c0 > v->x))) return 0;"},
      {bin(11, a, b, normBool()), "\n  if (!((v->a || v->b))) return 0;"},
  };
  for (const Case& k : cases) EXPECT_EQ(guards(k.guard), k.text);
}

}  // namespace
}  // namespace velc
