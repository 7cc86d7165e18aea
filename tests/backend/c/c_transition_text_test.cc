/*
 * Checks the pair of C functions written for a transition: pre_ with its index decides whether the
 * transition is enabled, and act_ with the same index builds and stores the next state. The
 * fixture's pre and act print one function each, and an empty result means that the function is
 * left out. printTransitionFunctions does the same for a whole model and can also write the tags
 * lines. Prints share ctx.localNames, which decides what counts as a temporary and what as state.
 */
#include "backend/c/c_transition_text.h"

#include <gtest/gtest.h>

#include "c_text_nodes.h"

namespace velc {
namespace {

class CTransitionTextTest : public ::testing::Test, protected CTextNodes {
 protected:
  // The defaults form the smallest label that the printers accept: one part, no port and one entry
  // in comms.
  Trans trans(NormStmRef action, const std::string& part = "t1", const std::string& port = "",
              std::vector<std::string> comms = {"k"}) {
    Trans t;
    t.action = action;
    t.label.parts = {part};
    t.label.port = port;
    t.label.comms = std::move(comms);
    return t;
  }
  // The index i goes into the function's name. tmps lists the model's temporaries, from which the
  // printer picks those to declare.
  std::string pre(const Trans& t, std::size_t i = 3, const std::vector<VarEntry>& tmps = {}) {
    out.clear();
    printPreFunction(ctx, i, t, ModelTemporaries(tmps));
    return out.str();
  }
  std::string act(const Trans& t, std::size_t i = 3, const std::vector<VarEntry>& tmps = {}) {
    out.clear();
    printActFunction(ctx, i, t, ModelTemporaries(tmps));
    return out.str();
  }

  NormExpRef x = var("x");
  // The test x > 0 belongs to pre_ and the assignment to act_, while the jump leaves no text in
  // either. The initialiser reads x, so x must stay declared before this member.
  NormStmRef guardThenStep = chain({on(bin(8, x, num(0))), assign(x, num(1)), to("s")});
};

TEST_F(CTransitionTextTest, GuardAndActionOfATransitionOnAPort) {
  Trans t = trans(guardThenStep, "t3", "p");
  // A guard that writes nothing can read the stored state through the pointer v without copying
  // it. Both a false guard and the error label answer 0, which means not enabled.
  EXPECT_EQ(pre(t),
            "\n\nbool pre_3 (key s) {"
            "\n  /* t3:p */"
            "\n  struct value *v = lookup(s);"
            "\n  if (!((v->x > 0))) return 0;"
            "\n  return 1;"
            "\n error: return 0;"
            "\n}");
  // The action works on a copy named new, so the stored state stays intact until store. On an
  // error the function returns its own argument s, the unchanged state.
  EXPECT_EQ(act(t),
            "\n\nkey act_3 (key s) {"
            "\n  /* t3:p */"
            "\n  struct value new = *(struct value*)lookup(s);"
            "\n  new.x=1; "
            "\n  return store(&new);"
            "\n error: return s;"
            "\n}");
}

TEST_F(CTransitionTextTest, DisplayNames) {
  EXPECT_EQ(displayName(trans(normNull(), "t1"), phase), "t1");
  EXPECT_EQ(displayName(trans(normNull(), "t1", "p"), phase), "t1:p");
  // A colon inside the part name is kept as it is, and the port is still appended after one more.
  EXPECT_EQ(displayName(trans(normNull(), "a:b", "p"), phase), "a:b:p");
}

TEST_F(CTransitionTextTest, TransitionsThatNeedNoFunction) {
  // With tmp local, assigning it changes no state, and that is why toTemporary needs no action
  // function.
  ctx.localNames.insert("tmp");
  NormStmRef onlyTo = to("s");
  NormStmRef toTemporary = seq(assign(var("tmp"), num(1)), to("s"));
  NormStmRef guardOnly = seq(on(bin(8, x, num(0))), to("s"));
  for (NormStmRef a : {onlyTo, toTemporary, guardOnly}) EXPECT_EQ(act(trans(a)), "");
  // guardOnly is missing from this list because its guard does call for a pre_ function.
  for (NormStmRef a : {onlyTo, toTemporary}) EXPECT_EQ(pre(trans(a)), "");
  // The reverse case writes state without testing anything, so only act_ is printed.
  NormStmRef noGuard = seq(assign(x, num(2)), to("s"));
  EXPECT_EQ(pre(trans(noGuard)), "");
  EXPECT_NE(act(trans(noGuard)), "");
}

TEST_F(CTransitionTextTest, TemporariesAndBlocksAreDeclared) {
  NormTypeRef r0 = named(record({{"a", normBool()}}));
  // the model's temporaries that the function names, in the model's order
  std::vector<VarEntry> tmps{{num(0), normInt(), "unused"}, {num(0), normInt(), "tm"}, {nullptr, r0, "rt"}};
  // Being local is not enough to be declared: unused stands in this set too, but no function names
  // it and so neither text declares it.
  ctx.localNames = {"unused", "tm", "rt"};
  NormExpRef c0 = var("c0", r0);
  // The guard fills c0 from tm and then compares two structures. C has no == for structs, so
  // equality becomes ! compare_r0, which holds when the comparison yields 0.
  NormExpRef guard = let(assign(field(c0, "a", normBool()), var("tm")), bin(6, c0, var("rt", r0), r0));
  Trans t = trans(block({{"c0", r0}}, chain({on(guard), assign(x, num(1)), to("s")})));
  // The guard sits inside a block, so the function opens that block for c0 and closes it before
  // return 1. The assignment to x after the guard does not appear here.
  EXPECT_EQ(pre(t, 0, tmps),
            "\n\nbool pre_0 (key s) {"
            "\n  /* t1 */"
            "\n  int tm;"
            "\n  struct r0 rt;"
            "\n  struct value *v = lookup(s);"
            "\n  {"
            "\n    struct r0 c0; "
            "\n  c0.a=tm; "
            "\n  if (!((! compare_r0(c0,rt)))) return 0;"
            "\n  }"
            "\n  return 1;"
            "\n error: return 0;"
            "\n}");
  EXPECT_TRUE(ctx.localNames.contains("c0"));
  // act_ declares the temporaries of the blocks it enters, as pre_ does
  NormStmRef remainder = block({{"r1", r0}}, chain({assign(var("r1", r0), var("rt", r0)), assign(var("w", r0), var("r1", r0)),
                                                     assign(var("tm"), num(2)), to("s")}));
  Trans u = trans(seq(on(bin(8, x, num(0))), remainder));
  // The guard is not tested again. The temporaries r1, rt and tm stay bare, and only w, a state
  // variable, is written through new.
  EXPECT_EQ(act(u, 1, tmps),
            "\n\nkey act_1 (key s) {"
            "\n  /* t1 */"
            "\n  int tm;"
            "\n  struct r0 rt;"
            "\n  struct value new = *(struct value*)lookup(s);"
            "\n  {"
            "\n    struct r0 r1; "
            "\n  r1=rt; "
            "\n  new.w=r1; "
            "\n  tm=2; "
            "\n  }"
            "\n  return store(&new);"
            "\n error: return s;"
            "\n}");
}

TEST_F(CTransitionTextTest, GuardThatWritesStateReadsACopy) {
  // Here y is not local, so the let inside the guard assigns a state variable.
  NormExpRef guard = let(assign(var("y"), num(2)), bin(8, x, var("y")));
  // Writing through the pointer v would change the stored state, so this function takes a copy and
  // both writes and reads go to it. The test therefore sees y as 2. Nothing is stored, and the
  // copy is gone when the function returns.
  EXPECT_EQ(pre(trans(seq(on(guard), to("s")))),
            "\n\nbool pre_3 (key s) {"
            "\n  /* t1 */"
            "\n  struct value new = *(struct value *)(lookup(s));"
            "\n  new.y=2; "
            "\n  if (!((new.x > new.y))) return 0;"
            "\n  return 1;"
            "\n error: return 0;"
            "\n}");
}

TEST_F(CTransitionTextTest, ActionWritesTheWholeRemainderAfterTheGuard) {
  NormExpRef y = var("y");
  NormStmRef guard = on(bin(8, x, num(0)));
  struct Case {
    NormStmRef action;
    const char* body;
  };
  // Removing the guard must not take its neighbours along, wherever it stands in the nesting. The
  // last case drops two guards in a row and keeps the assignment after them, and the middle ones
  // show that no closing jump is needed.
  const Case cases[] = {
      // a guard in a nested first part: the assignment beside it is kept
      {seq(seq(guard, assign(x, num(1))), seq(assign(y, num(2)), to("s"))), "\n  new.x=1; \n  new.y=2; "},
      // the remainder is a single statement
      {seq(guard, assign(y, num(2))), "\n  new.y=2; "},
      {assign(y, num(2)), "\n  new.y=2; "},
      {seq(guard, seq(on(bin(8, y, num(0))), seq(assign(y, num(2)), to("s")))), "\n  new.y=2; "},
  };
  for (const Case& k : cases)
    EXPECT_EQ(act(trans(k.action)),
              std::string("\n\nkey act_3 (key s) {\n  /* t1 */\n  struct value new = *(struct value*)lookup(s);") + k.body +
                  "\n  return store(&new);\n error: return s;\n}");
}

TEST_F(CTransitionTextTest, TagsLinesCarryThePartName) {
  std::ostringstream tags;
  // The first entry of comms is skipped and the rest follow the arrow, so k, a, b gives "a b". The
  // port p does not show. With k alone nothing remains, and no line is written.
  printTagsLine(tags, trans(normNull(), "t1", "p", {"k", "a", "b"}), phase);
  printTagsLine(tags, trans(normNull(), "t2", "", {"k"}), phase);
  EXPECT_EQ(tags.str(), "t1 -> a b\n");
}

TEST_F(CTransitionTextTest, AllGuardsThenEachTagsLineAndAction) {
  norm::ProcessDef model;
  model.transitions.push_back(trans(guardThenStep, "t0", "", {"k", "a"}));
  // This transition only jumps, so it gets neither function, yet its tags line is still written.
  model.transitions.push_back(trans(to("s"), "t1", "", {"k", "b"}));
  std::ostringstream tags;
  out.clear();
  printTransitionFunctions(ctx, model, &tags);
  std::string text = out.str();
  EXPECT_EQ(tags.str(), "t0 -> a\nt1 -> b\n");
  EXPECT_NE(text.find("bool pre_0"), std::string::npos);
  EXPECT_LT(text.find("bool pre_0"), text.find("key act_0"));
  EXPECT_EQ(text.find("pre_1"), std::string::npos);
  EXPECT_EQ(text.find("act_1"), std::string::npos);
  out.clear();
  // A null tags stream turns off the tags lines and must leave the C text unchanged.
  printTransitionFunctions(ctx, model, nullptr);
  EXPECT_EQ(out.str(), text);
}

TEST_F(CTransitionTextTest, LabelsOfAnotherShapeStopTheRun) {
  Trans twoParts = trans(guardThenStep);
  twoParts.label.parts = {"a", "b"};
  // A label needs exactly one part here, since the two in twoParts already stop the print. An
  // empty comms list stops both the action and the tags line.
  EXPECT_THROW(pre(twoParts), Bye);
  Trans noComms = trans(guardThenStep, "t1", "", {});
  EXPECT_THROW(act(noComms), Bye);
  std::ostringstream tags;
  EXPECT_THROW(printTagsLine(tags, noComms, phase), Bye);
  std::string message = "unexpected failure (emit c), please report it\n";
  // err is not emptied between the three calls, so the messages add up, one for each throw.
  EXPECT_EQ(err.str(), message + message + message);
}

TEST_F(CTransitionTextTest, IndependenceIsConstant) {
  TextOut o;
  // The printer takes an output and nothing else: its text depends on no model or context.
  printIndependence(o);
  EXPECT_EQ(o.str(),
            "\n\n/* -- independance relation for transitions, for partial order modes and reset in timed modes -- */"
            "\n/* indices refer to transtable; specifies independance for ALL transitions */"
            "\nbool independant (int t1, int t2) {"
            "\n    /* always true */"
            "\n    return 1;"
            "\n}");
}

}  // namespace
}  // namespace velc
