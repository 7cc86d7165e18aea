/*
 * Checks how names of a model become C identifiers that neither collide with each other nor with
 * names that C, its headers or the generated file take. Ordinary names go through cName, which
 * alters a clashing one; extern names cannot be altered, so externNameClashes only reports them;
 * constructors go through CNames, which adds the name of their structure where the bare form is
 * ambiguous or taken. CNames works from the structure table, so the tests define their structures
 * before building it.
 */
#include "backend/c/c_names.h"

#include <gtest/gtest.h>

#include <unordered_map>

#include "c_utils_nodes.h"

namespace velc {
namespace {

TEST(CNameTest, ClashingNamesGetAnUnderscore) {
  struct Case {
    const char* name;
    const char* c;
  };
  // A taken name gets one underscore, and so does a taken name already followed by underscores:
  // lookup_ becomes lookup__, since lookup itself becomes lookup_. The prefix vlm_ is changed to
  // vlm__, and both rules can apply, as in vlm_x_storage. A name like x_ stays as it is because x
  // is free.
  const Case cases[] = {
      {"x", "x"},
      {"A", "A"},
      {"value", "value"},
      {"at", "at"},
      {"double", "double_"},      // a C keyword Velmor lacks
      {"static", "static_"},
      {"typeof", "typeof_"},
      {"EOF", "EOF_"},            // header macros
      {"NULL", "NULL_"},
      {"linux", "linux_"},        // predefined in GNU C
      {"exp", "exp_"},            // header functions
      {"index", "index_"},
      {"j0", "j0_"},
      {"lookup", "lookup_"},      // generated names
      {"initial", "initial_"},
      {"store", "store_"},
      {"avail", "avail_"},
      {"PUTS", "PUTS_"},          // toolbox names
      {"key", "key_"},
      {"compare_r0", "compare_r0_"},
      {"pre_3", "pre_3_"},
      {"a1_storage", "a1_storage_"},
      {"lookup_", "lookup__"},    // and what the mangled names would be
      {"lookup__", "lookup___"},
      {"x_", "x_"},
      {"vlm_f", "vlm__f"},        // never a Velmor function's C name
      {"vlm_lookup", "vlm__lookup"},
      {"A__e0", "A__e0_"},        // never a qualified constructor
      {"vlm_x_storage", "vlm__x_storage_"},
      {"", ""},
      {"_", "_"},
  };
  for (const Case& k : cases) {
    // The returning and the printing form must agree, or a declaration and its uses could be
    // spelled differently.
    EXPECT_EQ(cName(k.name), k.c) << k.name;
    TextOut written;
    printCName(written, k.name);
    EXPECT_EQ(written.str(), k.c) << k.name;
  }
}

// No two names meet, and no name becomes one that C or the file takes.
TEST(CNameTest, Injective) {
  // The names are picked in chains where one is what mangling another gives, such as double and
  // double_, since that is where two results could meet.
  const char* names[] = {"lookup", "lookup_", "lookup__", "double", "double_", "vlm_f",
                         "vlm__f", "vlm_f_", "x", "x_", "A__e0", "A__e0_", "exp", "exp_",
                         "pre_1", "pre_1_", "f", "f_"};
  std::unordered_map<std::string, std::string> seen;
  for (const char* n : names) {
    std::string c = cName(n);
    // On a collision emplace keeps the first entry, so it->second names the earlier of the two in
    // the message.
    auto [it, fresh] = seen.emplace(c, n);
    EXPECT_TRUE(fresh) << n << " and " << it->second << " both give " << c;
  }
  // Being distinct is not enough: a result must not equal a reserved spelling either.
  for (const char* taken : {"lookup", "double", "exp", "vlm_f", "A__e0", "pre_1"})
    EXPECT_EQ(seen.count(taken), 0u) << taken;
}

TEST(CNameTest, ExternNames) {
  struct Case {
    const char* name;
    bool clashes;
  };
  // abs and sqrt pass although they are header functions, because an extern may refer to an
  // existing C function. EOF and isnan are macros and are refused.
  const Case cases[] = {
      {"my_function", false}, {"abs", false},   {"sqrt", false},     {"double", true},
      {"lookup", true},       {"initial", true}, {"EOF", true},      {"isnan", true},
      {"PUTS", true},         {"vlm_f", true},  {"compare_value", true}, {"act_0", true},
      {"r0_storage", true},   {"A__u3", true},
  };
  for (const Case& k : cases) EXPECT_EQ(externNameClashes(k.name), k.clashes) << k.name;
}

class CNamesTest : public ::testing::Test, protected CUtilsNodes {};

TEST_F(CNamesTest, ConstructorsOfTwoStructuresAreQualified) {
  define("e0", enumeration({"A", "B"}));
  define("e1", enumeration({"A", "C", "double"}));
  // A is in e0 and e1, C in e1 and u2, so every structure holding them gets the qualified form. B
  // and D have one owner and stay bare.
  define("u2", unionOf({{"C", normInt()}, {"D", nullptr}}));
  CNames names(table, {});
  EXPECT_EQ(names.constant("e0", "A"), "A__e0");
  EXPECT_EQ(names.constant("e1", "A"), "A__e1");
  EXPECT_EQ(names.constant("e0", "B"), "B");
  EXPECT_EQ(names.constant("e1", "C"), "C__e1");
  EXPECT_EQ(names.constant("u2", "C"), "C__u2");
  EXPECT_EQ(names.constant("u2", "D"), "D");
  // With a single owner no qualifier is needed, but the result still passes through the ordinary
  // mangling for keywords.
  EXPECT_EQ(names.constant("e1", "double"), "double_");
}

// Constructors are file-wide C constants: another identifier of the file
// or a local of the generated functions would hide them.
TEST_F(CNamesTest, ConstructorsThatOtherNamesTakeAreQualified) {
  define("e0", enumeration({"ready", "e", "buff", "r0", "q7", "Busy"}));
  // Only ready comes from the list given here. The names e, buff, r0 and q7 are reserved by CNames
  // itself, the last two having the form of structure names.
  CNames names(table, {"ready", "my_extern"});
  for (const char* k : {"ready", "e", "buff", "r0", "q7"})
    EXPECT_EQ(names.constant("e0", k), std::string(k) + "__e0") << k;
  EXPECT_EQ(names.constant("e0", "Busy"), "Busy");
}

TEST_F(CNamesTest, ConstantOfAValueType) {
  NormTypeRef r0 = define("r0", record({{"x", normChar()}}));
  define("e1", enumeration({"A", "B"}));
  define("u2", unionOf({{"A", r0}, {"N", normShort()}}));
  CNames names(table, {});
  // As the normalised form writes them: unnamed components, intervals.
  NormTypeRef rawEnum = enumeration({"A", "B"});
  // To find u2, the match must take interval(0, 3) for the char field of r0, interval(0, 1000) for
  // the short, and the unnamed record for r0.
  NormTypeRef rawUnion = unionOf({{"A", record({{"x", interval(0, 3)}})}, {"N", interval(0, 1000)}});
  EXPECT_EQ(names.constant(*rawEnum, "A"), "A__e1");
  EXPECT_EQ(names.constant(*rawUnion, "A"), "A__u2");
  EXPECT_EQ(names.constant(*named("u2"), "A"), "A__u2");
  EXPECT_EQ(names.constant(*enumeration({"Z"}), "A"), "A");  // no such structure
  EXPECT_EQ(structNameOf(table, *rawUnion), "u2");
  // An int field still finds r0, whose field is a char, so the integer type does not decide this
  // match.
  EXPECT_EQ(structNameOf(table, *record({{"x", normInt()}})), "r0");
  EXPECT_EQ(structNameOf(table, *normInt()), std::nullopt);
  // A default CNames knows no structures, so the constructor stays bare even though the table has
  // two owners for it.
  EXPECT_EQ(CNames().constant(*rawEnum, "A"), "A");
}

}  // namespace
}  // namespace velc
