/*
 * Compares the C generated for the state record and for shared structures: comparing, printing,
 * packing, unpacking and the length-prefixed forms used by the storage. state() gives the
 * functions of struct value and utils() those of one named structure, both working from the
 * fixture's table, shared set and share flag. In the generated code pack_with_size writes a prefix
 * before the packed data, size reads the length back and unpack_with_size skips the prefix, so the
 * three must agree on one layout, which is chosen from a bound on the packed size.
 */
#include "backend/c/c_state_record.h"

#include <gtest/gtest.h>

#include "c_utils_nodes.h"

namespace velc {
namespace {

class CStateRecordTest : public ::testing::Test, protected CUtilsNodes {};

// Both public print functions go through sprint_value and differ only in the pmap they pass. There
// avail is the room left in the buffer: it goes below zero when the text does not fit, which gives
// -1, and otherwise yields the length.
TEST_F(CStateRecordTest, StateWithSharedRecordAndLargeArray) {
  NormTypeRef e1 = define("e1", enumeration({"A", "B"}));
  NormTypeRef r0 = define("r0", record({{"x", normChar()}, {"y", e1}, {"z", normBool()}}));
  // At 280 bytes this array alone takes the state past 128, which brings in the two-byte length
  // and the hash.
  NormTypeRef a1 = define("a1", array(70, normInt()));
  // The set is filled by hand, so r0 goes through the pack_shared_ calls and the far larger a1
  // does not. Comparing and printing use the plain functions for both, since the record is whole
  // in memory.
  shared.add("r0");
  // The prefix holds the hash first and the length at offset sizeof(int). The hash covers length
  // and data but not itself, hence size - sizeof(int) bytes from data + sizeof(int), so it must be
  // computed after the length is stored.
  EXPECT_EQ(state({{"s", normInt()}, {"r", r0}, {"big", a1}}), heading("value") + R"(
int compare_value (struct value *e1, struct value *e2) {
  if ((e1->s) < (e2->s)) return -1;
  if ((e1->s) > (e2->s)) return 1;
  {int r = compare_r0(e1->r,e2->r); if (r) return r;}
  {int r = compare_a1(e1->big,e2->big); if (r) return r;}
  return 0;
}

static int sprint_value (int sz, char *buff, key s, const struct pmap *pmap) {
  struct value *v = lookup(s);
  avail = sz - 1;
  /* prints state into buff: */
  PUTS(pmap->r.l);
  PUTN(1,pmap->n,"s"); PUTS(pmap->r.b); PUTV("%d",v->s);
  PUTS(pmap->r.s);
  PUTN(1,pmap->n,"r"); PUTS(pmap->r.b); buff = sprint_r0 (buff,&v->r,pmap);
  PUTS(pmap->r.s);
  PUTN(3,pmap->n,"big"); PUTS(pmap->r.b); buff = sprint_a1 (buff,&v->big,pmap);
  PUTS(pmap->r.r);
  return (avail<0) ? -1 : (sz - avail - 1);
}

int sprint_state (int sz, char *buff, key s) {
  return sprint_value (sz, buff, s, &vlmPmap);
}

int sprint_json_state (int sz, char *buff, key s) {
  return sprint_value (sz, buff, s, &jsonPmap);
}

size_t pack_value (struct value* v, char* data) {
  const char* orig = data;
  data += pack_int(v->s, data);
  data += pack_shared_r0(&v->r, data);
  data += pack_a1(&v->big, data);
  return data - orig;
}

size_t unpack_value (struct value* v, char* data) {
  const char* orig = data;
  data += unpack_int(&(v->s), data);
  data += unpack_shared_r0(&(v->r), data);
  data += unpack_a1(&(v->big), data);
  return data - orig;
}


void pack_with_size_value (struct value* v, char* data) {
  unsigned short size = sizeof(int) + sizeof(unsigned short);
  size += pack_value(v,data + size);
  *(unsigned short *)(data + sizeof(int)) = size;
  MurmurHash3_x86_32(data + sizeof(int), size - sizeof(int), 42, (void*)data);
}

void unpack_with_size_value (struct value* v, char* data) {
  unpack_value(v,data + sizeof(int) + sizeof(unsigned short));
}

size_t size_value(char* data) {
  return *(unsigned short *)(data + sizeof(int));
})");
}

TEST_F(CStateRecordTest, SmallStateIsNotHashed) {
  std::string text = state({{"x", normInt()}});
  // Only the end of the text is compared. One int makes a bound of 4, so the prefix is a single
  // length byte at offset 0, and the stored length is 1 + 4 = 5 with the prefix counted in.
  EXPECT_EQ(text.substr(text.find("\n\n\nvoid pack_with_size_value")), R"(


void pack_with_size_value (struct value* v, char* data) {
  unsigned char size = sizeof(unsigned char);
  size += pack_value(v,data + size);
  *(unsigned char *)data = size;
}

void unpack_with_size_value (struct value* v, char* data) {
  unpack_value(v,data + sizeof(unsigned char));
}

size_t size_value(char* data) {
  return *(unsigned char *)(data);
})");
}

TEST_F(CStateRecordTest, StateWithoutVariables) {
  // Without variables every function is still needed by the storage. Packing leaves data equal to
  // orig and returns 0, so a stored state is just its one-byte prefix.
  std::string text = state({});
  const char* parts[] = {
      "int compare_value (struct value *e1, struct value *e2) {\n  return 0;\n}",
      "/* prints state into buff: */\n  PUTS(pmap->r.l);\n  PUTS(pmap->r.r);\n",
      "size_t pack_value (struct value* v, char* data) {\n  const char* orig = data;\n"
      "  return data - orig;\n}",
      "size_t unpack_value (struct value* v, char* data) {\n  const char* orig = data;\n"
      "  return data - orig;\n}",
      "  unsigned char size = sizeof(unsigned char);",
  };
  for (const char* part : parts) EXPECT_NE(text.find(part), std::string::npos) << part;
}

// The state's prefix by its bound: one byte up to 127, two bytes and then
// a hash as well, four bytes from 32765.
TEST_F(CStateRecordTest, StatePrefixByBound) {
  struct Case {
    std::int32_t bytes;
    const char* line;
  };
  // An array of n chars packs to n bytes, so the bound equals the number given and each change can
  // be hit exactly.
  const Case cases[] = {
      {127, "  unsigned char size = sizeof(unsigned char);"},
      {128, "  unsigned short size = sizeof(unsigned short);"},
      {129, "  unsigned short size = sizeof(int) + sizeof(unsigned short);"},
      {32764, "  unsigned short size = sizeof(int) + sizeof(unsigned short);"},
      {32765, "  unsigned int size = sizeof(int) + sizeof(unsigned int);"},
  };
  for (const Case& k : cases) {
    // A fresh table lets a0 be defined again with the next length.
    table = StructTable{};
    NormTypeRef a = define("a0", array(k.bytes, normChar()));
    EXPECT_NE(state({{"a", a}}).find(k.line), std::string::npos) << k.bytes;
  }
}

// A shared structure packs as its key with SHARE and whole without: the
// state's prefix must hold the larger. Counting the key alone would give
// a one-byte prefix here, which 164 bytes overflow.
TEST_F(CStateRecordTest, StatePrefixHoldsWithAndWithoutShare) {
  NormTypeRef a0 = define("a0", array(40, normInt()));
  shared.add("a0");
  // The larger bound, 40 * 4 + 4 = 164, is past 128, so the hash comes in along with the two-byte
  // length.
  std::string text = state({{"a", a0}, {"n", normInt()}});
  EXPECT_NE(text.find("data += pack_shared_a0(&v->a, data);"), std::string::npos);
  EXPECT_NE(text.find("  unsigned short size = sizeof(int) + sizeof(unsigned short);"),
            std::string::npos);
}

TEST_F(CStateRecordTest, SharedRecordStorage) {
  define("r0", record({{"x", normChar()}, {"y", normChar()}}));
  // Two chars are far below the size at which a structure would be chosen; adding r0 by hand is
  // enough to get the storage functions.
  shared.add("r0");
  std::string text = utils("r0");
  // The state code calls pack_shared_r0 in both builds and the macros decide what it means: a key
  // into r0_storage with SHARE, the whole record without it. compare_ref_r0 takes pointers and
  // passes the records on by value, as compare_r0 expects.
  EXPECT_EQ(text.substr(text.find("\n\n#ifdef SHARE")), R"(

#ifdef SHARE
int compare_ref_r0 (struct r0* e1, struct r0* e2) {
  return compare_r0(*e1,*e2);
}

void pack_with_size_r0 (struct r0* x, char* data) {
  unsigned char size = sizeof(unsigned char);
  size += pack_r0(x,data + size);
  *(unsigned char *)data = size;
}

void unpack_with_size_r0 (struct r0* x, char* data) {
  unpack_r0(x,data + sizeof(unsigned char));
}

size_t size_r0 (char* data) {
  return *(unsigned char *)data;
}

#define pack_shared_r0(x,data)   pack_key(&r0_storage,x,data)
#define unpack_shared_r0(x,data) unpack_key(&r0_storage,x,data)

#else
#define pack_shared_r0(x,data)   pack_r0(x,data)
#define unpack_shared_r0(x,data) unpack_r0(x,data)
#endif)");
}

TEST_F(CStateRecordTest, StoragePrefixByBound) {
  struct Case {
    std::int32_t bytes;
    const char* type;
  };
  // The limits differ from those of a state: the four-byte length starts at 32767, not at 32765,
  // and passing 128 adds no hash.
  const Case cases[] = {{127, "unsigned char"}, {128, "unsigned short"}, {32766, "unsigned short"},
                        {32767, "unsigned int"}};
  for (const Case& k : cases) {
    table = StructTable{};
    shared = SharedStructures{};
    define("a0", array(k.bytes, normChar()));
    shared.add("a0");
    // The closing semicolon matters: a hashed prefix would start with sizeof(int) + and would not
    // match this line.
    std::string line = std::string("  ") + k.type + " size = sizeof(" + k.type + ");";
    EXPECT_NE(utils("a0").find(line), std::string::npos) << k.bytes;
  }
}

// Shared and flat storage of one state: with -flat nothing is stored apart,
// so no storage definitions and no pack_shared_ calls appear.
TEST_F(CStateRecordTest, SharedAgainstFlat) {
  NormTypeRef a0 = define("a0", array(10, normInt()));
  shared.add("a0");
  std::string sharedArray = utils("a0");
  std::string sharedState = state({{"a", a0}, {"n", normInt()}});
  shared = SharedStructures{};
  share = false;
  // Restarts the numbering of loop variables, so the second run gives them the same names as the
  // first and the texts can be compared.
  loops.counter = 0;
  std::string flatArray = utils("a0");
  std::string flatState = state({{"a", a0}, {"n", normInt()}});

  EXPECT_NE(sharedArray.find("#ifdef SHARE"), std::string::npos);
  EXPECT_EQ(flatArray.find("#ifdef SHARE"), std::string::npos);
  // Sharing may only add text at the end: everything before the storage part must be identical to
  // the flat version.
  EXPECT_EQ(sharedArray.substr(0, flatArray.size()), flatArray);
  EXPECT_NE(sharedState.find("data += unpack_shared_a0(&(v->a), data);"), std::string::npos);
  EXPECT_NE(flatState.find("data += unpack_a0(&(v->a), data);"), std::string::npos);
  // 44 bytes either way: one-byte prefix, no hash.
  for (const std::string* text : {&sharedState, &flatState})
    EXPECT_NE(text->find("  unsigned char size = sizeof(unsigned char);"), std::string::npos);
}

// With -flat every boolean of an array counts a byte: 20 booleans and 110
// bytes more reach the hashed prefix, which the bit set would not.
TEST_F(CStateRecordTest, FlatBoundCountsBooleansOneByOne) {
  NormTypeRef a0 = define("a0", array(20, normBool()));
  NormTypeRef a1 = define("a1", array(110, normChar()));
  // As a bit set the Booleans count 4, and 4 + 110 = 114 fits the one-byte prefix. Counted singly
  // they make 20 + 110 = 130, past the 129 at which the hash starts.
  std::string packed = state({{"b", a0}, {"c", a1}});
  share = false;
  std::string flat = state({{"b", a0}, {"c", a1}});
  EXPECT_NE(packed.find("  unsigned char size = sizeof(unsigned char);"), std::string::npos);
  EXPECT_NE(flat.find("  unsigned short size = sizeof(int) + sizeof(unsigned short);"),
            std::string::npos);
}

}  // namespace
}  // namespace velc
