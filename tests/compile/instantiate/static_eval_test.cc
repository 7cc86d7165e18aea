/*
 * Checks how expressions and statements are folded at compile time, and how an init statement is
 * run on stored values. The StaticEval tests build nodes in the fixture's arena, put variable
 * values in one store and compare the node that evalExp or evalCall gives back. Evaluation ends in
 * a folded or partly folded node, in EvalAbandoned, or in Bye after an error text has gone to err.
 * The InitStatement tests add two stores, one for values the init reads and one that its
 * assignments update, so the order of steps inside a test matters.
 */
#include "compile/instantiate/static_eval.h"

#include <gtest/gtest.h>

#include <limits>

#include "../norm_nodes.h"
#include "compile/instantiate/static_eval_init.h"

namespace velc {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// ctx can take the address of arena because base classes are constructed before members. Values
// added to store stay for the rest of a test and change how later expressions fold.
struct StaticEval : ::testing::Test, NormNodes {
  ValueStore store;
  EvalContext ctx{&arena, phase};

  NormExpRef eval(NormExpRef e) { return evalExp(e, store, ctx); }
  std::int32_t value(NormExpRef e) {
    NormExpRef r = eval(e);
    const auto* k = r->as<norm::IntConst>();
    EXPECT_NE(k, nullptr) << text(r);
    return k ? k->value : 0;
  }
  // The error text of an evaluation that stops the run.
  std::string stopped(NormExpRef e) {
    // Error texts pile up in err, so it is emptied first; a test can then compare one message per
    // call.
    err.str("");
    EXPECT_THROW(eval(e), Bye);
    return err.str();
  }
};

struct ArithmeticCase {
  std::int32_t code;
  std::int32_t a;
  std::int32_t b;
  std::int32_t expected;
};

TEST_F(StaticEval, DivisionFloorsAndRemainderTakesTheDivisorsSign) {
  // Each row is an operator code, two operands and the result. Division rounds down, and the
  // remainder satisfies a = q * b + r: -7 = -4 * 2 + 1 and 7 = -4 * -2 - 1. The pair kMin and -1
  // needs care because the built-in C++ remainder is undefined for it, though the answer is 0.
  const ArithmeticCase cases[] = {
      {0, 7, 2, 3},   {0, -7, 2, -4}, {0, 7, -2, -4}, {0, -7, -2, 3}, {0, 0, -3, 0},   {0, 6, -2, -3},
      {2, 7, 2, 1},   {2, 7, -2, -1}, {2, -7, 2, 1},  {2, -7, -2, -1}, {2, 0, -3, 0},  {2, kMin, -1, 0},
      {4, 2, 3, 5},   {3, 2, 3, -1},  {1, -4, 3, -12},
  };
  for (const ArithmeticCase& c : cases)
    EXPECT_EQ(value(bin(c.code, num(c.a), num(c.b))), c.expected) << c.code << " " << c.a << " " << c.b;
}

TEST_F(StaticEval, OverflowAbandonsTheEvaluation) {
  // The quotient would be 2147483648, one above the largest 32-bit value. Such an overflow throws
  // EvalAbandoned, while a result that merely leaves its type's range stops the run with a
  // message, as the next test shows.
  EXPECT_THROW(eval(bin(0, num(kMin), num(-1))), EvalAbandoned);
  EXPECT_THROW(eval(bin(4, num(std::numeric_limits<std::int32_t>::max()), num(1))), EvalAbandoned);
  EXPECT_THROW(eval(bin(1, num(65536), num(65536))), EvalAbandoned);
  EXPECT_THROW(eval(un(0, num(kMin))), EvalAbandoned);
  // The sum 2 would fit in 32 bits; here it is the Boolean typing that makes the evaluation give
  // up.
  EXPECT_THROW(eval(bin(4, num(1, normBool()), num(1, normBool()), normBool())), EvalAbandoned);
}

TEST_F(StaticEval, RangeAndDivisionErrorsQuoteTheExpression) {
  NormTypeRef byte = interval(0, 255);
  // The type on the operator node sets the range: 200 and 100 both lie in 0 .. 255, but 300
  // doesn't.
  EXPECT_EQ(stopped(bin(4, num(200, byte), num(100, byte), byte)),
            "cannot compile: out of range numeric value when computing:\n(200 + 100)\n");
  EXPECT_EQ(stopped(bin(3, num(1), num(2), normNat())),
            "cannot compile: out of range numeric value when computing:\n(1 - 2)\n");
  EXPECT_EQ(stopped(un(3, num(300), byte)), "cannot compile: out of range numeric value when computing:\n$(300)\n");
  // The quoted node is the one computed, as written before folding.
  EXPECT_EQ(text(eval(bin(2, var("x"), bin(3, num(1), num(1))))), "(x % 0)");
  // While x was unknown, the zero divisor raised no error. Once x has a value the remainder must
  // be computed, and the message shows 1 - 1, not the 0 it folds to.
  store.add("x", num(5));
  EXPECT_EQ(stopped(bin(2, var("x"), bin(3, num(1), num(1)))),
            "cannot compile: division by zero when computing:\n(x % (1 - 1))\n");
}

TEST_F(StaticEval, ComparisonsAndBooleans) {
  EXPECT_TRUE(eval(bin(6, num(1), num(1)))->is<norm::True>());
  EXPECT_TRUE(eval(bin(5, num(1), num(1)))->is<norm::False>());
  // Under codes 6 and 5 two different constants stay a Binary, while equal ones are decided, so a
  // caller must be ready for either outcome.
  EXPECT_TRUE(eval(bin(6, num(1), num(2)))->is<norm::Binary>());
  EXPECT_TRUE(eval(bin(5, num(1), num(2)))->is<norm::Binary>());
  EXPECT_TRUE(eval(bin(9, num(1), num(2)))->is<norm::True>());
  EXPECT_TRUE(eval(bin(7, num(1), num(2)))->is<norm::False>());
  NormExpRef less = bin(9, var("a"), var("b"));
  // Negation moves into the comparison and turns < into >=. Comparing with False has the same
  // effect, while a double negation or a comparison with True gives back the operand.
  EXPECT_EQ(text(eval(un(2, less, normBool()))), "(a >= b)");
  EXPECT_EQ(text(eval(un(2, un(2, var("c", normBool()), normBool()), normBool()))), "c");
  EXPECT_EQ(text(eval(bin(6, normFalse(), less, normBool()))), "(a >= b)");
  EXPECT_EQ(text(eval(bin(6, var("c", normBool()), normTrue(), normBool()))), "c");
  NormExpRef c = var("c", normBool());
  EXPECT_TRUE(eval(bin(12, c, normFalse(), normBool()))->is<norm::False>());
  EXPECT_EQ(eval(bin(12, c, normTrue(), normBool())), c);
  EXPECT_TRUE(eval(bin(11, c, normTrue(), normBool()))->is<norm::True>());
  EXPECT_EQ(eval(bin(11, normFalse(), c, normBool())), c);
  EXPECT_TRUE(eval(bin(6, var("x"), var("x")))->is<norm::True>());
  EXPECT_TRUE(eval(makeExp(arena, norm::Cond{bin(9, num(1), num(2)), num(3), var("x")}))->is<norm::IntConst>());
}

TEST_F(StaticEval, VariablesFieldsIndicesAndConstructors) {
  NormTypeRef arr = makeType(arena, norm::Array{2, normInt()});
  store.add("a", makeExp(arena, norm::ArrayLit{{num(10), num(20)}, arr}));
  store.add("x", num(1));
  // Indices count from 0, so x = 1 selects 20. Index 2 is past the end of the two elements and
  // throws EvalAbandoned, not Bye.
  EXPECT_EQ(value(makeExp(arena, norm::Index{var("a", arr), var("x"), normInt()})), 20);
  EXPECT_THROW(eval(makeExp(arena, norm::Index{var("a", arr), num(2), normInt()})), EvalAbandoned);
  EXPECT_EQ(text(eval(bin(4, var("x"), var("y")))), "(1 + y)");
  NormTypeRef rec = makeType(arena, norm::Record{{{"f", normInt()}, {"g", normInt()}}});
  NormExpRef lit = makeExp(arena, norm::RecordLit{{{"f", num(3)}, {"g", var("x")}}, rec});
  EXPECT_EQ(value(makeExp(arena, norm::Field{lit, "g", normInt()})), 1);
  NormTypeRef u = makeType(arena, norm::Union{{{"c", normInt()}, {"d", nullptr}}});
  NormExpRef built = makeExp(arena, norm::Construct{"c", bin(4, num(1), num(1)), u});
  EXPECT_TRUE(eval(makeExp(arena, norm::Matches{"c", built}))->is<norm::True>());
  EXPECT_TRUE(eval(makeExp(arena, norm::Matches{"d", built}))->is<norm::False>());
  EXPECT_EQ(value(makeExp(arena, norm::Destr{"c", built})), 2);
  // Calls are never run; their arguments are folded.
  EXPECT_EQ(text(eval(call("f", {bin(4, var("x"), num(1))}))), "f (2)");
}

TEST_F(StaticEval, QueueLiteralsHaveTheirFrontAtTheEnd) {
  NormTypeRef q4 = queue(4, normInt());
  NormExpRef abc = qlit({num(1), num(2), num(3)}, q4);
  // The last element of the list is the front, so code 7 reads 3 and code 6 drops it. QueueBinary
  // with 1 inserts at the start of the list, and with 0 at its end.
  EXPECT_EQ(value(un(7, abc, normInt())), 3);
  auto elements = [&](NormExpRef e) {
    std::vector<std::int32_t> out;
    for (NormExpRef x : eval(e)->as<norm::QueueLit>()->elements) out.push_back(x->as<norm::IntConst>()->value);
    return out;
  };
  EXPECT_EQ(elements(un(6, abc, q4)), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(elements(makeExp(arena, norm::QueueBinary{1, q4, abc, num(9)})), (std::vector<std::int32_t>{9, 1, 2, 3}));
  EXPECT_EQ(elements(makeExp(arena, norm::QueueBinary{0, q4, abc, num(9)})), (std::vector<std::int32_t>{1, 2, 3, 9}));
  NormExpRef two = eval(un(8, qlit({num(1), num(2)}, q4), normInt()));
  EXPECT_EQ(two->as<norm::IntConst>()->value, 2);
  EXPECT_EQ(two->as<norm::IntConst>()->type->as<norm::Interval>()->hi, 3);
  EXPECT_TRUE(eval(un(4, qlit({num(1), num(2), num(3), num(4)}, q4), normBool()))->is<norm::True>());
  EXPECT_TRUE(eval(un(5, abc, normBool()))->is<norm::False>());
  EXPECT_EQ(stopped(un(7, qlit({}, q4), normInt())), "cannot compile: bad queue operation\n");
  // The literal's own type has capacity 4 and would leave room for a fourth element; the capacity
  // 3 on the operation's type is the one that applies.
  EXPECT_EQ(stopped(makeExp(arena, norm::QueueBinary{1, queue(3, normInt()), abc, num(9)})),
            "cannot compile: bad queue operation\n");
}

TEST_F(StaticEval, StatementsOfStatementExpressions) {
  store.add("x", num(1));
  NormStmRef s = seqList({normNull(), assign(var("y"), bin(4, var("x"), num(1))), normNull()});
  NormExpRef let = makeExp(arena, norm::LetExp{s, var("y")});
  const auto* folded = eval(let)->as<norm::LetExp>();
  ASSERT_NE(folded, nullptr);
  EXPECT_EQ(text(folded->statement), text(assign(var("y"), num(2))));
  EXPECT_EQ(value(makeExp(arena, norm::LetExp{seqList({normNull(), normNull()}), var("x")})), 1);
  // evalCall folds the condition but keeps the If with both branches, unlike a conditional
  // expression, where a decided condition selects one side.
  NormStmRef kept = evalCall(ifs(bin(9, num(1), num(2)), assign(var("y"), num(1)), assign(var("y"), num(2))), store, ctx);
  EXPECT_TRUE(kept->as<norm::If>()->condition->is<norm::True>());
  EXPECT_TRUE(kept->as<norm::If>()->elsePart->is<norm::Assign>());
  NormExpRef arrayTarget = makeExp(arena, norm::Index{var("a"), bin(4, var("x"), num(1)), normInt()});
  EXPECT_EQ(text(evalCall(assign(arrayTarget, num(0)), store, ctx)),
            text(assign(makeExp(arena, norm::Index{var("a"), num(2), normInt()}), num(0))));
  err.str("");
  EXPECT_THROW(evalCall(seqList({assign(var("y"), num(1)), makeStm(arena, norm::MatchError{3})}), store, ctx), Bye);
  EXPECT_EQ(err.str(), "cannot compile: match error in function\n");
}

// tmps supplies values that an init reads; assignments write to vars, and their targets must
// already be there. run returns the state names of the To it reached, or an empty list when the
// statement ends without one.
struct InitStatement : StaticEval {
  ValueStore tmps;
  ValueStore vars;

  std::vector<std::string> run(NormStmRef s) { return evalInitStatement(s, tmps, vars, ctx); }
  std::string failure(NormStmRef s) {
    err.str("");
    EXPECT_THROW(run(s), Bye);
    return err.str();
  }
  std::int32_t stored(const std::string& name) { return vars.find(name)->as<norm::IntConst>()->value; }
};

TEST_F(InitStatement, RunsUpToTheTargetState) {
  vars.add("x", num(0));
  tmps.add("n", num(3));
  NormStmRef s = seqList({assign(var("x"), bin(4, var("n"), num(1))), to({"s"}), assign(var("x"), num(9))});
  EXPECT_EQ(run(s), std::vector<std::string>{"s"});
  EXPECT_EQ(stored("x"), 4);
  EXPECT_TRUE(run(assign(var("x"), num(5))).empty());
  EXPECT_EQ(stored("x"), 5);
}

TEST_F(InitStatement, ValueThatDoesNotFoldIsStored) {
  vars.add("x", num(0));
  // The call isn't run, so the whole sum becomes the value of x. That is no error by itself, but a
  // condition depending on it would fail.
  run(assign(var("x"), bin(4, call("f", {}), num(1))));
  EXPECT_EQ(text(vars.find("x")), "(f () + 1)");
}

TEST_F(InitStatement, LoopsConditionalsAndPaths) {
  NormTypeRef range = interval(0, 3);
  NormTypeRef arr = makeType(arena, norm::Array{4, normInt()});
  vars.add("i", num(0, range));
  vars.add("sum", num(0));
  vars.add("a", makeExp(arena, norm::ArrayLit{{num(0), num(0), num(0), num(0)}, arr}));
  NormExpRef element = makeExp(arena, norm::Index{var("a", arr), var("i", range), normInt()});
  // The loop takes its bounds from the type of i. The sums are 0, 1, 3 and 6, and code 8 is a
  // strict comparison, so a[1] keeps 0 while a[2] and a[3] get 3 and 6.
  NormStmRef body = seqList({assign(var("sum"), bin(4, var("sum"), var("i", range))),
                             ifs(bin(8, var("i", range), num(1)), assign(element, var("sum")))});
  run(makeStm(arena, norm::Foreach{var("i", range), body}));
  EXPECT_EQ(stored("sum"), 6);
  EXPECT_EQ(text(vars.find("a")), "[0,0,3,6]");
  // Doubling gives 12, 24, 48, 96, 192, and 192 is the first value that fails the condition.
  run(makeStm(arena, norm::While{bin(9, var("sum"), num(100)), assign(var("sum"), bin(1, var("sum"), num(2)))}));
  EXPECT_EQ(stored("sum"), 192);
}

TEST_F(InitStatement, FillingAnArrayIsLinearAndCopiesStayApart) {
  // Copying the array at each of the 50000 element assignments would move 2.5 billion references,
  // so elements have to change in place, yet without touching another variable that was given the
  // same array.
  const std::int32_t n = 50000;
  NormTypeRef range = interval(0, n - 1);
  NormTypeRef arr = makeType(arena, norm::Array{n, normInt()});
  vars.add("i", num(0, range));
  vars.add("a", makeExp(arena, norm::ArrayLit{NormExpList(n, num(0)), arr}));
  vars.add("b", makeExp(arena, norm::ArrayLit{NormExpList(n, num(0)), arr}));
  NormExpRef a = var("a", arr);
  NormExpRef element = makeExp(arena, norm::Index{a, var("i", range), normInt()});
  NormExpRef first = makeExp(arena, norm::Index{a, num(0), normInt()});
  // After b := a, changing a leaves b as it was.
  run(seqList({makeStm(arena, norm::Foreach{var("i", range), assign(element, var("i", range))}),
               assign(var("b", arr), a), assign(first, num(-1))}));
  const auto& filled = vars.find("a")->as<norm::ArrayLit>()->elements;
  EXPECT_EQ(filled[n - 1]->as<norm::IntConst>()->value, n - 1);
  EXPECT_EQ(vars.find("b")->as<norm::ArrayLit>()->elements[1]->as<norm::IntConst>()->value, 1);
  EXPECT_EQ(vars.find("a")->as<norm::ArrayLit>()->elements[0]->as<norm::IntConst>()->value, -1);
  EXPECT_EQ(vars.find("b")->as<norm::ArrayLit>()->elements[0]->as<norm::IntConst>()->value, 0);
}

TEST_F(InitStatement, Failures) {
  vars.add("x", num(0));
  EXPECT_EQ(failure(ifs(bin(6, call("f", {}), num(1)), assign(var("x"), num(1)))),
            "cannot compile: cannot statically evaluate init statement, functions cannot be called statically\n");
  // A call assigned stays in the store; a condition on it cannot be decided.
  EXPECT_EQ(failure(seqList({assign(var("x"), call("f", {})), ifs(bin(6, var("x"), num(1)), assign(var("x"), num(1)))})),
            "cannot compile: cannot statically evaluate init statement, functions cannot be called statically\n");
  EXPECT_EQ(failure(assign(var("x"), var("unknown"))),
            "cannot compile: cannot evaluate init statement, missing initialization ?\n");
  EXPECT_EQ(failure(assign(var("y"), num(1))), "unexpected failure (unfoldProgram4), please report it\n");
  EXPECT_EQ(failure(on(normTrue())),
            "unexpected failure (unexpected guard statement in init statement), please report it\n");
  EXPECT_EQ(failure(sync("p")), "unexpected failure (unexpected statement in init statement), please report it\n");
  // The overflow that evalExp reports as EvalAbandoned doesn't escape from evalInitStatement: it
  // is turned into Bye with a message.
  EXPECT_EQ(failure(assign(var("x"), bin(4, num(std::numeric_limits<std::int32_t>::max()), num(1)))),
            "unexpected failure (evalInitStatement.evalInit), please report it\n");
}

}  // namespace
}  // namespace velc
