#include "print/exp_printer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../syntax/tree_test_util.h"
#include "syntax/tree/decl.h"

namespace velc {
namespace {

struct ExpCase {
  const char* source;  // the value of a constant
  const char* bare;    // printed after checking
  const char* paren;   // printed in a parse-only run
};

// Parses "const k : int is SOURCE" and prints the value.
std::string printValue(const char* source, int check, int detail = 0) {
  TreeRun run;
  if (!run.parse(std::string("const k : int is ") + source)) {
    ADD_FAILURE() << source << ": " << run.errors();
    return "";
  }
  run.options.check = check;
  run.options.detail = detail;
  return expText(*run.decl<ConstDecl>(0).value, &run.options);
}

TEST(ExpPrinter, PrintsEveryFormAsTheSourceReadsIt) {
  const ExpCase cases[] = {
      {"-(-5) + +3 - - 7", "- (-5) + 3 - -7", "((- (-5) + 3) - -7)"},
      {"(a + b) * c", "(a + b) * c", "((a + b) * c)"},
      {"a - b - c", "a - b - c", "((a - b) - c)"},
      {"a - (b - c)", "a - (b - c)", "(a - (b - c))"},
      {"not (k = 0) and k <> 1 or k >= 2",
       "not (k = 0) and k <> 1 or k >= 2",
       "((not (k = 0) and (k <> 1)) or (k >= 2))"},
      {"b ? k : b ? 1 : 2", "b ? k : b ? 1 : 2", "((b ? k : b) ? 1 : 2)"},
      {"b ? (b ? 1 : 2) : 3", "b ? (b ? 1 : 2) : 3", "(b ? (b ? 1 : 2) : 3)"},
      {"{z = true, y = 2}", "{y=2,z=true}", "{y=2,z=true}"},
      {"append({|1, 2|}, enqueue({||}, 3))", "append({|1,2|},enqueue({||},3))",
       "append({|1,2|},enqueue({||},3))"},
      {"[1, -2, (3), [4]]", "[1,-2,(3),[4]]", "[1,-2,(3),[4]]"},
      {"first q + length q + $ k", "first q + length q + $ k",
       "((first q + length q) + $ k)"},
      {"full q or dequeue q = q", "full q or dequeue q = q",
       "(full q or (dequeue q = q))"},
      {"r.x.a + a[0][1] + (a)[k + 1]", "r.x.a + a[0][1] + (a)[k + 1]",
       "((r.x.a + a[0][1]) + (a)[(k + 1)])"},
      {"f () + f x + f 3 + f (x) + f (((x)))", "f () + f x + f 3 + f x + f x",
       "((((f () + f x) + f 3) + f x) + f x)"},
      {"f (x, y, z) + f a.b + f a[1] + f (g x, 1)",
       "f (x,y,z) + f a.b + f a[1] + f (g x,1)",
       "(((f (x,y,z) + f a.b) + f a[1]) + f (g x,1))"},
      {"f ((a + b))", "f (a + b)", "f ((a + b))"},
      {"f (true)", "f true", "f true"},
      {"f ({a = 1})", "f ({a=1})", "f ({a=1})"},
      {"assert (k > 0) and assert b", "assert (k > 0) and assert b",
       "(assert (k > 0) and assert b)"},
  };
  for (const ExpCase& c : cases) {
    EXPECT_EQ(printValue(c.source, 1), c.bare) << c.source;
    EXPECT_EQ(printValue(c.source, 0), c.paren) << c.source;
  }
}

}  // namespace
}  // namespace velc
