/*
 * Checks the relations between types on types built by hand in the fixture's arena. Most tests
 * walk a table of rows and compare a result with an expected text; describe turns a result type
 * into that text, so results are compared by structure and not by address. A failing row prints
 * its index and its types. The last two tests ask the conflict and determination questions, first
 * plainly and then with a memo shared between calls.
 */
#include "check/type_relations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/tree/exp.h"

namespace velc {
namespace {

// A compact text of a type, telling NoTy and AnyTy apart.
std::string describe(const TypeExp* t) {
  // A literal size or bound prints as its number, also a negative one as in "queue -1 of bool";
  // one that is not a literal prints as "e".
  auto size = [](const Exp* e) {
    auto v = literalValue(e);
    return v ? std::to_string(*v) : std::string("e");
  };
  // Record fields print as "a:int,b:bool" and union constructors as "A|B of int". The " of" part
  // is left out for a constructor without an argument.
  auto groups = [&](const std::vector<NameGroup>& gs, bool isUnion) {
    std::string s;
    for (std::size_t i = 0; i < gs.size(); ++i) {
      if (i) s += isUnion ? "|" : ",";
      for (std::size_t k = 0; k < gs[i].names.size(); ++k) s += (k ? "," : "") + gs[i].names[k];
      if (!isUnion) s += ":" + describe(gs[i].type);
      else if (!isAbsentArgument(gs[i].type)) s += " of " + describe(gs[i].type);
    }
    return s;
  };
  if (t->is<IntTy>()) return "int";
  if (t->is<NatTy>()) return "nat";
  if (t->is<BoolTy>()) return "bool";
  if (t->is<NoTy>()) return "no";
  if (t->is<AnyTy>()) return "any";
  if (t->is<AnyQueueTy>()) return "anyqueue";
  if (t->is<AnyArrayTy>()) return "anyarray";
  if (const auto* i = t->as<IntervalTy>()) return size(i->low) + ".." + size(i->high);
  if (const auto* q = t->as<QueueTy>()) return "queue " + size(q->size) + " of " + describe(q->element);
  if (const auto* a = t->as<ArrayTy>()) return "array " + size(a->size) + " of " + describe(a->element);
  if (const auto* r = t->as<RecordTy>()) return "record " + groups(r->fields, false);
  if (const auto* u = t->as<UnionTy>()) return "union " + groups(u->constructors, true);
  // The remaining form must be a NamedTy: as gives null for another form, and the result is used
  // without a test.
  return "named " + t->as<NamedTy>()->name;
}

class TypeRelations : public ::testing::Test {
 protected:
  Arena arena;

  const TypeExp* iv(int lo, int hi) { return makeLiteralInterval(arena, lo, hi); }
  // A capacity of -1 acts as an open one: the tables below let it fit or join with a fixed
  // capacity.
  const TypeExp* queue(int n, const TypeExp* e) { return makeQueueTy(arena, makeIntExp(arena, n), e); }
  const TypeExp* array(int n, const TypeExp* e) { return makeArrayTy(arena, makeIntExp(arena, n), e); }
  const TypeExp* record(std::vector<NameGroup> fs) { return makeRecordTy(arena, std::move(fs)); }
  const TypeExp* onion(std::vector<NameGroup> cs) { return makeUnionTy(arena, std::move(cs)); }
  const TypeExp* named(const char* n) { return makeNamedTy(arena, n); }
};

// One table row. The order of a and b matters for compatibility, where a is the expected type and
// b the found one.
struct Pair {
  const TypeExp* a;
  const TypeExp* b;
  const char* expected;  // "true"/"false" or a described type
};

TEST_F(TypeRelations, CompatibleTakesExpectedThenFound) {
  // A number type accepts what lies wholly inside it: 0..10 takes 3..3 but not 3..11, and nat
  // takes 0..5 but not -1..5. Element, field and argument types follow the same rule, while sizes
  // and the order of names must agree. The exception is a found queue of capacity -1, which fits a
  // fixed capacity; the reverse does not hold, nor does it for arrays. The absent type fits int,
  // but a constructor without an argument does not fit one that has an int.
  const std::vector<Pair> cases = {
      {iv(0, 10), iv(3, 3), "true"},
      {iv(0, 10), intTy(), "false"},
      {iv(0, 10), natTy(), "false"},
      {iv(0, 10), iv(-1, 3), "false"},
      {iv(0, 10), iv(3, 11), "false"},
      {natTy(), iv(0, 5), "true"},
      {natTy(), iv(-1, 5), "false"},
      {natTy(), intTy(), "false"},
      {intTy(), natTy(), "true"},
      {intTy(), iv(-4, 5), "true"},
      {natTy(), natTy(), "true"},
      {boolTy(), intTy(), "false"},
      {intTy(), noTy(), "true"},
      {anyTy(), boolTy(), "true"},
      {anyTy(), queue(3, intTy()), "true"},
      {queue(5, intTy()), queue(-1, iv(0, 1)), "true"},
      {queue(1, intTy()), queue(-1, intTy()), "true"},
      {queue(4, intTy()), queue(3, intTy()), "false"},
      {queue(-1, intTy()), queue(3, intTy()), "false"},
      {queue(3, natTy()), queue(3, intTy()), "false"},
      {array(3, intTy()), array(3, iv(0, 1)), "true"},
      {array(3, intTy()), array(2, intTy()), "false"},
      {array(2, intTy()), array(3, intTy()), "false"},
      {array(3, intTy()), array(-1, intTy()), "false"},
      {anyQueueTy(), queue(3, intTy()), "false"},
      {anyArrayTy(), array(3, intTy()), "false"},
      {record({{{"a"}, intTy()}, {{"b"}, intTy()}}), record({{{"a"}, iv(0, 1)}, {{"b"}, natTy()}}), "true"},
      {record({{{"b"}, intTy()}, {{"a"}, intTy()}}), record({{{"a"}, intTy()}, {{"b"}, intTy()}}), "false"},
      {record({{{"a"}, natTy()}}), record({{{"a"}, intTy()}}), "false"},
      {onion({{{"A"}, noTy()}, {{"B"}, intTy()}}), onion({{{"A"}, noTy()}, {{"B"}, iv(1, 2)}}), "true"},
      {onion({{{"A"}, intTy()}}), onion({{{"A"}, noTy()}}), "false"},
      {onion({{{"A"}, noTy()}, {{"B"}, noTy()}}), onion({{{"B"}, noTy()}, {{"A"}, noTy()}}), "false"},
      {named("t"), named("t"), "true"},
      {named("t"), named("u"), "false"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Pair& c = cases[i];
    // The outcome is turned into a word so that these rows can share Pair with the tables of
    // types.
    EXPECT_EQ(compatibleType(c.a, c.b) ? "true" : "false", std::string(c.expected))
        << "case " << i << ": expected " << describe(c.a) << ", found " << describe(c.b);
  }
}

TEST_F(TypeRelations, JoinFindsTheLeastCommonType) {
  // Intervals join to the span of both, so 0..3 and 5..9 give 0..9 with the gap filled in. An
  // interval with a negative bound joins with nat to int, since nat would lose the negative part.
  // The absent type gives way to the other side, and an open queue takes the other's capacity. A
  // clash of sizes, names or kinds gives any for the whole type, but a clash between elements
  // stays inside: "array 2 of any". Several rows are repeated with the sides swapped, as the
  // result must not depend on the order.
  const std::vector<Pair> cases = {
      {iv(0, 3), iv(5, 9), "0..9"},
      {iv(-2, 4), natTy(), "int"},
      {natTy(), iv(-2, 4), "int"},
      {iv(0, 4), natTy(), "nat"},
      {natTy(), iv(0, 4), "nat"},
      {natTy(), intTy(), "int"},
      {intTy(), boolTy(), "any"},
      {boolTy(), intTy(), "any"},
      {noTy(), boolTy(), "bool"},
      {boolTy(), noTy(), "bool"},
      {noTy(), iv(1, 2), "1..2"},
      {queue(-1, iv(0, 1)), queue(4, iv(2, 2)), "queue 4 of 0..2"},
      {queue(4, iv(2, 2)), queue(-1, iv(0, 1)), "queue 4 of 0..2"},
      {queue(-1, noTy()), queue(-1, boolTy()), "queue -1 of bool"},
      {queue(3, intTy()), queue(4, intTy()), "any"},
      {array(2, intTy()), array(2, boolTy()), "array 2 of any"},
      {array(2, intTy()), array(3, intTy()), "any"},
      {record({{{"a"}, iv(0, 1)}, {{"b"}, boolTy()}}), record({{{"a"}, iv(3, 4)}, {{"b"}, boolTy()}}),
       "record a:0..4,b:bool"},
      {record({{{"a"}, intTy()}}), record({{{"b"}, intTy()}}), "any"},
      {onion({{{"A"}, noTy()}, {{"B"}, iv(0, 0)}}), onion({{{"A"}, noTy()}, {{"B"}, iv(2, 2)}}),
       "union A|B of 0..2"},
      {onion({{{"A"}, noTy()}}), onion({{{"A"}, intTy()}}), "any"},
      {named("t"), named("u"), "any"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Pair& c = cases[i];
    EXPECT_EQ(describe(joinType(arena, c.a, c.b)), c.expected)
        << "case " << i << ": " << describe(c.a) << " join " << describe(c.b);
  }
}

TEST_F(TypeRelations, JoinTypesFoldsFromTheLast) {
  // An empty list gives any, which typeHasConflict counts as a conflict.
  EXPECT_EQ(describe(joinTypes(arena, {})), "any");
  EXPECT_EQ(describe(joinTypes(arena, {boolTy()})), "bool");
  // From the last: 5..5 with 3..3 gives 3..5, then 1..1 gives 1..5.
  EXPECT_EQ(describe(joinTypes(arena, {iv(1, 1), iv(5, 5), iv(3, 3)})), "1..5");
  EXPECT_EQ(describe(joinTypes(arena, {iv(1, 1), boolTy()})), "any");
  // A structured conflict keeps its structure; the caller tests for it.
  const TypeExp* j = joinTypes(arena, {array(2, intTy()), array(2, boolTy())});
  // Testing the outer type for any is not enough here, because the any sits in the element.
  EXPECT_FALSE(j->is<AnyTy>());
  EXPECT_TRUE(typeHasConflict(j));
}

TEST_F(TypeRelations, MeetFindsTheGreatestCommonType) {
  // Intervals meet in their overlap, the larger low and the smaller high: 0..5 and 3..9 give 3..5.
  // Without an overlap the result is the absent type. Meeting nat cuts the low bound at 0, so
  // -3..4 becomes 0..4 and -3..-1 vanishes. Here any gives way to the other side, as the absent
  // type does in a join.
  const std::vector<Pair> cases = {
      {iv(0, 5), iv(3, 9), "3..5"},
      {iv(0, 2), iv(5, 9), "no"},
      {natTy(), iv(-3, 4), "0..4"},
      {iv(-3, 4), natTy(), "0..4"},
      {iv(-3, -1), natTy(), "no"},
      {iv(1, 4), natTy(), "1..4"},
      {intTy(), natTy(), "nat"},
      {natTy(), intTy(), "nat"},
      {anyTy(), intTy(), "int"},
      {intTy(), anyTy(), "int"},
      {intTy(), boolTy(), "no"},
      {queue(-1, intTy()), queue(3, iv(0, 7)), "queue 3 of 0..7"},
      {queue(2, intTy()), queue(3, intTy()), "no"},
      {array(2, natTy()), array(2, iv(-1, 1)), "array 2 of 0..1"},
      {anyTy(), record({{{"a"}, boolTy()}}), "record a:bool"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Pair& c = cases[i];
    EXPECT_EQ(describe(meetType(arena, c.a, c.b)), c.expected)
        << "case " << i << ": " << describe(c.a) << " meet " << describe(c.b);
  }
  // An empty meet gives the absent type, where an empty join gives any.
  EXPECT_EQ(describe(meetTypes(arena, {})), "no");
  EXPECT_EQ(describe(meetTypes(arena, {intTy(), natTy(), iv(-2, 3)})), "0..3");
}

TEST_F(TypeRelations, WidenForgetsRangesOnly) {
  // Widening goes through queues, arrays and records and keeps their sizes, but leaves union
  // arguments alone: "union A of nat" stays as it is.
  const std::vector<std::pair<const TypeExp*, const char*>> cases = {
      {natTy(), "int"},
      {iv(2, 3), "int"},
      {boolTy(), "bool"},
      {queue(3, iv(0, 1)), "queue 3 of int"},
      {array(2, natTy()), "array 2 of int"},
      {record({{{"a"}, natTy()}, {{"b"}, boolTy()}}), "record a:int,b:bool"},
      {onion({{{"A"}, natTy()}}), "union A of nat"},
      {named("t"), "named t"},
  };
  for (const auto& [t, expected] : cases) EXPECT_EQ(describe(widenType(arena, t)), expected);
}

TEST_F(TypeRelations, ConflictAndDetermination) {
  // A conflict is an any at the top or at some depth inside; the absent type is none.
  EXPECT_TRUE(typeHasConflict(anyTy()));
  EXPECT_FALSE(typeHasConflict(noTy()));
  EXPECT_TRUE(typeHasConflict(queue(2, anyTy())));
  EXPECT_TRUE(typeHasConflict(record({{{"a"}, anyTy()}})));
  EXPECT_TRUE(typeHasConflict(onion({{{"A"}, anyTy()}})));
  EXPECT_FALSE(typeHasConflict(onion({{{"A"}, noTy()}})));

  // Both the absent type and any leave a type open, also when nested. A constructor without an
  // argument is the exception: its absent type means there is nothing left to determine.
  EXPECT_FALSE(typeDetermined(noTy()));
  EXPECT_FALSE(typeDetermined(anyTy()));
  EXPECT_FALSE(typeDetermined(queue(2, noTy())));
  EXPECT_FALSE(typeDetermined(record({{{"a"}, noTy()}})));
  EXPECT_TRUE(typeDetermined(queue(2, boolTy())));
  EXPECT_TRUE(typeDetermined(onion({{{"A"}, noTy()}})));
}

// With a memo the answers stay the same; only parts found clean before are
// skipped, so a conflict or an open part beside them is still seen.
TEST_F(TypeRelations, MemoisedConflictAndDetermination) {
  TypeMemo clean;
  const TypeExp* inner = array(1, iv(1, 1));
  EXPECT_FALSE(typeHasConflict(array(1, inner), clean));
  // The parts of a clean type are remembered too, not just the type asked about.
  EXPECT_TRUE(clean.contains(inner));
  EXPECT_TRUE(typeHasConflict(record({{{"a"}, inner}, {{"b"}, anyTy()}}), clean));
  EXPECT_TRUE(typeHasConflict(queue(2, array(1, anyTy())), clean));
  EXPECT_FALSE(typeHasConflict(onion({{{"A"}, noTy()}, {{"B"}, inner}}), clean));

  // The two questions need separate memos: a queue of the absent type has no conflict, yet it is
  // not determined.
  TypeMemo determined;
  const TypeExp* q = queue(3, boolTy());
  EXPECT_TRUE(typeDetermined(queue(1, q), determined));
  EXPECT_TRUE(determined.contains(q));
  EXPECT_FALSE(typeDetermined(record({{{"a"}, q}, {{"b"}, noTy()}}), determined));
  EXPECT_FALSE(typeDetermined(queue(1, queue(2, anyTy())), determined));
  EXPECT_TRUE(typeDetermined(onion({{{"A"}, noTy()}}), determined));
}

}  // namespace
}  // namespace velc
