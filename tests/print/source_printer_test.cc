/*
 * Checks the exact text that declaration lists, intervals and real numbers print as. Most tests
 * parse a source string into a fresh run, set printing options on it, print the declarations to
 * the run's string stream and compare the whole text, newlines and trailing blanks included.
 * Others change the parsed tree between parse and print, or build nodes by hand, to reach values
 * and shapes that parsing does not give. The expected strings are the layout rules themselves, so
 * a deliberate layout change has to be made in them too.
 */
#include "print/source_printer.h"
#include "print/time_printer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "../syntax/tree_test_util.h"
#include "print/exp_printer.h"
#include "print_streams.h"
#include "strip_parens.h"

namespace velc {
namespace {

// Parses and prints in one step. When the parse fails it records a failure with the parser's
// messages and returns an empty string; no expected text here is empty, so the caller's comparison
// fails as well.
std::string printSource(const std::string& source, int obs = 0) {
  TreeRun run;
  // Set before the parse, unlike check below. The local-port test is the one caller that passes 1,
  // and its source has an observable after "is not".
  run.options.obs = obs;
  if (!run.parse(source)) {
    ADD_FAILURE() << source << ": " << run.errors();
    return "";
  }
  // Set between parse and print: the parse runs with the value TreeRun starts with, the printing
  // with 1.
  run.options.check = 1;
  printDeclarations(run.decls, run.ctx.phase, run.options);
  return run.out.str();
}

// The text is one newline followed by every declaration with two newlines after it. An empty
// program therefore gives just "\n", and two declarations are parted by one blank line.
TEST(SourcePrinter, LaysOutEveryDeclarationKind) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "\n"},
      {"type t is 0 .. 3 const k : t is 2 extern e (int, t) : bool is c_e",
       "\ntype t is 0..3\n\nconst k : t is 2\n\n"
       "extern e (int, t) : bool is c_e\n\n"},
      // A written size of -1 is the source's own, not the checker's "?".
      {"type q is queue - 1 of int channel c is queue - 1 of int",
       "\ntype q is queue -1 of int\n\nchannel c is queue -1 of int\n\n"},
      {"channel a is sync channel b is int # bool",
       "\nchannel a is sync\n\nchannel b is int # bool\n\n"},
      {"function f (x, y : int, b : bool) : int is return x",
       "\nfunction f (x,y: int, b: bool) : int\n    is\n    return x\n\n"},
      {"function g () : int is var r : int := 0 begin r := 1; return r end",
       "\nfunction g () : int\n    is\n    var r: int := 0\n    begin"
       "\n      r := 1; \n      return r\n    end\n\n"},
      {"process P is states s0, s1 from s0 to s1",
       "\nprocess P\n    is\n    states s0, s1\n    from s0 \n       to s1\n\n"},
      {"process P [p : sync, d : in int, o : out int # bool]"
       " (&v : read write int, n, m : nat) is states s"
       " var x, y : int := 0, z : bool init x := 1 from s p; loop from s null",
       "\nprocess P\n    [p: sync, d: in int, o: out int # bool]"
       "\n    (&v: read write int, n,m: nat)\n    is\n    states s"
       "\n    var x,y: int := 0,\n        z: bool\n    init \n       x := 1"
       "\n    from s \n       p; \n       loop\n    from s \n       null\n\n"},
      {"component C [a : sync] is par a -> P [a] || Q end",
       "\ncomponent C\n    [a: sync]\n    is\n    par\n       a -> P [a]"
       "\n    || Q\n    end\n\n"},
      {"component C (&v : int) is var w : int priority a | b > c, d > e"
       " init null par a, b in P || * -> Q (1, &v) || par R end end par",
       "\ncomponent C\n    (&v: int)\n    is\n    var w: int"
       "\n    priority a|b > c, d > e\n    init \n       null"
       "\n    par a,b in\n       P\n    || * -> Q (1,&v)\n    || par"
       "\n          R\n       end\n    end\n\n"},
      {"property p is deadlockfree assert p - false stop - true \"go\" assert p",
       "\nproperty p is deadlockfree\n\nassert p -true \"go\" -false stop"
       "\n\nassert p\n\n"},
      {"a b m > a | b", "\na\n\nb\n\nm > a | b\n\n"},
  };
  // A failing row is named by its source and does not keep the later rows from running.
  for (const auto& [source, expected] : cases)
    EXPECT_EQ(printSource(source), expected) << source;
}

// Port a has no interval and port b writes [0, ...[, yet both print bare. Port e, with [1, ...[,
// shows that an open right end alone is not enough for the interval to be left out.
TEST(SourcePrinter, LocalPortsWriteEveryIntervalButTheDefault) {
  EXPECT_EQ(
      printSource("component C is port a : sync, b : sync in [0, ...[,"
                  " c : in int in [1, 2.5], d : sync in ]0, 3[,"
                  " e : sync in [1, ...[, f : sync in [0, 1000],"
                  " g : out bool in [0, 0.001] is not (P/ state s or P/ state s)"
                  " par P end",
                  1),
      "\ncomponent C\n    is\n    port a: sync,\n         b: sync,"
      "\n         c: in int in [1,2.5],\n         d: sync in ]0,3[,"
      "\n         e: sync in [1,...[,\n         f: sync in [0,1000],"
      "\n         g: out bool in [0,0.001] is not (P/state s or P/state s)"
      "\n    par\n       P\n    end\n\n");
}

// The checks drop the parentheses of formulas. A formula ending in a name
// right before a main line would take the main's name in, so it is then
// enclosed whole.
TEST(SourcePrinter, FormulasEndingInANameStayApartFromAMainLine) {
  // The enclosing depends on both the last word and what follows. "q and deadlockfree" ends in a
  // keyword and stays bare, and so does "ltl [] q" before another property. "P/value x" stays bare
  // even before M, although it ends in a name.
  const std::pair<const char*, const char*> cases[] = {
      {"property p is (q) M", "\nproperty p is (q)\n\nM\n\n"},
      {"property p is ltl [] (q) M", "\nproperty p is (ltl [] q)\n\nM\n\n"},
      {"property p is not (q) M", "\nproperty p is (not q)\n\nM\n\n"},
      {"property p is a or (q) M", "\nproperty p is (a or q)\n\nM\n\n"},
      {"property p is (q) and deadlockfree M",
       "\nproperty p is q and deadlockfree\n\nM\n\n"},
      {"property p is ltl [] (q) property r is deadlockfree",
       "\nproperty p is ltl [] q\n\nproperty r is deadlockfree\n\n"},
      {"property p is ltl [] (P/value x) M",
       "\nproperty p is ltl [] P/value x\n\nM\n\n"},
  };
  for (const auto& [source, expected] : cases) {
    // printSource cannot serve here, because the parentheses have to be removed after the parse
    // and before the print.
    TreeRun run;
    // Ends the whole test on failure, since there would be no tree to strip and print.
    ASSERT_TRUE(run.parse(source)) << source << ": " << run.errors();
    run.options.check = 1;
    ParenStripper().strip(run.decls);
    printDeclarations(run.decls, run.ctx.phase, run.options);
    EXPECT_EQ(run.out.str(), expected) << source;
    // The second parse shows only that the printed text is accepted. The grouping is pinned by the
    // string comparison before it.
    TreeRun again;
    EXPECT_TRUE(again.parse(run.out.str())) << run.out.str() << again.errors();
  }
}

// A folded constant can hold the smallest integer, which has no literal:
// source output writes an expression of that value which reads back, while
// messages quote the number itself.
// Shapes that no parsed or checked program has stop the run with the
// printing routine's name on the error stream.
TEST(SourcePrinter, ShapesWithoutSourceFormAreUnexpectedCases) {
  PrintStreams streams;
  PrintContext ctx(streams.out, streams.phase);
  // A parallel composition made by default, with no branches filled in.
  EXPECT_THROW(printComposition(ctx, false, Composition{ParComp{}}, 0), Bye);
  EXPECT_EQ(streams.err.str(), "unexpected case in printComposition, please report it\n");
  // The stream accumulates, so it is emptied for the next comparison to see the second message
  // alone.
  streams.err.str("");
  // The unbounded left end is what has no written form; an unbounded right end prints as "...[".
  EXPECT_THROW(printInterval(ctx, TimeInterval{TimeBound{Infinite{}}, TimeBound{Closed{1}}}), Bye);
  EXPECT_EQ(streams.err.str(), "unexpected case in printInterval, please report it\n");
}

// 2147483648 does not fit a 32-bit integer, so the value is written as -2147483647 - 1. The parse
// supplies zeros as placeholders, and the test overwrites them in the tree.
TEST(SourcePrinter, TheSmallestIntegerPrintsAsTextThatReadsBack) {
  TreeRun run;
  // Application binds tighter than "*", so "f 0 * 0" is a product whose left operand is the call.
  // The casts below rely on that shape.
  ASSERT_TRUE(run.parse("const m : int is 0 const n : int is f 0 * 0"));
  run.options.check = 1;
  auto* m = run.decl<ConstDecl>(0).value->as<IntExp>();
  ASSERT_NE(m, nullptr);
  m->value = INT32_MIN;
  auto* product = run.decl<ConstDecl>(1).value->as<BinopExp>();
  ASSERT_NE(product, nullptr);
  product->left->as<CallExp>()->args[0]->as<IntExp>()->value = INT32_MIN;
  product->right->as<IntExp>()->value = INT32_MIN;
  printDeclarations(run.decls, run.ctx.phase, run.options);
  // The parentheses are needed in the product: without them "*" would take only the 1 or the
  // 2147483647 next to it.
  EXPECT_EQ(run.out.str(),
            "\nconst m : int is (-2147483647 - 1)\n"
            "\nconst n : int is f (-2147483647 - 1) * (-2147483647 - 1)\n\n");
  // The same tree as message text: the call's argument is enclosed, the right operand of the
  // product is not.
  EXPECT_EQ(expText(*run.decl<ConstDecl>(1).value, run.ctx.phase, &run.options),
            "f (-2147483648) * -2147483648");
}

// A stream's default format would write the last two values as 2.14748e+09 and 5e+09. 2147483647
// is the largest 32-bit integer and prints without a fraction, while 5e9 lies above it and gets
// ".0".
TEST(SourcePrinter, RealsPrintInPlainDecimals) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},          {3, "3"},          {1000, "1000"},
      {120000, "120000"}, {2.5, "2.5"},     {0.1, "0.1"},
      {0.001, "0.001"},  {0.00015, "0.00015"}, {12.25, "12.25"},
      {2147483647, "2147483647"}, {5e9, "5000000000.0"},
  };
  for (const auto& [value, expected] : cases) {
    std::ostringstream os;
    printRealValue(os, value);
    EXPECT_EQ(os.str(), expected) << value;
  }
  // A decimal too large for a double lexes as infinity; so does its text.
  std::ostringstream os;
  printRealValue(os, std::numeric_limits<double>::infinity());
  // A 1 with 309 zeros is 10^309, above the largest double of about 1.8 * 10^308, so reading it
  // gives infinity again.
  EXPECT_EQ(os.str(), "1" + std::string(309, '0') + ".0");
}

}  // namespace
}  // namespace velc
