/*
 * Checks the exact text of single statements. Most tests wrap a statement in a small process,
 * parse it, take the body of the first transition and print that with the chosen options. The rest
 * build statement nodes on the stack, to give them channel profiles, types or bounds of the test's
 * choosing. A statement's text normally brings its own leading newline, which is why nearly all
 * expected strings begin with one; assignments of "any" are the exception that several tests are
 * about.
 */
#include "print/stm_printer.h"

#include <gtest/gtest.h>

#include <string>

#include "../syntax/tree_test_util.h"
#include "print_streams.h"
#include "syntax/tree/transition.h"

namespace velc {
namespace {

// Parses a process with one transition from s whose statement is SOURCE
// and prints that statement at indentation 0.
std::string printBody(const std::string& source, int strip = 0) {
  TreeRun run;
  // The source is only parsed here, so statements may use names such as x, b or c that the process
  // does not declare.
  if (!run.parse("process P [p : sync, d : int # bool] is states s from s " +
                 source)) {
    // The empty result differs from every expected text, so the caller's comparison fails too and
    // names the row.
    ADD_FAILURE() << source << ": " << run.errors();
    return "";
  }
  run.options.check = 1;
  // With 0 tags are printed, with 1 they are left out.
  run.options.strip = strip;
  // at(0) throws if the process has no transition, where plain indexing would be undefined.
  return statementText(*run.decl<ProcessDecl>(0).transitions.at(0)->body,
                       run.ctx.phase, &run.options);
}

// In a sequence the separator is "; " and the line break belongs to the statement after it. Hence
// "#t; loop" breaks after the blank, while "a := 1; x := any" stays on one line. The wait with
// bounds 1.0 and 0.25 shows that the parse does not compare the bounds, and that 1.0 prints as 1.
TEST(StmPrinter, PrintsEveryStatementForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"null", "\nnull"},
      {"to s", "\nto s"},
      {"loop", "\nloop"},
      {"on x > 0", "\non x > 0"},
      {"wait [0, 5]", "\nwait [0,5]"},
      {"wait ]2.5, 10[", "\nwait ]2.5,10["},
      {"wait [1, ...[", "\nwait [1,...["},
      {"wait [1.0, 0.25]", "\nwait [1,0.25]"},
      {"x, y := y, x + 1", "\nx,y := y,x + 1"},
      {"a := 1; x := any", "\na := 1; x:= any"},
      {"x, y := any where x > y", "x,y:= any where x > y"},
      {"d!1, any", "\nd! 1, any"},
      {"d?x, c any where x > 0", "\nd? x,c any where x > 0"},
      {"d?(-1), - 2", "\nd? (-1),-2"},
      {"p", "\np"},
      {"#t; loop", "\n# t; \nloop"},
      {"a[i].f := {x = 1}", "\na[i].f := {x=1}"},
      {"if a then null elsif b then null elsif c then null else null end",
       "\nif a then\n   null\nelsif b then\n   null\nelsif c then\n   null"
       "\nelse\n   null\nend"},
      {"if a then x := 1; to s end if",
       "\nif a then\n   x := 1; \n   to s\nend"},
      {"while x > 0 do x := x - 1 end while",
       "\nwhile x > 0 do\n   x := x - 1\nend"},
      {"foreach i do null end", "\nforeach i do \n   null\nend"},
      {"case x of 0 -> null | - 1 -> loop | c y -> to s end",
       "\ncase x of\n  0 -> \n     null\n  | -1 -> \n     loop\n  | c y -> "
       "\n     to s\nend"},
      {"select p [] d!1 unless null [] loop end",
       "\nselect\n   p\n[]\n   d! 1\nunless\n   null\n[]\n   loop\nend"},
      {"select if a then to s end end",
       "\nselect\n   if a then\n      to s\n   end\nend"},
  };
  for (const auto& [source, expected] : cases)
    EXPECT_EQ(printBody(source), expected) << source;
}

// An "any" assignment starts without a newline; after a keyword word it
// gets a blank so that the two do not run together.
TEST(StmPrinter, AnyAssignmentsStayApartFromKeywords) {
  // The symbol "[]" gets no blank, as it cannot run into a name: the second select branch prints
  // as "[]x:= any". In "x := any; loop" only the first statement joins the line of "then"; loop
  // starts a new one.
  const std::pair<const char*, const char*> cases[] = {
      {"if b then x := any elsif b then x := any; loop else x := any end",
       "\nif b then x:= any\nelsif b then x:= any; \n   loop\nelse x:= any"
       "\nend"},
      {"while b do x := any end", "\nwhile b do x:= any\nend"},
      {"select x := any [] x := any unless x := any end",
       "\nselect x:= any\n[]x:= any\nunless x:= any\nend"},
      {"foreach i do x := any end", "\nforeach i do x:= any\nend"},
      {"case x of 0 -> x := any end", "\ncase x of\n  0 -> x:= any\nend"},
  };
  for (const auto& [source, expected] : cases)
    EXPECT_EQ(printBody(source), expected) << source;
}

// Under "-strip" a tag prints nothing and its ";" goes with it; a
// statement left with nothing is "null", so that the text reads back.
TEST(StmPrinter, StripLeavesTagsOutWithTheirSeparators) {
  // In the third row three tags go and a single "; " remains between "x := 1" and "loop". In the
  // row with "else #a; x := any" the assignment becomes the first statement of its branch, so it
  // moves up beside "else".
  const std::pair<const char*, const char*> cases[] = {
      {"#t; x := 1", "\nx := 1"},
      {"x := 1; #t", "\nx := 1"},
      {"#a; x := 1; #b; #c; loop", "\nx := 1; \nloop"},
      {"#t", "\nnull"},
      {"#a; #b", "\nnull"},
      {"if b then #t else #a; x := any end; #c",
       "\nif b then\n   null\nelse x:= any\nend"},
      {"select #a [] #b; p unless #c end",
       "\nselect\n   null\n[]\n   p\nunless\n   null\nend"},
      {"case x of 0 -> #z | any -> null end",
       "\ncase x of\n  0 -> \n     null\n  | any -> \n     null\nend"},
  };
  for (const auto& [source, expected] : cases) {
    EXPECT_EQ(printBody(source, 1), expected) << source;
  }
  // The counterpart without strip: the same kind of chain keeps its tags and both separators.
  EXPECT_EQ(printBody("#a; x := 1; #b"), "\n# a; \nx := 1; \n# b");
}

// A branch whose pattern the checks found redundant is left out.
TEST(StmPrinter, CaseLeavesOutRedundantBranches) {
  // No checks run in this test, so it marks the redundant branches itself.
  TreeRun run;
  ASSERT_TRUE(run.parse("process P is states s from s "
                        "case x of 0 -> null | 0 -> loop | 1 -> to s | any -> null end"));
  const Stm* body = run.decl<ProcessDecl>(0).transitions.at(0)->body;
  // Must be a reference into the parsed tree: flags set on a copy would not reach the printing
  // below.
  auto& c = const_cast<CaseStm&>(std::get<CaseStm>(body->node));
  // A covered of 0 marks a branch as redundant. Branches 1 and 3 are dropped together with their
  // "|", which leaves the patterns 0 and 1.
  c.branches[1].branch.covered = 0;
  c.branches[3].branch.covered = 0;
  EXPECT_EQ(statementText(*body, run.ctx.phase),
            "\ncase x of\n  0 -> \n     null\n  | 1 -> \n     to s\nend");
}

// A long ";" chain prints from a work list: no stack per element.
TEST(StmPrinter, LongSequencesPrintWithoutRecursion) {
  // Sequences nest to the right, so the tree is about 200000 levels deep. A printer with one call
  // per level would be likely to exhaust the stack.
  const int n = 200000;
  std::string source;
  std::string expected;
  for (int i = 0; i < n; ++i) {
    source += i ? "; null" : "null";
    expected += i ? "; \nnull" : "\nnull";
  }
  EXPECT_EQ(printBody(source), expected);
}

TEST(StmPrinter, TypedPrintingShowsProfilesAndTargetTypes) {
  Arena arena;
  // With a profile, both the modes and the types are shown: "in out int # bool". The channel below
  // has the same modes but an empty profile, and prints as plain "sync".
  PortChannel channel{{intTy(), boolTy()}, {PortMode::In, PortMode::Out}};
  PortChannel syncOnly{{}, {PortMode::In, PortMode::Out}};
  Stm send{SendStm{Ident{"d", {}}, ChannelSlot{&channel},
                   {makeIntExp(arena, 1), boolExp(true)}}};
  Stm sync{SyncStm{Ident{"p", {}}, ChannelSlot{&syncOnly}}};
  AnyAssignStm anyAssign;
  // Targets and target types are parallel lists, and the types are printed joined by "*".
  anyAssign.targets = {makeIdentExp(arena, "x"), makeIdentExp(arena, "y")};
  anyAssign.targetTypes = {intTy(), boolTy()};
  // The statement holds its own copy of the node, so the fields have to be filled in before this
  // line.
  Stm any{anyAssign};
  ForeachStm loop;
  loop.variable = "i";
  loop.variableType.type = natTy();
  // The loop only points to the local statement, which has to live until the last print.
  loop.body = &sync;
  Stm foreach{loop};
  Options options;
  // Turns on the "::" parts. The literal 1 gets one as well, while true prints bare.
  options.detail = 1;
  PrintStreams streams;
  EXPECT_EQ(statementText(send, streams.phase, &options), "\nd::in out int # bool! 1::0, true");
  EXPECT_EQ(statementText(sync, streams.phase, &options), "\np::sync");
  EXPECT_EQ(statementText(any, streams.phase, &options), "x,y::int * bool:= any");
  EXPECT_EQ(statementText(foreach, streams.phase, &options),
            "\nforeach i::nat do \n   p::sync\nend");
}

TEST(StmPrinter, WaitWithoutLeftBoundIsAnUnexpectedCase) {
  // Both ends are unbounded, but only the left one is at fault: "...[" is a valid right end.
  Stm wait{WaitStm{{}, TimeBound{Infinite{}}, TimeBound{Infinite{}}}};
  PrintStreams streams;
  EXPECT_THROW(statementText(wait, streams.phase), Bye);
  // The message names the interval routine, not the statement printing that was called.
  EXPECT_EQ(streams.err.str(), "unexpected case in printInterval, please report it\n");
}

}  // namespace
}  // namespace velc
