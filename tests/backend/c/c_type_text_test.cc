/*
 * Checks how print_Type spells a type as a C declaration. A named structure gives a short
 * reference such as struct r1 v, while the structure itself is written out in full with the
 * declarator as its tag. Names come from the table, which named fills, and a type without a C form
 * reports a failure and throws.
 */
#include "backend/c/c_type_text.h"

#include <gtest/gtest.h>

#include "../../compile/late_pass_nodes.h"

namespace velc {
namespace {

class CTypeTextTest : public ::testing::Test, protected LatePassNodes {
 protected:
  StructTable table;

  // Each call prints into a buffer of its own, so only the table is shared between calls.
  std::string c(const char* declarator, NormTypeRef type) {
    TextOut out;
    print_Type(declarator, *type, CTypeContext{&out, phase, &table});
    return out.str();
  }
  NormTypeRef named(NormTypeRef type) { return nameStructType(arena, table, type); }
};

TEST_F(CTypeTextTest, Declarations) {
  // One running number serves all kinds of structure, so the enum becomes e0 and the record after
  // it r1.
  NormTypeRef e0 = named(t(norm::Enum{{"A", "B"}}));
  NormTypeRef r1 = named(record({}));
  struct Case {
    const char* declarator;
    NormTypeRef type;
    const char* text;
  };
  // An empty declarator leaves no blank behind the type, as in "int" and "struct r1".
  const Case cases[] = {
      {"b", normBool(), "bool b"},          {"", normInt(), "int"},
      {"n", normNat(), "unsigned int n"},   {"c", normChar(), "signed char c"},
      {"c", normUnsignedChar(), "unsigned char c"},
      {"s", normShort(), "short s"},        {"s", normUnsignedShort(), "unsigned short s"},
      {"x", e0, "enum e0 x"},               {"v", r1, "struct r1 v"},
      {"", r1, "struct r1"},
  };
  for (const Case& k : cases) EXPECT_EQ(c(k.declarator, k.type), k.text);
}

TEST_F(CTypeTextTest, Structures) {
  NormTypeRef inner = named(record({}));
  NormTypeRef e1 = named(t(norm::Enum{{"A", "B"}}));
  struct Case {
    const char* declarator;
    NormTypeRef type;
    const char* text;
  };
  // Looking up e1 or r0 yields the stored structure, which is printed in full, whereas the same
  // types used as fields appear by name. A constructor without an argument, such as B, is listed
  // in the enum but gets no union member. The member none closes each union, so u5, where no
  // constructor has an argument, still has one.
  const Case cases[] = {
      {"e1", table.find("e1"), "enum e1 {A,B}"},
      {"r0", table.find("r0"), "struct r0 {\n}"},
      {"r2", record({{"x", normChar()}, {"f", inner}, {"k", e1}}),
       "struct r2 {\n  signed char x;\n  struct r0 f;\n  enum e1 k;\n}"},
      {"a3", t(norm::Array{3, normBool()}), "struct a3 {\n  bool at[3];\n}"},
      {"q4", queue(4, inner), "struct q4 {\n  unsigned int len;\n  struct r0 at[4];\n}"},
      {"u4", t(norm::Union{{{"A", normChar()}, {"B", nullptr}, {"C", normBool()}}}),
       "struct u4 {\n  enum  {A,B,C} con;\n  union {\n    signed char A;\n    bool C;\n    int none;\n  } arg;\n}"},
      {"u5", t(norm::Union{{{"A", nullptr}}}),
       "struct u5 {\n  enum  {A} con;\n  union {\n    int none;\n  } arg;\n}"},
  };
  for (const Case& k : cases) EXPECT_EQ(c(k.declarator, k.type), k.text);
}

TEST_F(CTypeTextTest, TypesWithoutCFormStopTheRun) {
  // The size is read before the entry is pushed, so it equals the index that the entry then gets.
  // The name i0 is found, but it stands for a plain int and not for a structure.
  table.byName.emplace("i0", table.entries.size());
  table.entries.push_back(StructEntry{"i0", normInt()});
  struct Case {
    NormTypeRef type;
    const char* message;
  };
  // The message tells the two failures apart: the first two types have no C spelling themselves,
  // while the last two are names that lead to no structure.
  const Case cases[] = {
      {interval(0, 3), "unexpected failure (print_Type), please report it\n"},
      {normUndetermined(), "unexpected failure (print_Type), please report it\n"},
      {t(norm::Named{"i0"}), "unexpected failure (print_Named_Type), please report it\n"},
      {t(norm::Named{"nowhere"}), "unexpected failure (print_Named_Type), please report it\n"},
  };
  for (const Case& k : cases) {
    // Emptied for each case, so that the comparison sees one message only.
    err.str("");
    EXPECT_THROW(c("x", k.type), Bye);
    EXPECT_EQ(err.str(), k.message);
  }
}

}  // namespace
}  // namespace velc
