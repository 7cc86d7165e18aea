/*
 * Tests the constants computed by the declaration checks: each test writes declarations as source
 * text, runs them and reads the bindings or the diagnostics. The first two tests go through
 * expectConstant, which puts one case behind a fixed set of helper declarations. The others write
 * their own programs, for errors that let the run go on, for structural equality, and for very
 * long or heavily shared values. A refused constant is expected to have no binding, so lookups are
 * tested for null before a value is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/const_eval.h"
#include "check_test_util.h"

namespace velc {
namespace {

// When error is set, expected is not looked at, and the rows put 0 there.
struct ConstCase {
  const char* type;
  const char* value;
  // The integer value, or the diagnostic line when `error` is set.
  std::int32_t expected;
  const char* error = nullptr;
};

constexpr const char* kOutOfRange =
    "Error: constant expression line 1: numeric out of range when computing constant\n";
constexpr const char* kIllFormed =
    "Error: constant declaration line 1: ill-formed constant (function call in value ?)\n";
constexpr const char* kIllTyped = "Error: expression line 1: ill typed expression\n";

// Evaluates "const c : TYPE is VALUE" written on the first line, before
// the declarations it may use (an extern f, a union u, an array a and a
// record r).
void expectConstant(const ConstCase& c) {
  // Names the failing row, since all rows of a table run inside one test.
  SCOPED_TRACE(std::string(c.type) + " is " + c.value);
  CheckRun run;
  const std::string source = std::string("extern f (int) : int is ext ") +
                             "type u is union A | B of int end "
                             "const a : array 3 of int is [1, 2, 3] "
                             "const r : record a, b : int end is {a = 4, b = 5} "
                             "const q : queue 3 of int is {|1, 2, 3|} "
                             "const c : " + c.type + " is " + c.value;
  bool ok = run.check(source);
  if (c.error) {
    EXPECT_FALSE(ok);
    // Only the first diagnostic is compared. With no newline in the output, npos + 1 wraps to 0
    // and the text compared is empty, so the row fails rather than passing by accident.
    EXPECT_EQ(run.errors().substr(0, run.errors().find('\n') + 1), c.error);
    EXPECT_EQ(run.value<ConstBinding>("c"), nullptr);
    return;
  }
  const auto* b = run.value<ConstBinding>("c");
  ASSERT_NE(b, nullptr) << run.errors();
  // The binding must hold a computed literal, not the expression as written: "7 + 5" is stored as
  // the integer 12.
  const auto* i = b->value->as<IntExp>();
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->value, c.expected);
}

// Division rounds down and the remainder takes the sign of the divisor, unlike C++, which
// truncates towards zero. So -7 / 2 is -4 and -7 % 2 is 1, as -7 = 2 * -4 + 1; likewise 7 % -2 is
// -1, as 7 = -2 * -4 - 1.
TEST(ConstEval, IntegerArithmetic) {
  // A result must fit both 32 bits and the declared type. 46341 * 46341 is 2147488281, so even its
  // negation is too far from zero. The least integer divided by -1 would be 2147483648 and is
  // refused, while its remainder is a plain 0. For "-5..-1", the literal - 7 is already ill typed,
  // but - (3 + 4) fails only once computed.
  const std::vector<ConstCase> cases = {
      {"int", "7 + 5", 12},
      {"0..10", "7 + 5", 0, kOutOfRange},
      {"nat", "2 - 3", 0, kOutOfRange},
      {"int", "2 - 3", -1},
      {"int", "-7 / 2", -4},
      {"int", "7 / -2", -4},
      {"int", "-8 / 2", -4},
      {"int", "7 / 2", 3},
      {"int", "-7 % 2", 1},
      {"int", "7 % -2", -1},
      {"int", "-7 % -2", -1},
      {"int", "6 % -3", 0},
      {"int", "1 / 0", 0, kOutOfRange},
      {"int", "1 % 0", 0, kOutOfRange},
      {"int", "2147483647 + 1", 0, kOutOfRange},
      {"int", "- 2147483647 - 1", -2147483647 - 1},
      {"int", "(- 2147483647 - 1) / - 1", 0, kOutOfRange},
      {"int", "(- 2147483647 - 1) % - 1", 0},
      {"int", "65536 * 65536", 0, kOutOfRange},
      {"int", "- 46341 * 46341", 0, kOutOfRange},
      {"-5..-1", "- 3", -3},
      {"-5..-1", "- 7", 0, kIllTyped},
      {"-5..-1", "- (3 + 4)", 0, kOutOfRange},
      {"-9..-1", "- (3 + 4)", -7},
      {"int", "(1 + 2) * 3 - 4", 5},
      {"int", "true ? 3 : 4", 3},
      {"int", "a[2]", 3},
      {"int", "r.b", 5},
      {"int", "a[1 + 1] + r.a", 7},
      {"int", "$ 300", 300},
      {"0..9", "$ 300", 0, kOutOfRange},
  };
  for (const ConstCase& c : cases) expectConstant(c);
}

// The front of a queue literal is its right end: for q, {|1, 2, 3|}, first gives 3, and after one
// dequeue it gives 2.
TEST(ConstEval, QueuesAndCalls) {
  // Calls are refused with or without parentheses, although f is declared: a constant may not
  // depend on a function call.
  const std::vector<ConstCase> cases = {
      {"int", "first q", 3},
      {"int", "first (dequeue q)", 2},
      {"int", "length q", 3},
      {"int", "length ({|1, 2|})", 0, kIllTyped},
      // A literal's capacity comes from where it is used.
      {"int", "first (dequeue ({|1, 2, 3|}))", 0, kIllTyped},
      {"int", "first (enqueue (enqueue ({||}, 1), 2))", 0,
       "Error: constant expression line 1: queue overflow when computing constant\n"},
      {"int", "f 3", 0, kIllFormed},
      {"int", "f (3)", 0, kIllFormed},
      {"int", "x", 0, "Error: expression line 1: unbound variable x\n"},
  };
  for (const ConstCase& c : cases) expectConstant(c);
}

TEST(ConstEval, QueueLimits) {
  CheckRun run;
  // b overflows because its capacity of 1 is already used. c has capacity 2 and holds two values,
  // so full c is true, append fails, and two dequeues leave it empty.
  EXPECT_FALSE(run.check(
      "const a : int is first ({||})\n"
      "const b : queue 1 of int is enqueue ({|1|}, 2)\n"
      "const c : queue 2 of int is enqueue ({|1|}, 2)\n"
      "const d : bool is full c\n"
      "const e : bool is empty (dequeue (dequeue c))\n"
      "const f : int is first (append (c, 3))\n"
      "const g : int is first (enqueue (dequeue c, 3))\n"
      "main"));
  EXPECT_EQ(run.errors(),
            "Error: constant expression line 1: queue underflow when computing constant\n"
            "Error: constant expression line 2: queue overflow when computing constant\n"
            "Error: constant expression line 6: queue overflow when computing constant\n"
            "Error: main line 8: unbound component main\n");
  const auto* d = run.value<ConstBinding>("d");
  const auto* e = run.value<ConstBinding>("e");
  ASSERT_TRUE(d && e);
  EXPECT_TRUE(d->value->as<BoolExp>()->value);
  EXPECT_TRUE(e->value->as<BoolExp>()->value);
  // c holds 1 at the front and 2 behind it; dequeue drops 1, enqueue puts 3
  // behind 2.
  ASSERT_NE(run.value<ConstBinding>("g"), nullptr);
  EXPECT_EQ(run.value<ConstBinding>("g")->value->as<IntExp>()->value, 2);
}

TEST(ConstEval, EqualityIsStructural) {
  CheckRun run;
  // The result is not tested, because the unbound main makes the run fail. The constants declared
  // before it stay in the global scope and can still be read.
  run.check(
      "type u is union A | B of int end\n"
      "const a : bool is 1 = 1\n"
      "const b : bool is {x = 1, y = true} = {y = true, x = 1}\n"
      "const c : bool is B 2 <> B 2\n"
      "const d : bool is [A, B 1] = [A, B 1]\n"
      "const e : bool is 1 < 2 and not (2 <= 1) or false\n"
      "main");
  // b shows that the order of record fields does not matter. c is left out because it applies <>
  // to equal values and must be false.
  for (const char* name : {"a", "b", "d", "e"}) {
    const auto* v = run.value<ConstBinding>(name);
    ASSERT_NE(v, nullptr) << name << "\n" << run.errors();
    EXPECT_TRUE(v->value->as<BoolExp>()->value) << name;
  }
  ASSERT_NE(run.value<ConstBinding>("c"), nullptr);
  EXPECT_FALSE(run.value<ConstBinding>("c")->value->as<BoolExp>()->value);
}

TEST(ConstEval, ConstantsAndConstructorsAreValues) {
  CheckRun run;
  ASSERT_TRUE(run.check(
      "type u is union A | B of int end\n"
      "const n : nat is 3\n"
      "const k : int is n * n + 1\n"
      "const v : u is B (k - 1)\n"
      "type q is queue n of bool\n"))
      << run.errors();
  // k is 3 * 3 + 1 = 10, and v then carries k - 1 = 9. The queue type shows that a named constant
  // can also serve as a size.
  ASSERT_TRUE(run.value<ConstBinding>("k") && run.value<ConstBinding>("v")) << run.errors();
  EXPECT_EQ(run.value<ConstBinding>("k")->value->as<IntExp>()->value, 10);
  const auto* v = run.value<ConstBinding>("v")->value->as<ConstrExp>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->constructor, "B");
  EXPECT_EQ(v->arg->as<IntExp>()->value, 9);
}

// Long operator chains are evaluated in a loop, not one call per operand.
TEST(ConstEval, LongChains) {
  std::string sum = "0";
  for (int i = 0; i < 100000; ++i) sum += " + 1";
  CheckRun run;
  run.check("const c : int is " + sum + "\nmain");
  const auto* c = run.value<ConstBinding>("c");
  // The output is cut to 200 characters, as a message quoting the sum could be very long.
  ASSERT_NE(c, nullptr) << run.errors().substr(0, 200);
  EXPECT_EQ(c->value->as<IntExp>()->value, 100000);
}

// Constants share the values they name: "c" of LEVELS levels holds 8^LEVELS
// copies of c0, "d" is built apart with the same shape, and "e" differs in
// its deepest scalar. Comparisons cost one visit per distinct pair of nodes,
// so even 2^30 scalars compare at once.
std::string sharedChains(int levels, const std::string& comparisons) {
  std::string source = "const c0 : nat is 1\nconst d0 : nat is 1\nconst e0 : nat is 2\n";
  // Each level adds four lines that name the previous level eight times, so the text grows evenly
  // while the value grows eightfold.
  for (int i = 1; i <= levels; ++i) {
    const std::string n = std::to_string(i), p = std::to_string(i - 1);
    source += "type t" + n + " is array 8 of " + (i == 1 ? "nat" : "t" + p) + "\n";
    for (const char* c : {"c", "d", "e"}) {
      source += std::string("const ") + c + n + " : t" + n + " is [";
      for (int k = 0; k < 8; ++k) source += std::string(k ? ", " : "") + c + p;
      source += "]\n";
    }
  }
  return source + comparisons + "process P is states s from s loop\nP";
}

TEST(ConstEval, SharedValuesCompareOncePerNode) {
  CheckRun run;
  // Nine indices into c10 and eight into d9 both leave an array of eight ones, so deep compares
  // two values of the same type. differ uses <>, so that all four constants are expected to be
  // true.
  ASSERT_TRUE(run.check(sharedChains(10,
                                     "const same : bool is c10 = c10\n"
                                     "const equal : bool is c10 = d10\n"
                                     "const differ : bool is c10 <> e10\n"
                                     "const deep : bool is c10[7][7][7][7][7][7][7][7][7] = d9[0][0][0][0][0][0][0][0]\n")))
      << run.errors();
  for (const char* name : {"same", "equal", "differ", "deep"}) {
    const auto* v = run.value<ConstBinding>(name);
    ASSERT_NE(v, nullptr) << name;
    EXPECT_TRUE(v->value->as<BoolExp>()->value) << name;
  }
}

// A value of more than 2^32 - 1 scalars stops with a check error; what
// names it is then unbound.
TEST(ConstEval, ValueBeyond32BitSizesIsRefused) {
  CheckRun run;
  // 8^11 is 2^33 and exceeds the limit, while 8^10 is 2^30 and c10 stays bound.
  EXPECT_FALSE(run.check(sharedChains(11, "const z : bool is c11 = c11\n")));
  EXPECT_EQ(run.value<ConstBinding>("c11"), nullptr);
  ASSERT_NE(run.value<ConstBinding>("c10"), nullptr);
  EXPECT_EQ(run.errors().substr(0, run.errors().find('\n') + 1),
            "Error: constant expression line 45: value too large when computing constant\n");
}

}  // namespace
}  // namespace velc
