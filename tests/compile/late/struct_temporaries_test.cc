/*
 * Checks the pass that moves structure values built inside expressions into named temporaries. A
 * construction becomes a statement expression such as "({r0 := {x=1}; r0})", and its name and type
 * are added to the scope passed in by the caller. Sequences instead wrap the members that need
 * temporaries in blocks of their own, which leaves the caller's scope empty. All calls in a test
 * share one TemporaryNaming counter, so tests set it by hand where they need a known starting
 * number.
 */
#include "compile/late/struct_temporaries.h"

#include <gtest/gtest.h>

#include "../late_pass_nodes.h"

namespace velc {
namespace {

class StructTemporariesTest : public ::testing::Test, protected LatePassNodes {
 protected:
  TemporaryNaming naming;
  // Initialisers run in declaration order: qt is built from pt, and qx from qt, so these members
  // can't be reordered freely.
  NormTypeRef pt = t(norm::Named{"pt"});
  NormTypeRef qt = queue(3, pt);
  NormTypeRef ut = t(norm::Named{"ut"});
  NormExpRef x = var("x");
  NormExpRef qx = var("x", qt);

  NormExpRef point(std::int32_t v) { return e(norm::RecordLit{{{"x", num(v)}}, pt}); }
  // Queue code 1 prints as "enqueue" and unary code 6, used below, as "dequeue". Both give the
  // result the queue type qt, whatever operands they receive.
  NormExpRef enqueue(NormExpRef q, NormExpRef v) { return e(norm::QueueBinary{1, qt, q, v}); }
  NormExpRef dequeue(NormExpRef q) { return e(norm::Unary{6, qt, q}); }
  NormExpRef field(NormExpRef r, const char* f, NormTypeRef type) { return e(norm::Field{r, f, type}); }

  // The rewritten statement inline, then its scope's temporaries.
  std::string rewritten(NormStmRef stm) {
    // The scope is new for each call but the counter is not, so a second call in the same test
    // continues the numbering.
    TemporaryScope scope;
    NormStmRef out = normStructuresStm(arena, stm, naming, scope, phase);
    std::string text = this->text(out);
    for (const norm::Local& l : scope) text += " | " + l.name + ":" + this->text(l.type);
    return text;
  }
};

TEST_F(StructTemporariesTest, ConstructionsInsideExpressionsGetTemporaries) {
  NormExpRef u = var("u", ut);
  NormExpRef k = e(norm::UnionConst{"K", ut});
  NormExpRef nested = e(norm::RecordLit{{{"a", point(1)}}, pt});
  struct Case {
    NormStmRef stm;
    const char* text;
  };
  // The letter tells what a temporary holds: r a record, c a union value, e a queue element, q a
  // queue. In the second enqueue case the element takes e0 first, then the enqueue result takes
  // q1, because a comparison needs its operand in a variable. A direct assignment of the enqueue
  // needs only e0.
  const Case cases[] = {
      // At the top of a value the statement text writes them itself.
      {assign(var("p", pt), point(1)), "p := {x=1}"},
      {assign(u, k), "u := K"},
      {assign(x, call("f", {point(1)})), "x := f (({r0 := {x=1}; r0})) | r0:pt"},
      // The outer literal takes its number first.
      {assign(x, call("f", {nested})), "x := f (({r0 := {a=({r1 := {x=1}; r1})}; r0})) | r0:pt | r1:pt"},
      {assign(u, e(norm::Construct{"K", num(1), ut})), "u := ({c0 := K(1); c0}) | c0:ut"},
      {on(bin(6, k, u, ut)), "on (({c0 := K; c0}) = u) | c0:ut"},
      // Queue operations work on variables; in an expression their result
      // goes to a temporary too.
      {assign(qx, enqueue(qx, point(1))), "x := ({e0 := {x=1}; enqueue(x,e0)}) | e0:pt"},
      {on(bin(6, enqueue(qx, point(1)), qx, qt)),
       "on (({e0 := {x=1}; ({q1 := enqueue(x,e0); q1})}) = x) | e0:pt | q1:queue 3 of pt"},
      {assign(qx, dequeue(field(var("r", pt), "q", qt))),
       "x := ({q0 := r.q; dequeue(q0)}) | q0:queue 3 of pt"},
      {assign(x, e(norm::Unary{8, normInt(), dequeue(field(var("r", pt), "q", qt))})),
       "x := length(({q0 := r.q; ({q1 := dequeue(q0); q1})})) | q0:queue 3 of pt | q1:queue 3 of pt"},
  };
  for (const Case& c : cases) {
    // Without this reset the numbers would run on from the previous case and the expected texts
    // would depend on the table's order.
    naming.counter = 0;
    EXPECT_EQ(rewritten(c.stm), c.text);
  }
}

TEST_F(StructTemporariesTest, ScopesFollowTheStatements) {
  NormStmRef first = assign(x, call("f", {point(1)}));
  NormStmRef second = assign(var("y"), call("f", {point(2)}));
  // Each side of a sequence declares its own temporaries.
  TemporaryScope outer;
  // The counter runs across both members, giving r0 and r1, although each block declares just its
  // own temporary.
  EXPECT_EQ(text(normStructuresStm(arena, seq(first, second), naming, outer, phase), 0),
            "\nblock {\n  r0 : pt; \n  x := f (({r0 := {x=1}; r0}))\n} /* block */; "
            "\nblock {\n  r1 : pt; \n  y := f (({r1 := {x=2}; r1}))\n} /* block */");
  EXPECT_TRUE(outer.empty());
  // An if shares the enclosing scope with its condition and branches.
  naming.counter = 0;
  // The condition is rewritten before the branches, so it takes r0 and the then-branch r1. Neither
  // is in a sequence, so both land in the scope that rewritten() prints after the statement.
  NormStmRef branch = s(norm::If{bin(8, call("g", {point(0)}), num(0)), first, normNull()});
  EXPECT_EQ(rewritten(branch),
            "if (g (({r0 := {x=0}; r0})) > 0) then \n  x := f (({r1 := {x=1}; r1})) else \n  null end /* if */"
            " | r0:pt | r1:pt");
}

TEST_F(StructTemporariesTest, NestedSequencesKeepTheirOwnMembers) {
  NormStmRef first = assign(x, call("f", {point(1)}));
  NormStmRef plain = assign(var("y"), num(0));
  // The then-branch is itself a sequence, so r0 is declared inside the if and not around it. The
  // plain assignments need no temporary and stay without a block.
  NormStmRef inner = s(norm::If{var("c", normBool()), seq(first, plain), normNull()});
  TemporaryScope outer;
  NormStmRef out = normStructuresStm(arena, seq(plain, seq(inner, seq(first, plain))), naming, outer, phase);
  EXPECT_EQ(text(out, 0),
            "\ny := 0; \nif c then \n   block {\n     r0 : pt; \n     x := f (({r0 := {x=1}; r0}))\n   } /* block */; "
            "\n   y := 0\n else \n   null\n end /* if */; "
            "\nblock {\n  r1 : pt; \n  x := f (({r1 := {x=1}; r1}))\n} /* block */; \ny := 0");
  EXPECT_TRUE(outer.empty());
}

TEST_F(StructTemporariesTest, ProcessTransitionsNumberFromZero) {
  // A leftover value shows that numbering restarts for each transition: both actions get r0, not
  // r7 and r8.
  naming.counter = 7;
  NormStmRef action = assign(x, call("f", {point(1)}));
  norm::ProcessDef p;
  p.name = "P";
  p.consts = {VarEntry{num(1), normInt(), "c"}};
  p.tmps = {VarEntry{num(2), normInt(), "t"}};
  p.vars = {VarEntry{num(3), normInt(), "v"}};
  p.transitions = {Trans{{}, {}, action, {"s"}, {}}, Trans{{}, {}, action, {"s"}, {}}};
  NormDecl decl{p};
  const auto& kept = *normStructures(arena, &decl, phase, naming, true)->as<norm::ProcessDef>();
  EXPECT_EQ(kept.consts.size() + kept.tmps.size() + kept.vars.size(), 3u);
  for (const Trans& tr : kept.transitions)
    EXPECT_EQ(text(tr.action, 0), "\nblock {\n  r0 : pt; \n  x := f (({r0 := {x=1}; r0}))\n} /* block */");

  // With false as the last argument, constants and temporaries are merged into the variables in
  // the order consts, tmps, vars, hence "ctv". With true the three lists stay apart.
  const auto& flat = *normStructures(arena, &decl, phase, naming, false)->as<norm::ProcessDef>();
  EXPECT_TRUE(flat.consts.empty());
  EXPECT_TRUE(flat.tmps.empty());
  ASSERT_EQ(flat.vars.size(), 3u);
  EXPECT_EQ(flat.vars[0].name + flat.vars[1].name + flat.vars[2].name, "ctv");
}

TEST_F(StructTemporariesTest, FunctionsContinueTheRunsNumbering) {
  // Unlike process transitions, a function goes on from the current counter: its temporary is r2
  // and the counter ends at 3. The initial value of local l becomes an assignment in front of the
  // body.
  naming.counter = 2;
  norm::FunctionDef f{"f", {}, normInt(), {VarEntry{num(0), normInt(), "l"}},
                      s(norm::Return{call("g", {point(1)})})};
  NormDecl decl{f};
  const auto& out = *normStructures(arena, &decl, phase, naming, true)->as<norm::FunctionDef>();
  EXPECT_EQ(text(out.body, 0),
            "\nl := 0; \nblock {\n  r2 : pt; \n  return g (({r2 := {x=1}; r2}))\n} /* block */");
  EXPECT_EQ(naming.counter, 3);
  NormDecl other{norm::MainDef{"M", {}}};
  EXPECT_EQ(normStructures(arena, &other, phase, naming, true), &other);
}

TEST_F(StructTemporariesTest, LongChainsCostNoStack) {
  // All members share one node, yet each occurrence gets its own number, so the counter ends at
  // 300000. A block replaces one member, which keeps the chain length unchanged, and the closing
  // "to" needs no temporary.
  NormStmList members(300000, assign(x, call("f", {point(1)})));
  members.push_back(to("s"));
  TemporaryScope scope;
  NormStmRef out = normStructuresStm(arena, chain(members), naming, scope, phase);
  EXPECT_TRUE(scope.empty());
  EXPECT_EQ(chainLength(out), members.size());
  EXPECT_TRUE(out->as<norm::Seq>()->first->is<norm::Block>());
  EXPECT_EQ(naming.counter, 300000);
}

}  // namespace
}  // namespace velc
