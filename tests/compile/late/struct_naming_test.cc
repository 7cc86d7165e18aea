/*
 * Exercises the pass that replaces structured types by short C names, using hand-built nodes. One
 * StructTable is passed to nameStructType, nameStmTypes and nameProgramTypes, and the tests check
 * both the returned types and the entries left in the table. A name is a kind letter plus the
 * table's running counter, so the order of naming calls inside a test decides the expected text.
 * Input with nothing to name is expected back as the same node, not as an equal copy.
 */
#include "compile/late/struct_naming.h"

#include <gtest/gtest.h>

#include "../late_pass_nodes.h"

namespace velc {
namespace {

// GoogleTest builds a new fixture for each test, so numbering starts at 0 every time but carries
// on between calls within a test. The arena sits in the base class and therefore outlives the
// table, whose entries refer to arena types.
class StructNamingTest : public ::testing::Test, protected LatePassNodes {
 protected:
  StructTable table;

  std::string named(NormTypeRef type) { return text(nameStructType(arena, table, type)); }
  // The table's entries as "name: type" lines, oldest first.
  std::string entries() {
    std::string out;
    for (const StructEntry& entry : table.entries) out += entry.name + ": " + text(entry.type) + "\n";
    return out;
  }
};

TEST_F(StructNamingTest, IntervalsBecomeTheCIntegerThatHoldsThem) {
  struct Case {
    std::int32_t lo, hi;
    const char* text;
  };
  // Each row sits on an edge. The char range is symmetric, so -127 fits but -128 moves to short;
  // short takes the full -32768..32767, and one step past either end gives int.
  const Case cases[] = {{0, 127, "char"},       {-127, 0, "char"},       {-128, 0, "short"},
                        {0, 255, "short"},      {-32768, 32767, "short"}, {0, 32768, "int"},
                        {-32769, 0, "int"}};
  for (const Case& k : cases) EXPECT_EQ(named(interval(k.lo, k.hi)), k.text) << k.lo << ".." << k.hi;
  EXPECT_EQ(named(normNat()), "int");
  EXPECT_EQ(named(normBool()), "bool");
  EXPECT_TRUE(table.entries.empty());
}

TEST_F(StructNamingTest, ComponentsAreNamedBeforeTheirStructure) {
  NormTypeRef inner = record({{"x", interval(0, 3)}});
  // Naming goes depth first: the inner record takes 0, the array 1 and the outer record 2. Each
  // entry therefore mentions only names listed above it, the order C needs for its type
  // definitions.
  NormTypeRef outer = record({{"a", inner}, {"b", t(norm::Array{3, normBool()})}});
  EXPECT_EQ(named(outer), "r2");
  EXPECT_EQ(entries(), "r0: record x:char end\na1: array 3 of bool\nr2: record a:r0, b:a1 end\n");
}

TEST_F(StructNamingTest, EqualStructuresShareOneNameWithTheWidestComponents) {
  EXPECT_EQ(named(record({{"x", interval(0, 10)}})), "r0");
  // Bounds don't make a record distinct, so all three "x" records resolve to r0. The first stores
  // char, 0..1000 widens the entry to short, and 0..5 must not narrow it again. Only the "y"
  // record advances the counter, to 2.
  EXPECT_EQ(named(record({{"x", interval(0, 1000)}})), "r0");
  EXPECT_EQ(named(record({{"x", interval(0, 5)}})), "r0");
  EXPECT_EQ(named(record({{"y", normBool()}})), "r1");
  EXPECT_EQ(table.counter, 2);
  EXPECT_EQ(entries(), "r0: record x:short end\nr1: record y:bool end\n");
}

TEST_F(StructNamingTest, EveryKindHasItsLetter) {
  NormTypeRef u = t(norm::Union{{{"A", interval(0, 9)}, {"B", nullptr}, {"C", normBool()}}});
  EXPECT_EQ(named(t(norm::Enum{{"A", "B"}})), "e0");
  EXPECT_EQ(named(u), "u1");
  EXPECT_EQ(named(queue(2, normNat())), "q2");
  EXPECT_EQ(entries(),
            "e0: enum A | B end\nu1: union A of char | B | C of bool end\nq2: queue 2 of int\n");
}

TEST_F(StructNamingTest, TypesOrderByKindThenContents) {
  struct Case {
    NormTypeRef a, b;
    int order;
  };
  // Integer types compare equal whatever their width, which is what lets records differing only in
  // bounds share a name. Kind outranks contents: Named "b" precedes Enum "a", and a queue of 1
  // follows an array of 5. Between arrays the size decides first, then the element, so 2 of int
  // precedes 3 of bool although int sorts after bool.
  const Case cases[] = {
      {normBool(), normInt(), -1},
      {normChar(), normNat(), 0},
      {interval(0, 3), normUndetermined(), 0},
      {t(norm::Named{"r1"}), t(norm::Named{"r10"}), -1},
      {t(norm::Named{"b"}), t(norm::Enum{{"a"}}), -1},
      {t(norm::Enum{{"A"}}), t(norm::Enum{{"A", "B"}}), -1},
      {t(norm::Union{{{"A", nullptr}}}), t(norm::Union{{{"A", normInt()}}}), -1},
      {record({{"x", normChar()}}), record({{"x", normInt()}}), 0},
      {t(norm::Array{2, normInt()}), t(norm::Array{3, normBool()}), -1},
      {t(norm::Array{3, normInt()}), t(norm::Array{3, normBool()}), 1},
      {queue(1, normInt()), t(norm::Array{5, normInt()}), 1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(compareTypes(*k.a, *k.b), k.order) << text(k.a) << " vs " << text(k.b);
    // Swapping the operands must flip the sign, otherwise the order could not be relied on for
    // lookup or sorting.
    EXPECT_EQ(compareTypes(*k.b, *k.a), -k.order);
  }
}

TEST_F(StructNamingTest, WalkersNameOnlyWhatTheCTextNeeds) {
  NormTypeRef point = record({{"x", interval(0, 3)}});
  NormExpRef p = var("p", point);
  NormExpRef q = var("q", point);
  // Code 6 prints as "=" and code 4 as "+". Comparing two records needs their type by name in C,
  // while integer addition does not, even though its type here is an interval.
  NormExpRef equal = bin(6, p, q, point);
  NormExpRef sum = bin(4, var("i", interval(0, 3)), num(1), interval(0, 3));
  NormExpRef f = e(norm::Call{"f", {p}, {point}, point});
  NormStmRef action = chain({on(equal), assign(var("i", interval(0, 3)), sum), assign(p, f),
                             s(norm::Send{"c", {point}, {p}}), to("s")});
  NormStmRef out = nameStmTypes(arena, table, action);
  const auto& members = *out->as<norm::Seq>();
  EXPECT_TRUE(members.first->as<norm::On>()->condition->as<norm::Binary>()->type->is<norm::Named>());
  const auto* rest = members.second->as<norm::Seq>();
  // This compares node identity: an untouched member is shared with the input chain. In the call
  // that follows, the result type becomes r0 while the argument type stays the original record
  // node.
  EXPECT_EQ(rest->first, action->as<norm::Seq>()->second->as<norm::Seq>()->first);  // "+" untouched
  const auto* call = rest->second->as<norm::Seq>()->first->as<norm::Assign>()->value->as<norm::Call>();
  EXPECT_EQ(text(call->result), "r0");
  EXPECT_EQ(call->argTypes[0], point);
  EXPECT_EQ(entries(), "r0: record x:char end\n");

  NormStmRef plain = chain({assign(var("i"), num(1)), to("s")});
  EXPECT_EQ(nameStmTypes(arena, table, plain), plain);
}

TEST_F(StructNamingTest, ProgramsNameTheirDataFunctionsAndExterns) {
  NormTypeRef cell = record({{"v", interval(0, 9)}});
  norm::ProcessDef p;
  p.name = "P";
  p.vars = {VarEntry{var("n"), interval(0, 200), "k"}, VarEntry{var("r"), cell, "r"}};
  // The table runs through the whole test: cell becomes r0, this block's array a1, the function's
  // queue q2 and the extern's enum e3. Reordering the declarations would change those numbers.
  p.transitions = {Trans{{}, {}, s(norm::Block{{{"t", t(norm::Array{2, cell})}}, to("s")}), {"s"}, {}}};
  NormDeclRef process = nameProgramTypes(arena, table, arena.make<NormDecl>(NormDecl{p}));
  const auto& named = *process->as<norm::ProcessDef>();
  EXPECT_EQ(text(named.vars[0].type), "short");
  EXPECT_EQ(text(named.vars[1].type), "r0");
  EXPECT_EQ(text(named.transitions[0].action, 0), "\nblock {\n  t : a1; \n  to s\n} /* block */");

  norm::FunctionDef f{"f", {{cell, "c"}}, normNat(), {VarEntry{num(0), queue(3, cell), "l"}}, to("s")};
  const auto& fn = *nameProgramTypes(arena, table, arena.make<NormDecl>(NormDecl{f}))->as<norm::FunctionDef>();
  EXPECT_EQ(text(fn.params[0].type) + " " + text(fn.result) + " " + text(fn.locals[0].type), "r0 int q2");

  norm::ExternDef x{"g", {t(norm::Enum{{"A"}})}, cell};
  const auto& ext = *nameProgramTypes(arena, table, arena.make<NormDecl>(NormDecl{x}))->as<norm::ExternDef>();
  EXPECT_EQ(text(ext.argTypes[0]) + " " + text(ext.result), "e3 r0");

  NormDeclRef main = arena.make<NormDecl>(NormDecl{norm::MainDef{"M", {}}});
  EXPECT_EQ(nameProgramTypes(arena, table, main), main);
}

TEST_F(StructNamingTest, DeclarationsWithNothingToNameComeBackAsTheyAre) {
  norm::ProcessDef p;
  p.name = "P";
  p.vars = {VarEntry{normTrue(), normBool(), "b"}};
  p.transitions = {Trans{{}, {}, chain({assign(var("b"), normFalse()), to("s")}), {"s"}, {}}};
  NormDeclRef process = arena.make<NormDecl>(NormDecl{p});
  EXPECT_EQ(nameProgramTypes(arena, table, process), process);
  NormDeclRef fn = arena.make<NormDecl>(NormDecl{norm::FunctionDef{"f", {{normBool(), "c"}}, normBool(), {}, to("s")}});
  EXPECT_EQ(nameProgramTypes(arena, table, fn), fn);
  NormDeclRef ext = arena.make<NormDecl>(NormDecl{norm::ExternDef{"g", {normBool()}, normBool()}});
  EXPECT_EQ(nameProgramTypes(arena, table, ext), ext);

  // A change in the last transition only: the copy keeps the rest, and the
  // original stays as it was.
  NormStmRef plain = p.transitions[0].action;
  // The interval local becomes char, which makes this the one transition that needs rewriting.
  // Transition 0 must still share its action node with the input, and the input declaration must
  // still hold its own action.
  p.transitions.push_back(Trans{{}, {}, s(norm::Block{{{"t", interval(0, 9)}}, to("s")}), {"s"}, {}});
  NormDeclRef changed = arena.make<NormDecl>(NormDecl{p});
  NormDeclRef out = nameProgramTypes(arena, table, changed);
  ASSERT_NE(out, changed);
  const auto& named = *out->as<norm::ProcessDef>();
  EXPECT_EQ(named.transitions[0].action, plain);
  EXPECT_EQ(text(named.transitions[1].action, 0), "\nblock {\n  t : char; \n  to s\n} /* block */");
  EXPECT_EQ(changed->as<norm::ProcessDef>()->transitions[1].action, p.transitions[1].action);
  EXPECT_EQ(named.vars[0].type, normBool());
}

TEST_F(StructNamingTest, LongChainsCostNoStack) {
  NormTypeRef cell = record({{"v", normBool()}});
  NormStmRef member = on(bin(6, var("a", cell), var("b", cell), cell));
  // One shared node fills all 300000 places, so the input stays small while the chain is deep. A
  // recursive walk with a stack frame per member could exhaust the stack. The counter stays at 1
  // because every comparison uses the same record type.
  NormStmList members(300000, member);
  members.push_back(to("s"));
  NormStmRef out = nameStmTypes(arena, table, chain(members));
  EXPECT_EQ(chainLength(out), members.size());
  EXPECT_EQ(table.counter, 1);
}

}  // namespace
}  // namespace velc
