/*
 * Checks the byte counts that decide how packed states are laid out. Three measures are compared:
 * maxPackedSize counts a shared structure as its key, maxFlatSize counts everything in place with
 * one byte per Boolean, and typeByteSize follows the narrower C layout. The bounds feed
 * statePrefix and storagePrefix, which pick the integer type of the length prefix, and
 * chooseSharedStructures, which picks the structures worth storing apart. A SizeContext takes
 * pointers to the fixture's table and shared set, so these are filled before a size is asked for.
 */
#include "backend/c/c_packed_size.h"

#include <gtest/gtest.h>

#include <limits>

#include "c_utils_nodes.h"

namespace velc {
namespace {

class CPackedSizeTest : public ::testing::Test, protected CUtilsNodes {
 protected:
  struct Sizes {
    std::int64_t packed, flat, bytes;
  };
  // Uses a new context on each call, so the sizes reflect the table and the shared set as they are
  // at that moment.
  Sizes sizes(NormTypeRef type) {
    SizeContext ctx(&table, &shared, phase);
    return Sizes{maxPackedSize(*type, ctx), maxFlatSize(*type, ctx), typeByteSize(*type, ctx)};
  }
  // Returns the chosen names in the order the structures were defined, which the expected lists
  // rely on.
  std::vector<std::string> choose(const std::vector<VarEntry>& vars = {}, bool on = true) {
    return chooseSharedStructures(table, vars, on, phase).names();
  }
  // The entry has no initial value; these tests only vary the types and the number of variables.
  VarEntry var(const std::string& name, NormTypeRef type) { return VarEntry{nullptr, type, name}; }
  std::vector<std::string> constants(std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back("K" + std::to_string(i));
    return out;
  }
};

TEST_F(CPackedSizeTest, SizesOfEveryKind) {
  NormTypeRef e0 = define("e0", enumeration({"A", "B"}));
  // Enums take one byte up to 255 constructors, two from 256 and four at 65536. Boolean arrays up
  // to 32 long are packed as a bit set of 1, 2 or 4 bytes, so 9 need 2 and 20 need 4; at 33 each
  // Boolean takes a byte. The flat size counts a byte each at every length.
  struct Case {
    const char* what;
    NormTypeRef type;
    std::int64_t packed, flat, bytes;
  };
  // A queue's length counts 4 bytes in both bounds but takes the narrowest type in the C layout: 2
  // chars give 4 + 2 = 6 against 1 + 2 = 3, and 300 give 304 against 302. A union counts its
  // constructor and its largest argument, here 1 + 4 = 5, not the sum of the arguments.
  const Case cases[] = {
      {"bool", normBool(), 1, 1, 1},
      {"char", normChar(), 1, 1, 1},
      {"unsigned char", normUnsignedChar(), 1, 1, 1},
      {"short", normShort(), 2, 2, 2},
      {"unsigned short", normUnsignedShort(), 2, 2, 2},
      {"int", normInt(), 4, 4, 4},
      {"nat", normNat(), 4, 4, 4},
      {"enum of 255", enumeration(constants(255)), 1, 1, 1},
      {"enum of 256", enumeration(constants(256)), 2, 2, 2},
      {"enum of 65536", enumeration(constants(65536)), 4, 4, 4},
      {"record", record({{"a", normInt()}, {"b", normChar()}, {"k", e0}}), 6, 6, 6},
      {"record of one field", record({{"a", normShort()}}), 2, 2, 2},
      {"8 booleans", array(8, normBool()), 1, 8, 1},
      {"9 booleans", array(9, normBool()), 2, 9, 2},
      {"16 booleans", array(16, normBool()), 2, 16, 2},
      {"20 booleans", array(20, normBool()), 4, 20, 4},
      {"32 booleans", array(32, normBool()), 4, 32, 4},
      {"33 booleans", array(33, normBool()), 33, 33, 33},
      {"3 shorts", array(3, normShort()), 6, 6, 6},
      {"queue 2 of char", queue(2, normChar()), 6, 6, 3},
      {"queue 300 of char", queue(300, normChar()), 304, 304, 302},
      {"queue 70000 of char", queue(70000, normChar()), 70004, 70004, 70004},
      {"union", unionOf({{"A", normInt()}, {"B", nullptr}, {"C", normChar()}}), 5, 5, 5},
      {"named enum", e0, 1, 1, 1},
  };
  for (const Case& k : cases) {
    Sizes s = sizes(k.type);
    EXPECT_EQ(s.packed, k.packed) << k.what;
    EXPECT_EQ(s.flat, k.flat) << k.what;
    EXPECT_EQ(s.bytes, k.bytes) << k.what;
  }
}

// A shared structure counts the 8 bytes of its key, except in the flat
// bound, which never shares.
TEST_F(CPackedSizeTest, SharedStructureCountsItsKey) {
  NormTypeRef r0 = define("r0", record({{"a", array(100, normInt())}, {"b", normInt()}}));
  shared.add("r0");
  Sizes s = sizes(record({{"r", r0}, {"x", normInt()}}));
  // The key and x make 8 + 4 = 12. In place, r0 takes 100 * 4 + 4 = 404 bytes, which gives 408
  // with x.
  EXPECT_EQ(s.packed, 12);
  EXPECT_EQ(s.flat, 408);
  EXPECT_EQ(s.bytes, 12);
}

TEST_F(CPackedSizeTest, StateBoundHoldsWithAndWithoutShare) {
  NormTypeRef a0 = define("a0", array(40, normInt()));
  shared.add("a0");
  NormTypeRef state = record({{"a", a0}, {"n", normInt()}});
  SizeContext ctx(&table, &shared, phase);
  EXPECT_EQ(maxPackedSize(*state, ctx), 12);
  // The generated C can be compiled with or without SHARE, so the bound is the larger of 8 + 4 =
  // 12 and 40 * 4 + 4 = 164.
  EXPECT_EQ(stateSizeBound(*state, ctx, true), 164);
  // The last argument selects the measure: with it set, 20 Booleans count as a 4-byte bit set, and
  // without it as 20 single bytes.
  EXPECT_EQ(stateSizeBound(*record({{"b", array(20, normBool())}}), ctx, true), 4);
  EXPECT_EQ(stateSizeBound(*record({{"b", array(20, normBool())}}), ctx, false), 20);
}

// Sizes are 64-bit and saturate instead of failing.
TEST_F(CPackedSizeTest, HugeSizesSaturate) {
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  NormTypeRef huge = array(big, array(big, array(big, normInt())));
  Sizes s = sizes(huge);
  // The exact product is near 2 to the power 95 and does not fit in 64 bits, so only a lower limit
  // is checked. A product that wrapped around could come out negative or small and lead to a
  // prefix that is too narrow.
  EXPECT_GT(s.packed, std::int64_t{big} * 4000);
  EXPECT_EQ(s.packed, s.flat);
  // A single array of this length still fits in 64 bits, so its size must be exact.
  EXPECT_EQ(sizes(array(big, normInt())).packed, std::int64_t{big} * 4);
  EXPECT_STREQ(statePrefix(s.packed).type, "unsigned int");
  EXPECT_TRUE(statePrefix(s.packed).hashed);
  EXPECT_STREQ(storagePrefix(s.packed).type, "unsigned int");
  EXPECT_EQ(err.str(), "");
}

TEST_F(CPackedSizeTest, Prefixes) {
  struct Case {
    std::int64_t bound;
    const char* state;
    bool hashed;
    const char* storage;
  };
  // The bounds sit on both sides of each change. A state moves to two bytes at 128, gains its hash
  // at 129 and moves to four bytes at 32765. A stored structure changes at 128 and 32767 and has
  // no hash at any of these bounds.
  const Case cases[] = {
      {0, "unsigned char", false, "unsigned char"},
      {127, "unsigned char", false, "unsigned char"},
      {128, "unsigned short", false, "unsigned short"},
      {129, "unsigned short", true, "unsigned short"},
      {32764, "unsigned short", true, "unsigned short"},
      {32765, "unsigned int", true, "unsigned short"},
      {32766, "unsigned int", true, "unsigned short"},
      {32767, "unsigned int", true, "unsigned int"},
  };
  for (const Case& k : cases) {
    EXPECT_STREQ(statePrefix(k.bound).type, k.state) << k.bound;
    EXPECT_EQ(statePrefix(k.bound).hashed, k.hashed) << k.bound;
    EXPECT_STREQ(storagePrefix(k.bound).type, k.storage) << k.bound;
    EXPECT_FALSE(storagePrefix(k.bound).hashed);
  }
}

TEST_F(CPackedSizeTest, ImpossibleTypesStopTheRun) {
  // An interval that was not replaced by a C integer type, an undetermined type and a name absent
  // from the table have no size, so measuring must stop and not return a number.
  for (NormTypeRef type : {interval(0, 3), normUndetermined(), named("nowhere")}) {
    err.str("");
    EXPECT_THROW(sizes(type), Bye);
    EXPECT_EQ(err.str(), "unexpected failure (emit c), please report it\n");
  }
}

TEST_F(CPackedSizeTest, SharingThreshold) {
  define("a0", array(40, normBool()));                        // 40 bytes: shared
  define("a1", array(30, normBool()));                        // a bit set: never
  define("a2", array(32, normBool()));                        // a bit set: never
  define("a3", array(33, normBool()));                        // 33 bytes
  define("a4", array(8, normInt()));                          // 32 bytes
  define("a5", array(7, normInt()));                          // 28 bytes
  define("r6", record({{"a", normInt()}, {"b", normInt()}}));  // 8 bytes
  NormTypeRef wide = array(100, normInt());
  define("r7", record({{"a", wide}}));                        // one field: never
  std::vector<StructEntry> eight;
  for (int i = 0; i < 8; ++i) eight.push_back({"f" + std::to_string(i), normInt()});
  define("r8", record(eight));                                // 32 bytes
  define("q9", queue(100, normInt()));                        // queues: never
  define("u10", unionOf({{"A", wide}}));                      // unions: never
  // Size and kind both count: a4 and r8 are taken at exactly 32 bytes and a5 is left out at 28,
  // while the much larger q9 and u10 are left out for their kind.
  EXPECT_EQ(choose(), (std::vector<std::string>{"a0", "a3", "a4", "r8"}));
  EXPECT_TRUE(choose({}, false).empty());
}

// Measured with maxPackedSize: a queue's count is 4 bytes there (a record
// of a short, a queue of 12 chars and 11 chars reaches 29, though only 26 in
// the C layout), and a structure shared before counts 8.
TEST_F(CPackedSizeTest, ThresholdMeasuresMaxPackedSize) {
  NormTypeRef q0 = define("q0", queue(12, normChar()));
  // The eleven single chars c to m give 2 + (4 + 12) + 11 = 29 in the packed measure, against 2 +
  // (1 + 12) + 11 = 26 in the C layout.
  define("r1", record({{"s", normShort()}, {"q", q0}, {"c", normChar()}, {"d", normChar()},
                       {"e", normChar()}, {"f", normChar()}, {"g", normChar()},
                       {"h", normChar()}, {"i", normChar()}, {"j", normChar()},
                       {"k", normChar()}, {"l", normChar()}, {"m", normChar()}}));
  NormTypeRef a2 = define("a2", array(25, normInt()));  // 100 bytes: shared
  // Structures are judged in table order, so a2 already counts as a key here. Counted in place, r3
  // would reach 104 bytes and be taken.
  define("r3", record({{"a", a2}, {"x", normInt()}}));  // 8 + 4: not shared
  define("r4", record({{"a", a2}, {"b", a2}, {"c", a2}, {"d", normInt()}, {"e", normInt()}}));
  // r1 is taken at 29 bytes, and 28 was too small in the test above, so the limit lies between the
  // two. r4 reaches 3 * 8 + 2 * 4 = 32 with its keys.
  EXPECT_EQ(choose(), (std::vector<std::string>{"r1", "a2", "r4"}));
  SizeContext ctx(&table, nullptr, phase);
  EXPECT_EQ(typeByteSize(*table.find("r1"), ctx), 26);
  EXPECT_EQ(maxPackedSize(*table.find("r1"), ctx), 29);
}

TEST_F(CPackedSizeTest, LoneStateStructureIsNotShared) {
  NormTypeRef a0 = define("a0", array(40, normInt()));
  NormTypeRef a1 = define("a1", array(50, normInt()));
  // When the state consists of one structure, sharing it would merely replace the state with a key
  // to a copy stored elsewhere. Adding y lifts the exception.
  EXPECT_EQ(choose({var("x", a0)}), (std::vector<std::string>{"a1"}));
  EXPECT_EQ(choose({var("x", a0), var("y", normInt())}), (std::vector<std::string>{"a0", "a1"}));
  EXPECT_EQ(choose({var("x", normInt())}), (std::vector<std::string>{"a0", "a1"}));
  (void)a1;
}

}  // namespace
}  // namespace velc
