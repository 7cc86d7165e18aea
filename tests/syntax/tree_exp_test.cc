// Expression and type trees: the nodes the force routines build, checked
// both on hand-made deferred actions (independent of the parser) and on
// parsed source text (grouping as the grammar gives it).
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "syntax/tree/exp.h"
#include "syntax/tree/force_exp.h"
#include "syntax/tree/force_type.h"
#include "syntax/tree/type_exp.h"
#include "hand_actions.h"
#include "tree_test_util.h"

namespace velc {
namespace {

// ---------------------------------------------------------------------------
// A compact rendering of trees, so that expected shapes read as one line.
// Parentheses of the source show as <...>.

std::string show(const Exp* e);
// Declared ahead, like the overload above it, because showList and showGroups call show before it
// is defined.
std::string show(const TypeExp* t);

// Each element brings its own leading blank, so an empty list adds nothing and a call without
// arguments reads "(call f)". The closing text of array and queue literals has a blank of its own,
// which is why an empty queue reads "{| |}".
std::string showList(const ExpList& list) {
  std::string s;
  for (const Exp* e : list) s += " " + show(e);
  return s;
}

// Groups keep their stored order and are not merged, so "x, y : nat, z : bool" gives " [x y]:nat
// [z]:bool". That makes the grouping of names part of the expected text.
std::string showGroups(const std::vector<NameGroup>& groups) {
  std::string s;
  for (const NameGroup& g : groups) {
    s += " [";
    // The index tells the first name from the rest, so blanks stand between names and not before
    // the first.
    for (std::size_t i = 0; i < g.names.size(); ++i)
      s += (i ? " " : "") + g.names[i];
    s += "]:" + show(g.type);
  }
  return s;
}

// Tries the node kinds one after another and recurses into the operands. The recursion is as deep
// as the tree, so the tests on very deep trees walk down them with loops and call this on small
// pieces. The node must not be null.
std::string show(const Exp* e) {
  if (e->is<AnyExp>()) return "any";
  if (auto* b = e->as<BoolExp>()) return b->value ? "true" : "false";
  if (auto* c = e->as<CallExp>()) return "(call " + show(c->callee) + showList(c->args) + ")";
  if (auto* f = e->as<FieldExp>()) return "(. " + show(f->record) + " " + f->field + ")";
  if (auto* x = e->as<IndexExp>()) return "([] " + show(x->array) + " " + show(x->index) + ")";
  if (auto* i = e->as<IdentExp>()) return i->name;
  if (auto* n = e->as<IntExp>()) return std::to_string(n->value);
  if (auto* c = e->as<ConstrExp>()) return "(constr " + c->constructor + " " + show(c->arg) + ")";
  if (auto* r = e->as<RefExp>()) return "&" + r->name;
  if (auto* a = e->as<ArrayExp>()) return "[" + showList(a->elements) + " ]";
  if (auto* q = e->as<QueueExp>()) return "{|" + showList(q->elements) + " |}";
  // Fields print in the order in which the node stores them, so the sorting done while building
  // the tree shows up in the text.
  if (auto* r = e->as<RecordExp>()) {
    std::string s = "{";
    for (const FieldValue& f : r->fields) s += " " + f.name + "=" + show(f.value);
    return s + " }";
  }
  if (auto* u = e->as<UnopExp>()) {
    std::string op = unopText(u->op.code);
    // Assert is the one operator printed with its line, as in "(assert@4 x)". The others leave it
    // out, so their expected shapes do not depend on where the source puts them.
    if (u->op.code == UnopCode::Assert) op += "@" + std::to_string(u->op.line);
    return "(" + op + " " + show(u->operand) + ")";
  }
  if (auto* q = e->as<QueueBinopExp>())
    return std::string("(") + queueOpText(q->op) + " " + show(q->first) + " " + show(q->second) + ")";
  if (auto* b = e->as<BinopExp>())
    return std::string("(") + binopText(b->op) + " " + show(b->left) + " " + show(b->right) + ")";
  if (auto* c = e->as<CondExp>())
    return "(? " + show(c->cond) + " " + show(c->ifTrue) + " " + show(c->ifFalse) + ")";
  if (auto* p = e->as<ParenExp>()) return "<" + show(p->inner) + ">";
  // A kind not handled above becomes "?", which makes a comparison fail with a readable text
  // instead of stopping the run.
  return "?";
}

// Sizes and bounds are expressions and go through the other overload, so parentheses in them show
// as well: "array (3) of nat" gives "(array <3> nat)".
std::string show(const TypeExp* t) {
  if (t->is<IntTy>()) return "int";
  if (t->is<NatTy>()) return "nat";
  if (t->is<BoolTy>()) return "bool";
  // This is also what a union group without "of" shows as its type: "union A end" gives "(union
  // [A]:none)".
  if (t->is<NoTy>()) return "none";
  if (auto* q = t->as<QueueTy>()) return "(queue " + show(q->size) + " " + show(q->element) + ")";
  if (auto* a = t->as<ArrayTy>()) return "(array " + show(a->size) + " " + show(a->element) + ")";
  if (auto* r = t->as<RecordTy>()) return "(record" + showGroups(r->fields) + ")";
  if (auto* u = t->as<UnionTy>()) return "(union" + showGroups(u->constructors) + ")";
  if (auto* i = t->as<IntervalTy>()) return "(.. " + show(i->low) + " " + show(i->high) + ")";
  // The leading quote keeps a reference to a named type apart from the built-in type names above.
  if (auto* n = t->as<NamedTy>()) return "'" + n->name;
  return "?";
}

// True when every node of e has its initial annotation.
bool freshSlots(const Exp* e) {
  // Looks at e itself and does not descend, so a caller passes each child it wants checked.
  // Identifiers come first because their annotation sits in info and has two parts: the type and
  // what the name resolves to.
  if (auto* i = e->as<IdentExp>())
    return i->info.type == noTy() &&
           std::holds_alternative<UnresolvedIdent>(i->info.kind);
  const TypeSlot* slot = e->typeSlot();
  // A node without a type slot has nothing to compare and counts as fresh.
  if (!slot) return true;
  // Array and queue literals start with a type node of their own, of size -1 and element type
  // noTy(), so for them a slot equal to noTy() would be the wrong initial state. Types are
  // compared as pointers here.
  if (e->is<ArrayExp>() || e->is<QueueExp>()) return slot->type != noTy();
  return slot->type == noTy();
}

// ---------------------------------------------------------------------------
// Hand-made deferred actions with the right-hand sides of the grammar.

class Actions {
 public:
  using A = const DeferredAction&;

  // Builds one action from a production number and its right-hand side. Tests hold on to the
  // returned references while adding many thousands of further actions, so the pool must not move
  // what it has handed out.
  A rule(int number, std::vector<RhsSymbol> rhs) { return pool_.rule(number, std::move(rhs)); }
  static RhsSymbol sub(A a) { return HandActions::sub(a); }
  // Stands for a keyword or punctuation mark. It carries no value but takes up its position, so
  // that the right-hand side has the same number of symbols as the production.
  static RhsSymbol tok() { return HandActions::keyword(); }
  RhsSymbol id(const std::string& text) { return pool_.ident(text); }
  static RhsSymbol nat(int value) { return HandActions::natural(value); }

  // A literal sits two levels deep: rule 262 holds the number and rule 267 makes it a primary.
  // Folding a sign into the literal has to recognise exactly this nesting.
  A natPrimary(int n) { return rule(267, {sub(rule(262, {nat(n)}))}); }
  A namePrimary(const std::string& s) { return rule(268, {id(s)}); }
  A parenPrimary(A e) { return rule(271, {tok(), sub(e), tok()}); }
  // Lifts a primary to an expression. The two levels must not be mixed up: binop, parenPrimary and
  // list take expressions, while prefix takes a primary.
  A exp(A primary) { return rule(229, {sub(primary)}); }
  A num(int n) { return exp(natPrimary(n)); }
  A name(const std::string& s) { return exp(namePrimary(s)); }
  A paren(A e) { return exp(parenPrimary(e)); }
  A binop(int number, A left, A right) { return rule(number, {sub(left), tok(), sub(right)}); }
  // The operand is a primary without the wrapper of rule 229, but the result is already an
  // expression and can go straight into parenPrimary or binop. Rule 238 is the plus sign and 239
  // the minus sign.
  A prefix(int number, A primary) { return rule(number, {tok(), sub(primary)}); }
  // The expList of the given elements, built right to left like the parser.
  A list(const std::vector<const DeferredAction*>& elements) {
    // The last element starts the list, so elements must not be empty: back() on an empty vector
    // is undefined.
    const DeferredAction* rest = &rule(223, {sub(*elements.back())});
    // Testing before the decrement lets an unsigned index run down to 0 without wrapping. With
    // three elements i takes the values 1 and 0, which gives e0, (e1, (e2)).
    for (std::size_t i = elements.size() - 1; i-- > 0;)
      rest = &rule(224, {sub(*elements[i]), tok(), sub(*rest)});
    return *rest;
  }
  // Nests the fields to the right in the order given, without sorting, so any reordering seen in a
  // test comes from forcing the action. There must be at least one field, as size() - 1 would wrap
  // around on an empty vector.
  A record(const std::vector<std::pair<std::string, const DeferredAction*>>& fields) {
    auto field = [&](std::size_t i) -> A {
      return rule(274, {id(fields[i].first), tok(), sub(*fields[i].second)});
    };
    const DeferredAction* rest = &rule(272, {sub(field(fields.size() - 1))});
    for (std::size_t i = fields.size() - 1; i-- > 0;)
      rest = &rule(273, {sub(field(i)), tok(), sub(*rest)});
    return rule(230, {tok(), sub(*rest), tok()});
  }

 private:
  HandActions pool_;
};

// Holds everything a force routine needs without running the parser. The test framework makes a
// new object for each test, so no arena or action is shared between tests.
class HandMadeActions : public ::testing::Test {
 protected:
  Options options;
  std::ostringstream err, out;
  // Takes the addresses of err and out, which are therefore declared before it.
  StreamCells streams{&err, &out};
  Arena arena;
  ReducerContext ctx;
  Actions act;

  // The context stores plain pointers to the members of this fixture, so it must not be used after
  // the fixture is gone.
  HandMadeActions() {
    ctx.options = &options;
    ctx.phase.streams = &streams;
    ctx.arena = &arena;
  }
};

// A sign disappears into the number when its operand is the literal itself. Parentheses around the
// literal stop that, since the tree must still show them: -5 becomes one node, -(5) stays an
// operator over <5>. 2147483647 is the largest 32-bit value, and its negation still fits.
TEST_F(HandMadeActions, NegationFoldsOnlyABareNaturalLiteral) {
  EXPECT_EQ(show(forceExp(act.prefix(239, act.natPrimary(5)), ctx)), "-5");
  EXPECT_EQ(show(forceExp(act.prefix(239, act.natPrimary(0)), ctx)), "0");
  EXPECT_EQ(show(forceExp(act.prefix(239, act.natPrimary(2147483647)), ctx)), "-2147483647");
  EXPECT_EQ(show(forceExp(act.prefix(239, act.namePrimary("x")), ctx)), "(- x)");
  EXPECT_EQ(show(forceExp(act.prefix(239, act.parenPrimary(act.num(5))), ctx)), "(- <5>)");
  EXPECT_EQ(show(forceExp(act.prefix(238, act.natPrimary(5)), ctx)), "5");
  EXPECT_EQ(show(forceExp(act.prefix(238, act.parenPrimary(act.num(5))), ctx)), "(+ <5>)");
  EXPECT_EQ(show(forceExp(act.prefix(238, act.namePrimary("x")), ctx)), "(+ x)");
  Exp* folded = forceExp(act.prefix(239, act.natPrimary(7)), ctx);
  // The folded number must be as unannotated as any other new node.
  EXPECT_EQ(folded->as<IntExp>()->type.type, noTy());
}

// One action may be forced more than once, and each result must be a tree of its own. Otherwise an
// annotation written into one would appear in the other.
TEST_F(HandMadeActions, ForcingTwiceBuildsSeparateCells) {
  const DeferredAction& sum = act.binop(257, act.name("a"), act.num(1));
  Exp* first = forceExp(sum, ctx);
  Exp* second = forceExp(sum, ctx);
  ASSERT_NE(first, second);
  EXPECT_EQ(show(first), show(second));
  // Writes to the first tree and then reads the second, which shows that the slots are separate
  // and not just the node addresses.
  first->typeSlot()->type = intTy();
  EXPECT_EQ(second->typeSlot()->type, noTy());
  EXPECT_NE(first->as<BinopExp>()->left, second->as<BinopExp>()->left);

  // A literal without elements has no children to tell two results apart, but its slot starts with
  // a type node. That node too must be made anew on each forcing.
  const DeferredAction& empty = act.rule(232, {act.tok(), act.tok()});
  Exp* q1 = forceExp(empty, ctx);
  Exp* q2 = forceExp(empty, ctx);
  ASSERT_NE(q1, q2);
  EXPECT_NE(q1->typeSlot()->type, q2->typeSlot()->type);
}

// The chain nests to the left 99999 levels deep, which a routine recursing on the left operand
// could fail to survive for lack of stack.
TEST_F(HandMadeActions, LongAdditionChainDoesNotRecurse) {
  constexpr int kOperands = 100000;
  const DeferredAction* chain = &act.num(0);
  for (int i = 1; i < kOperands; ++i) chain = &act.binop(257, *chain, act.num(i));
  Exp* e = forceExp(*chain, ctx);
  // Walks from the outermost addition inwards. The last operand added is on the right at the top,
  // so the values come out from 99999 down to 1, and 0 is left over as the innermost left operand.
  for (int i = kOperands - 1; i > 0; --i) {
    auto* b = e->as<BinopExp>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->op, Binop::Add);
    ASSERT_EQ(b->right->as<IntExp>()->value, i);
    e = b->left;
  }
  EXPECT_EQ(e->as<IntExp>()->value, 0);
}

TEST_F(HandMadeActions, DeepParenthesesAndNegations) {
  constexpr int kDepth = 100000;
  const DeferredAction* e = &act.name("x");
  for (int i = 0; i < kDepth; ++i)
    e = i % 2 ? &act.paren(*e) : &act.exp(act.parenPrimary(*e));
  Exp* x = forceExp(*e, ctx);
  for (int i = 0; i < kDepth; ++i) {
    ASSERT_TRUE(x->is<ParenExp>());
    x = x->as<ParenExp>()->inner;
  }
  EXPECT_EQ(show(x), "x");

  // Every round puts parentheses around the previous expression before negating it, so even the
  // innermost 3 is not folded and each round leaves one UnopExp over one ParenExp.
  const DeferredAction* neg = &act.num(3);
  for (int i = 0; i < kDepth; ++i) neg = &act.prefix(239, act.parenPrimary(*neg));
  Exp* n = forceExp(*neg, ctx);
  // Takes off one negation and one pair of parentheses per step, the two nodes that each round
  // added.
  for (int i = 0; i < kDepth; ++i) n = n->as<UnopExp>()->operand->as<ParenExp>()->inner;
  EXPECT_EQ(show(n), "3");
}

// The list action nests to the right, so its depth equals its length. The same action is forced in
// three ways: inside an array literal, directly, and as the tail of call arguments.
TEST_F(HandMadeActions, LongListsKeepSourceOrder) {
  constexpr int kElements = 100000;
  std::vector<const DeferredAction*> elements;
  for (int i = 0; i < kElements; ++i) elements.push_back(&act.num(i));
  const DeferredAction& list = act.list(elements);

  Exp* array = forceExp(act.rule(231, {act.tok(), act.sub(list), act.tok()}), ctx);
  const ExpList& items = array->as<ArrayExp>()->elements;
  ASSERT_EQ(items.size(), static_cast<std::size_t>(kElements));
  for (int i = 0; i < kElements; ++i) ASSERT_EQ(items[i]->as<IntExp>()->value, i);

  ExpList direct = forceExpList(list, ctx);
  ASSERT_EQ(direct.size(), static_cast<std::size_t>(kElements));
  EXPECT_EQ(direct.back()->as<IntExp>()->value, kElements - 1);

  // Rule 266 holds the first argument apart from the list of the others. Forcing must put it in
  // front, which gives kElements + 1 arguments with "first" at index 0 and "0" at index 1.
  const DeferredAction& args =
      act.rule(266, {act.tok(), act.sub(act.name("first")), act.tok(), act.sub(list), act.tok()});
  Exp* call = forceExp(act.rule(247, {act.id("f"), act.sub(args)}), ctx);
  ASSERT_EQ(call->as<CallExp>()->args.size(), static_cast<std::size_t>(kElements + 1));
  EXPECT_EQ(show(call->as<CallExp>()->args[0]), "first");
  EXPECT_EQ(show(call->as<CallExp>()->args[1]), "0");
}

TEST_F(HandMadeActions, LongRecordLiteralIsSortedStably) {
  // Names in descending order, each twice: an insertion sort would be
  // quadratic here, and a non-stable one would mix the equal names.
  constexpr int kFields = 50000;
  std::vector<std::pair<std::string, const DeferredAction*>> fields;
  // Pads to six digits so that byte order equals numeric order; without that, "f10" would sort
  // before "f9". The largest index, 49999, has five digits, so the padding length stays positive.
  auto nameOf = [](int i) {
    std::string s = std::to_string(i);
    return "f" + std::string(6 - s.size(), '0') + s;
  };
  // Field i gets the values 2i and 2i + 1 in this order. After a stable ascending sort each value
  // equals its position: f000003 holds 6 and 7 at positions 6 and 7.
  for (int i = kFields - 1; i >= 0; --i) {
    fields.emplace_back(nameOf(i), &act.num(2 * i));
    fields.emplace_back(nameOf(i), &act.num(2 * i + 1));
  }
  Exp* r = forceExp(act.record(fields), ctx);
  const auto& sorted = r->as<RecordExp>()->fields;
  ASSERT_EQ(sorted.size(), static_cast<std::size_t>(2 * kFields));
  for (int i = 0; i < 2 * kFields; ++i) {
    ASSERT_EQ(sorted[i].name, nameOf(i / 2));
    ASSERT_EQ(sorted[i].value->as<IntExp>()->value, i);
  }
}

TEST(FieldOrder, BytesCompareUnsignedAndPrefixesComeFirst) {
  // Calls the sort directly with null values, so it must work from the names alone. Each name in
  // the result is followed by a blank, including the last.
  auto order = [](std::vector<std::string> names) {
    std::vector<FieldValue> fields;
    for (auto& n : names) fields.push_back(FieldValue{n, nullptr});
    std::string s;
    for (const FieldValue& f : sortFieldValues(fields)) s += f.name + " ";
    return s;
  };
  // 'B' is 66 and 'a' is 97, so capitals come first; '_' is 95, so a_1 comes before aa.
  EXPECT_EQ(order({"b", "B", "a_1", "a", "aa"}), "B a a_1 aa b ");
  EXPECT_EQ(order({"ab", "a", "abc"}), "a ab abc ");
  // The byte 0xc3 is 195 when unsigned and sorts after 'z', which is 122. Compared as a signed
  // char it would be negative and come first.
  EXPECT_EQ(order({"\xc3\xa9", "z", "Z9"}), "Z9 z \xc3\xa9 ");
}

// ---------------------------------------------------------------------------
// Parsed source: expressions as constant values, types as type declarations.

class ParsedTree : public ::testing::Test {
 protected:
  // Reused for every source within a test. Each parse starts a new set of declarations, so index 0
  // refers to the latest text.
  TreeRun run;

  // The value of "const c : int is <text>".
  const Exp* exp(const std::string& text) {
    // The declared type int does not restrict the value: these tests stop at the tree, and texts
    // such as "true / 1" or "[1]" are accepted. A failed parse is recorded and yields null, so a
    // table of cases goes on to its next row, while a test that uses the pointer itself has to
    // check it first.
    if (!run.parse("const c : int is " + text + "\n")) {
      ADD_FAILURE() << text << ": " << run.errors();
      return nullptr;
    }
    return run.decl<ConstDecl>(0).value;
  }

  std::string shape(const std::string& text) {
    const Exp* e = exp(text);
    return e ? show(e) : "<none>";
  }

  const TypeExp* type(const std::string& text) {
    if (!run.parse("type t is " + text + "\n")) {
      ADD_FAILURE() << text << ": " << run.errors();
      return nullptr;
    }
    return run.decl<TypeDecl>(0).type;
  }

  std::string typeShape(const std::string& text) {
    const TypeExp* t = type(text);
    return t ? show(t) : "<none>";
  }
};

// One table row: the source text and the rendering that show must give for it.
struct Shape {
  const char* source;
  const char* tree;
};

TEST_F(ParsedTree, OperatorsGroupByPrecedenceFromTheLeft) {
  // The conditional binds loosest and also groups from the left, so "c1 ? a : c2 ? b : d" takes
  // the whole first conditional as the condition of the second. Comparisons by size bind tighter
  // than = and <>, which is why "a < b = c >= d" compares two results.
  const Shape cases[] = {
      {"a - b - c", "(- (- a b) c)"},
      {"a / b * c % d", "(% (* (/ a b) c) d)"},
      {"a + b * c", "(+ a (* b c))"},
      {"a * b + c", "(+ (* a b) c)"},
      {"a + b < c - d", "(< (+ a b) (- c d))"},
      {"a < b = c >= d", "(= (< a b) (>= c d))"},
      {"a <= b <> c > d", "(<> (<= a b) (> c d))"},
      {"a = b and c <> d", "(and (= a b) (<> c d))"},
      {"a and b or c and d", "(or (and a b) (and c d))"},
      {"a or b or c", "(or (or a b) c)"},
      {"x + 1 ? a : b + 2", "(? (+ x 1) a (+ b 2))"},
      {"x or y ? a : b", "(? (or x y) a b)"},
      {"c1 ? a : c2 ? b : d", "(? (? c1 a c2) b d)"},
      {"c1 ? c2 ? a : b : e", "(? c1 (? c2 a b) e)"},
      {"c1 ? a : (c2 ? b : d)", "(? c1 a <(? c2 b d)>)"},
      {"not x ? a : b", "(? (not x) a b)"},
      {"(a) * b", "(* <a> b)"},
      {"((x))", "<<x>>"},
      {"1 + 2", "(+ 1 2)"},
      {"a - 5", "(- a 5)"},
      {"x % y", "(% x y)"},
      {"true / 1", "(/ true 1)"},
  };
  for (const Shape& c : cases) EXPECT_EQ(shape(c.source), c.tree) << c.source;
}

TEST_F(ParsedTree, PrefixOperatorsApplyToOnePrimaryWithSelections) {
  // Selections belong to the operand, so "- a[1]" negates the element. Binary operators do not: "-
  // 2 * 3" folds the sign into 2 first and then multiplies, giving "(* -2 3)".
  const Shape cases[] = {
      {"- 5", "-5"},
      {"- (5)", "(- <5>)"},
      {"-(-5)", "(- <-5>)"},
      {"- x", "(- x)"},
      {"- true", "(- true)"},
      {"- a[1]", "(- ([] a 1))"},
      {"- a.b", "(- (. a b))"},
      {"+ 5", "5"},
      {"+ (5)", "(+ <5>)"},
      {"+ x", "(+ x)"},
      {"not true", "(not true)"},
      {"$ x", "($ x)"},
      {"full q", "(full q)"},
      {"empty q", "(empty q)"},
      {"dequeue q", "(dequeue q)"},
      {"first q.h", "(first (. q h))"},
      {"length q", "(length q)"},
      {"- 2 * 3", "(* -2 3)"},
      {"not a and b", "(and (not a) b)"},
  };
  for (const Shape& c : cases) EXPECT_EQ(shape(c.source), c.tree) << c.source;
}

TEST_F(ParsedTree, AssertCarriesItsKeywordLine) {
  ASSERT_TRUE(run.parse("\n\n\n\nconst c : bool is assert x\n"));
  EXPECT_EQ(show(run.decl<ConstDecl>(0).value), "(assert@4 x)");
  // Two asserts in one expression must each keep their own line, here 0 and 1.
  ASSERT_TRUE(run.parse("const c : bool is assert (x) and\n assert y\n"));
  EXPECT_EQ(show(run.decl<ConstDecl>(0).value), "(and (assert@0 <x>) (assert@1 y))");
}

TEST_F(ParsedTree, SelectionsCallsAndLiterals) {
  // One parenthesised argument is a primary and keeps its parentheses: "f (x)" gives "(call f
  // <x>)". With two or more, the outer parentheses belong to the call and vanish, while inner ones
  // stay, as in "f ((x), y)".
  const Shape cases[] = {
      {"a.b.c", "(. (. a b) c)"},
      {"a[i][j]", "([] ([] a i) j)"},
      {"a[i].f", "(. ([] a i) f)"},
      {"a.f[i]", "([] (. a f) i)"},
      {"(a).f", "(. <a> f)"},
      {"a[i + 1]", "([] a (+ i 1))"},
      {"a[(i)]", "([] a <i>)"},
      {"true.f", "(. true f)"},
      {"f()", "(call f)"},
      {"f x", "(call f x)"},
      {"f 3", "(call f 3)"},
      {"f (x)", "(call f <x>)"},
      {"f (x, y)", "(call f x y)"},
      {"f ((x), y)", "(call f <x> y)"},
      {"f a.b", "(call f (. a b))"},
      {"f a[1]", "(call f ([] a 1))"},
      {"f (a, b, c)", "(call f a b c)"},
      {"f (g x, 1)", "(call f (call g x) 1)"},
      {"f (c ? a : b, y)", "(call f (? c a b) y)"},
      {"[1]", "[ 1 ]"},
      {"[a, b, c]", "[ a b c ]"},
      {"[(x)]", "[ <x> ]"},
      {"[[1, 2], {||}]", "[ [ 1 2 ] {| |} ]"},
      {"{|a, b|}", "{| a b |}"},
      {"{| |}", "{| |}"},
      {"append(q, x)", "(append q x)"},
      {"enqueue(q, x)", "(enqueue q x)"},
      {"append(1, true)", "(append 1 true)"},
      {"c ? {||} : {||}", "(? c {| |} {| |})"},
      {"true ? 1 : 2", "(? true 1 2)"},
      {"x ? (y) : z", "(? x <y> z)"},
  };
  for (const Shape& c : cases) EXPECT_EQ(shape(c.source), c.tree) << c.source;
}

TEST_F(ParsedTree, RecordLiteralFieldsAreSortedByName) {
  // Sorting applies at each level of nested records, and repeated names stay, in source order
  // among themselves. In "{x = a = b}" the first sign belongs to the field and the second is a
  // comparison.
  const Shape cases[] = {
      {"{b = 1, a = 2}", "{ a=2 b=1 }"},
      {"{b = 1, B = 2, a_1 = 3, a = 4, aa = 5}", "{ B=2 a=4 a_1=3 aa=5 b=1 }"},
      {"{ab = 1, a = 2, abc = 3}", "{ a=2 ab=1 abc=3 }"},
      {"{x = 0, a = 1, x = 2, a = 3, x = 4}", "{ a=1 a=3 x=0 x=2 x=4 }"},
      {"{a = (x)}", "{ a=<x> }"},
      {"{a = {c = 1, b = 2}}", "{ a={ b=2 c=1 } }"},
      {"{x = a = b}", "{ x=(= a b) }"},
      {"{x = c ? a : b}", "{ x=(? c a b) }"},
      {"({x = 1}).x", "(. <{ x=1 }> x)"},
      {"{a = 1} = {a = 2}", "(= { a=1 } { a=2 })"},
  };
  for (const Shape& c : cases) EXPECT_EQ(shape(c.source), c.tree) << c.source;
}

TEST_F(ParsedTree, RefusedExpressionForms) {
  // Records and arrays need at least one element, unlike queues, and a comma must be followed by a
  // field. A record literal is not a primary, so selecting from it or putting a prefix operator
  // before it takes parentheses, as in the accepted "({x = 1}).x".
  for (const char* text : {"{}", "[]", "{x = 1,}", "{x = 1}.x", "not {x = 1}"}) {
    EXPECT_FALSE(run.parse(std::string("const c : int is ") + text + "\n")) << text;
  }
}

TEST_F(ParsedTree, FreshAnnotationsAndSharedConstants) {
  // One source that has both literal kinds with a preset type, a call without arguments and a
  // selection, so each sort of initial annotation is checked once.
  const Exp* e = exp("[x, 1] = {|f(), y.g|}");
  ASSERT_NE(e, nullptr);
  const auto* eq = e->as<BinopExp>();
  const auto* array = eq->left->as<ArrayExp>();
  const auto* queue = eq->right->as<QueueExp>();
  for (const Exp* x : std::initializer_list<const Exp*>{e, eq->left, eq->right, array->elements[0], array->elements[1],
                       queue->elements[1], queue->elements[1]->as<FieldExp>()->record})
    EXPECT_TRUE(freshSlots(x)) << show(x);
  const auto* arrayTy = array->type.type->as<ArrayTy>();
  const auto* queueTy = queue->type.type->as<QueueTy>();
  ASSERT_NE(arrayTy, nullptr);
  ASSERT_NE(queueTy, nullptr);
  // Size -1 and element type noTy() mark a literal whose type has not been worked out, even though
  // its elements could already be counted.
  EXPECT_EQ(show(arrayTy->size), "-1");
  EXPECT_EQ(arrayTy->element, noTy());
  EXPECT_EQ(show(queueTy->size), "-1");
  EXPECT_EQ(queueTy->element, noTy());
  // The size nodes must be separate, so that annotating one literal's type leaves the other alone.
  EXPECT_NE(arrayTy->size, queueTy->size);
  const auto* call = queue->elements[0]->as<CallExp>();
  EXPECT_TRUE(call->args.empty());
  EXPECT_TRUE(call->paramTypes.empty());
  EXPECT_TRUE(freshSlots(call->callee));

  // Boolean literals are the exception to building new nodes: each value is one shared object,
  // compared here by address, also when it stands inside parentheses.
  EXPECT_EQ(exp("true"), boolExp(true));
  EXPECT_EQ(exp("false"), boolExp(false));
  EXPECT_EQ(exp("(true)")->as<ParenExp>()->inner, boolExp(true));
}

TEST_F(ParsedTree, TypeForms) {
  // Groups keep their source order and repeated constructors stay separate, in contrast to the
  // sorted fields of record literals. The word after "end" is optional and leaves no trace in the
  // tree.
  const Shape cases[] = {
      {"bool", "bool"},
      {"nat", "nat"},
      {"int", "int"},
      {"u", "'u"},
      {"queue 3 of int", "(queue 3 int)"},
      {"array (3) of nat", "(array <3> nat)"},
      {"array N + 1 of bool", "(array (+ N 1) bool)"},
      {"array 2 of queue 4 of bool", "(array 2 (queue 4 bool))"},
      {"union A, B | C of int end", "(union [A B]:none [C]:int)"},
      {"union A, B | C of int end union", "(union [A B]:none [C]:int)"},
      {"union A end", "(union [A]:none)"},
      {"union A of nat | A end union", "(union [A]:nat [A]:none)"},
      {"record x, y : nat, z : bool end", "(record [x y]:nat [z]:bool)"},
      {"record x, y : nat, z : bool end record", "(record [x y]:nat [z]:bool)"},
      {"record r : record a : 0 .. 1 end end", "(record [r]:(record [a]:(.. 0 1)))"},
      {"queue 2 of {||} .. 3", "(queue 2 (.. {| |} 3))"},
  };
  for (const Shape& c : cases) EXPECT_EQ(typeShape(c.source), c.tree) << c.source;
  // The built-in types are shared objects, so equality of pointers is expected and not just the
  // same text.
  EXPECT_EQ(type("bool"), boolTy());
  EXPECT_EQ(type("nat"), natTy());
  EXPECT_EQ(type("int"), intTy());
}

TEST_F(ParsedTree, IntervalTypesKeepTheirBoundsAsWritten) {
  // Parsing does not judge the bounds: a descending range, truth values and even a queue literal
  // are kept. Only a sign before a bare literal changes form, as "- 1" becomes the number -1.
  const Shape cases[] = {
      {"0 .. 3", "(.. 0 3)"},
      {"(0) .. 3", "(.. <0> 3)"},
      {"((0)) .. 3", "(.. <<0>> 3)"},
      {"N - 1 .. N + 1", "(.. (- N 1) (+ N 1))"},
      {"- 1 .. 1", "(.. -1 1)"},
      {"5 .. 1", "(.. 5 1)"},
      {"true .. false", "(.. true false)"},
      {"x .. y", "(.. x y)"},
      {"f (2) .. {||}", "(.. (call f <2>) {| |})"},
      {"a % 2 .. c ? 1 : 2", "(.. (% a 2) (? c 1 2))"},
  };
  for (const Shape& c : cases) EXPECT_EQ(typeShape(c.source), c.tree) << c.source;
  const TypeExp* t = type("0 .. 3");
  ASSERT_NE(t, nullptr);
  const auto* interval = t->as<IntervalTy>();
  EXPECT_TRUE(freshSlots(interval->low));
  EXPECT_TRUE(freshSlots(interval->high));
}

TEST_F(ParsedTree, LongAndDeepSources) {
  std::string sum = "0";
  // Each round adds one plus sign, 99999 in all, and the grouping from the left puts every one of
  // them on the path of left operands that the loop below counts.
  for (int i = 1; i < 100000; ++i) sum += "+" + std::to_string(i % 10);
  const Exp* e = exp(sum);
  ASSERT_NE(e, nullptr);
  int depth = 0;
  while (auto* b = e->as<BinopExp>()) {
    e = b->left;
    ++depth;
  }
  EXPECT_EQ(depth, 99999);

  std::string nested = std::string(10000, '(') + "x" + std::string(10000, ')');
  e = exp(nested);
  ASSERT_NE(e, nullptr);
  // Counts the nesting with a loop, since show would recurse once for each level.
  for (depth = 0; e->is<ParenExp>(); ++depth) e = e->as<ParenExp>()->inner;
  EXPECT_EQ(depth, 10000);

  std::string list = "[0";
  for (int i = 1; i < 100000; ++i) list += ", " + std::to_string(i);
  e = exp(list + "]");
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->as<ArrayExp>()->elements.size(), 100000u);
  EXPECT_EQ(show(e->as<ArrayExp>()->elements.back()), "99999");

  std::string record = "{";
  // Names run downwards and are not padded, with "a" added last, which makes 100001 fields. In
  // byte order "a" comes first, then f0, f1 and f10, since a prefix precedes the longer name and
  // f10 precedes f2.
  for (int i = 99999; i >= 0; --i) record += "f" + std::to_string(i) + " = 1, ";
  e = exp(record + "a = 0}");
  ASSERT_NE(e, nullptr);
  const auto& fields = e->as<RecordExp>()->fields;
  ASSERT_EQ(fields.size(), 100001u);
  EXPECT_EQ(fields[0].name, "a");
  EXPECT_EQ(fields[1].name, "f0");
  EXPECT_EQ(fields[2].name, "f1");
  EXPECT_EQ(fields[3].name, "f10");

  std::string deepType;
  // Each round wraps one more queue around the type to its right, so following element 2000 times
  // must arrive at int.
  for (int i = 0; i < 2000; ++i) deepType += "queue 1 of ";
  const TypeExp* t = type(deepType + "int");
  ASSERT_NE(t, nullptr);
  for (depth = 0; t->is<QueueTy>(); ++depth) t = t->as<QueueTy>()->element;
  EXPECT_EQ(depth, 2000);
}

}  // namespace
}  // namespace velc
