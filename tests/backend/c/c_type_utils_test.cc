/*
 * Checks the four C functions generated for each structure: compare, sprint, pack and unpack. A
 * test puts types under fixed names with define, asks utils for the text of one name, and compares
 * it whole or searches it for telling lines. Two pieces of fixture state shape that text: the loop
 * counter runs on from one call to the next, and a name added to shared is packed through the
 * pack_shared_ functions. Pack and unpack must visit the same parts in the same order, because the
 * bytes carry no names.
 */
#include "backend/c/c_type_utils.h"

#include <gtest/gtest.h>

#include "backend/c/c_type_utils_fields.h"
#include "c_utils_nodes.h"

namespace velc {
namespace {

class CTypeUtilsTest : public ::testing::Test, protected CUtilsNodes {};

TEST_F(CTypeUtilsTest, Record) {
  // e1 is defined first so that the record can refer to it by name in the field y.
  NormTypeRef e1 = define("e1", enumeration({"A", "B"}));
  define("r0", record({{"x", normChar()}, {"y", e1}, {"z", normBool()}}));
  // Fields are compared in declaration order and the first difference decides: with x of 1 and 2
  // the answer is -1 and y is never looked at. Booleans are tested by truth, with false before
  // true. The separator is printed between fields, so two of them serve three fields. Pack and
  // unpack advance data by what each part reports and return the distance from the start, and an
  // enclosing structure adds that result to its own position.
  EXPECT_EQ(utils("r0"), heading("r0") + R"(
static int compare_r0 (struct r0 e1, struct r0 e2) {
  if ((e1.x) < (e2.x)) return -1;
  if ((e1.x) > (e2.x)) return 1;
  {int r = compare_e1(e1.y,e2.y); if (r) return r;}
  if (!(e1.z) && (e2.z)) return -1;
  if ((e1.z) && !(e2.z)) return 1;
  return 0;
}

static char *sprint_r0 (char *buff, struct r0 *e, const struct pmap *pmap) {
  PUTS(pmap->r.l);
  PUTN(1,pmap->n,"x"); PUTS(pmap->r.b); PUTV("%hhd",e->x);
  PUTS(pmap->r.s);
  PUTN(1,pmap->n,"y"); PUTS(pmap->r.b); buff = sprint_e1 (buff,e->y,pmap);
  PUTS(pmap->r.s);
  PUTN(1,pmap->n,"z"); PUTS(pmap->r.b); if (e->z) {PUTN(4,pmap->n,"true");} else {PUTN(5,pmap->n,"false");}
  PUTS(pmap->r.r);
  return buff;
}

static size_t pack_r0 (struct r0* r, char* data) {
  const char* orig = data;
  data += pack_char(r->x, data);
  data += pack_e1(r->y, data);
  data += pack_bool(r->z, data);
  return data - orig;
}

static size_t unpack_r0 (struct r0* r, char* data) {
  const char* orig = data;
  data += unpack_char(&(r->x), data);
  data += unpack_e1(&(r->y), data);
  data += unpack_bool(&(r->z), data);
  return data - orig;
})");
}

TEST_F(CTypeUtilsTest, Enum) {
  define("e1", enumeration({"A", "B"}));
  // An enum travels by value, unlike the other structures. Unpacking goes through tmp because the
  // stored tag is one byte here while a C enum may be wider, so reading straight into *e could
  // leave part of it unset.
  EXPECT_EQ(utils("e1"), heading("e1") + R"(
static int compare_e1 (enum e1 e1, enum e1 e2) {
  if (e1 < e2) return -1;
  if (e1 > e2) return 1;
  return 0;
}

static char *sprint_e1 (char *buff, enum e1 e, const struct pmap *pmap) {
  switch (e) {
    case A : {PUTN(1,pmap->n,"A"); break;}
    case B : {PUTN(1,pmap->n,"B"); break;}
  }
  return buff;
}

static size_t pack_e1 (enum e1 e, char* data) {
  return pack_unsigned_char(e, data);
}

static size_t unpack_e1 (enum e1* e, char* data) {
  unsigned char tmp;
  const size_t res = unpack_unsigned_char((unsigned char*)&(tmp), data);
  *e = tmp;
  return res;
})");
}

// The tag of an enum takes the narrowest unsigned type of its count.
TEST_F(CTypeUtilsTest, EnumTagsByCount) {
  struct Case {
    std::size_t count;
    const char* pack;
    const char* unpack;
  };
  // The choice goes by the count and not by the highest value: 256 constants are numbered 0 to 255
  // and still take a short. The counts 256 and 65536 are the first to need the next wider type.
  const Case cases[] = {
      {255, "return pack_unsigned_char(e, data);",
       "unsigned char tmp;\n  const size_t res = unpack_unsigned_char((unsigned char*)&(tmp), data);"},
      {256, "return pack_unsigned_short(e, data);",
       "unsigned short tmp;\n  const size_t res = unpack_unsigned_short((unsigned short*)&(tmp), data);"},
      {65536, "return pack_unsigned_int(e, data);",
       "unsigned int tmp;\n  const size_t res = unpack_unsigned_int(&(tmp), data);"},
  };
  for (const Case& k : cases) {
    // Each round defines e0 again, so it starts from an empty table.
    table = StructTable{};
    std::vector<std::string> constants;
    for (std::size_t i = 0; i < k.count; ++i) constants.push_back("K" + std::to_string(i));
    define("e0", enumeration(constants));
    std::string text = utils("e0");
    EXPECT_NE(text.find(k.pack), std::string::npos) << k.count;
    EXPECT_NE(text.find(k.unpack), std::string::npos) << k.count;
  }
}

TEST_F(CTypeUtilsTest, Array) {
  // The 2 in the name is only a label, and the length 3 is what the loops must use.
  define("a2", array(3, normInt()));
  // The first unequal pair of elements settles the comparison. The printing loop takes its
  // variable j0 from the shared counter, while the other loops use a plain i. Its separator comes
  // before each element except the first, which the test on j0 arranges, so three elements get two
  // separators.
  EXPECT_EQ(utils("a2"), heading("a2") + R"(
static int compare_a2 (struct a2 e1, struct a2 e2) {
  size_t i = 0;
  for (i=0; i<3; i++) {
    if ((e1.at[i]) < (e2.at[i])) return -1;
    if ((e1.at[i]) > (e2.at[i])) return 1;
  }
  return 0;
}

static char *sprint_a2 (char *buff, struct a2 *e, const struct pmap *pmap) {
  int j0;
  PUTS(pmap->a.l);
  for (j0=0; j0<3; j0++) {
    if (j0) {PUTS(pmap->a.s);}
    PUTV("%d",e->at[j0]);
  }
  PUTS(pmap->a.r);
  return buff;
}

static size_t pack_a2 (struct a2* a, char* data) {
  const char* orig = data;
  size_t i = 0;
  for (i = 0; i < 3; ++i) {
    data += pack_int(a->at[i], data);
  }
  return data - orig;
}

static size_t unpack_a2 (struct a2* a, char* data) {
  const char* orig = data;
  size_t i = 0;
  for (i = 0; i < 3; ++i) {
    data += unpack_int(&(a->at[i]), data);
  }
  return data - orig;
})");
}

// A bit set shifts an unsigned 0 or 1, never the bool itself.
TEST_F(CTypeUtilsTest, ArrayOfBooleansIsABitSet) {
  define("a3", array(5, normBool()));
  std::string text = utils("a3");
  // The comparison and printing functions come first and are cut off here, leaving only the pair
  // that differs for booleans.
  std::string packing = text.substr(text.find("\n\nstatic size_t pack_a3"));
  // Element i goes to bit i, counted from the lowest. For the values 1, 0, 1, 0, 0 packing gives t
  // = 1 + 4 = 5, and unpacking takes the low bit and shifts right: 5 yields 1, 2 yields 0, 1
  // yields 1, and the rest are 0. memcpy moves the bytes, so data needs no particular alignment.
  // The size returned is that of t and not the number of elements.
  EXPECT_EQ(packing, R"(

static size_t pack_a3 (struct a3* a, char* data) {
  size_t i; unsigned char t = 0;
  for (i = 0; i < 5; ++i) {
    t |= (unsigned int)(a->at[i] != 0) << i;
  }
  memcpy(data, &t, sizeof(unsigned char));
  return sizeof(unsigned char);
}

static size_t unpack_a3 (struct a3* a, char* data) {
  size_t i; unsigned char t = 0;
  memcpy(&t, data, sizeof(unsigned char));
  for (i = 0; i < 5; ++i) {
    a->at[i] = t & 0x01;
    t >>= 1;
  }
  return sizeof(unsigned char);
})");
}

TEST_F(CTypeUtilsTest, BitSetWidthByLength) {
  struct Case {
    std::int32_t length;
    const char* packing;
  };
  // Each pair of lengths marks the edges of one width: 8, 16 and 32 bits are filled completely
  // before the next type is taken. A length of 33 fits none of them, so the elements are packed
  // one by one.
  const Case cases[] = {
      {1, "size_t i; unsigned char t = 0;"},   {8, "size_t i; unsigned char t = 0;"},
      {9, "size_t i; unsigned short t = 0;"},  {16, "size_t i; unsigned short t = 0;"},
      {17, "size_t i; unsigned int t = 0;"},   {32, "size_t i; unsigned int t = 0;"},
      {33, "data += pack_bool(a->at[i], data);"},
  };
  for (const Case& k : cases) {
    // a0 is defined anew with another length in each round, hence the fresh table.
    table = StructTable{};
    define("a0", array(k.length, normBool()));
    EXPECT_NE(utils("a0").find(k.packing), std::string::npos) << k.length;
  }
}

TEST_F(CTypeUtilsTest, Queue) {
  define("q9", queue(4, normShort()));
  // Starting at 7 keeps three numbers apart in the text: 9 from the type's name, 4 from the
  // capacity and 7 from the counter.
  loops.counter = 7;
  // Lengths are compared before contents, so a queue holding just 9 comes before one holding 1 and
  // 2. Once the lengths agree, e1.len bounds the loop for both sides. Every loop stops at len, so
  // slots beyond it are not compared, printed or packed, and the capacity 4 appears nowhere.
  // Unpacking has to restore len first because its own loop runs up to it.
  EXPECT_EQ(utils("q9"), heading("q9") + R"(
static int compare_q9 (struct q9 e1, struct q9 e2) {
  if ((e1.len) < (e2.len)) return -1;
  if ((e1.len) > (e2.len)) return 1;
  {size_t i = 0;
    for (i=0; i< e1.len; i++) {
      if ((e1.at[i]) < (e2.at[i])) return -1;
      if ((e1.at[i]) > (e2.at[i])) return 1;
    }
  }
  return 0;
}

static char *sprint_q9 (char *buff, struct q9 *e, const struct pmap *pmap) {
  int q7;
  PUTS(pmap->q.l);
  for (q7=0; q7<e->len; q7++) {
    if (q7) {PUTS(pmap->q.s);}
    PUTV("%hd",e->at[q7]);
  }
  PUTS(pmap->q.r);
  return buff;
}

static size_t pack_q9 (struct q9* q, char* data) {
  const char* orig = data;
  int i = 0;
  data += pack_unsigned_int(q->len, data);
  for( i = 0; i < q->len; ++i) {
    data += pack_short(q->at[i], data);
  }
  return data - orig;
}

static size_t unpack_q9 (struct q9* q, char* data) {
  const char* orig = data;
  int i = 0;
  data += unpack_unsigned_int(&q->len, data);
  for( i = 0; i < q->len; ++i) {
    data += unpack_short(&(q->at[i]), data);
  }
  return data - orig;
})");
  // One step for the whole set of functions: only the printing loop draws on the counter.
  EXPECT_EQ(loops.counter, 8);
}

TEST_F(CTypeUtilsTest, LoopNamesNeverRepeatInOneFile) {
  define("a0", array(2, normInt()));
  define("q1", queue(2, normInt()));
  define("a2", array(2, normInt()));
  std::string text = utils("a0") + utils("q1") + utils("a2");
  // Arrays use the letter j and queues q, but both count with the same number, so the numbers run
  // on across the kinds.
  for (const char* declaration : {"int j0;", "int q1;", "int j2;"})
    EXPECT_NE(text.find(declaration), std::string::npos) << declaration;
}

TEST_F(CTypeUtilsTest, Union) {
  NormTypeRef e1 = define("e1", enumeration({"E", "F"}));
  NormTypeRef r0 = define("r0", record({{"x", normInt()}, {"y", normInt()}}));
  // B has no argument, A a scalar, C a record and D an enum, so each way of treating an argument
  // occurs once.
  define("u13", unionOf({{"A", normChar()}, {"B", nullptr}, {"C", r0}, {"D", e1}}));
  // The tags are compared first, and only when they agree is the argument read, so e2.arg is read
  // under the constructor it was written with. Constructors without an argument lead the
  // comparison, while printing keeps the declared order. Packing writes the tag and then just the
  // active member, so B, which falls to the default, costs the tag alone. Unpacking must set con
  // before its switch, since con selects the member to fill.
  EXPECT_EQ(utils("u13"), heading("u13") + R"(
static int compare_u13 (struct u13 e1, struct u13 e2) {
  if (e1.con < e2.con) return -1;
  if (e1.con > e2.con) return 1;
  switch (e1.con) {
    case B : {break;}
    case A : {
      if ((e1.arg.A) < (e2.arg.A)) return -1;
      if ((e1.arg.A) > (e2.arg.A)) return 1; break;}
    case C : {
      {int r = compare_r0(e1.arg.C,e2.arg.C); if (r) return r;} break;}
    case D : {
      {int r = compare_e1(e1.arg.D,e2.arg.D); if (r) return r;} break;}
  }
  return 0;
}

static char *sprint_u13 (char *buff, struct u13 *e, const struct pmap *pmap) {
  switch (e->con) {
    case A : {
      PUTS(pmap->c.l);
      PUTN(1,pmap->n,"A");
      PUTS(pmap->c.b);
      PUTV("%hhd",e->arg.A);
      PUTS(pmap->c.r);
      break;}
    case B : {PUTN(1,pmap->n,"B"); break;} 
    case C : {
      PUTS(pmap->c.l);
      PUTN(1,pmap->n,"C");
      PUTS(pmap->c.b);
      buff = sprint_r0 (buff,&e->arg.C,pmap);
      PUTS(pmap->c.r);
      break;}
    case D : {
      PUTS(pmap->c.l);
      PUTN(1,pmap->n,"D");
      PUTS(pmap->c.b);
      buff = sprint_e1 (buff,e->arg.D,pmap);
      PUTS(pmap->c.r);
      break;}
  }
  return buff;
}

static size_t pack_u13 (struct u13* u, char* data) {
  const char* orig = data;
  data += pack_unsigned_char(u->con, data);
  switch (u->con) {
    case A: data += pack_char(u->arg.A, data); break;
    case C: data += pack_r0(&u->arg.C, data); break;
    case D: data += pack_e1(u->arg.D, data); break;
    default: break;
  }
  return data - orig;
}

static size_t unpack_u13 (struct u13* u, char* data) {
  const char* orig = data;
  unsigned char tmp;
  data += unpack_unsigned_char((unsigned char*)&(tmp), data);
  u->con = tmp;
  switch (u->con) {
    case A: data += unpack_char(&(u->arg.A), data); break;
    case C: data += unpack_r0(&(u->arg.C), data); break;
    case D: data += unpack_e1(&(u->arg.D), data); break;
    default: break;
  }
  return data - orig;
})");
}

// Every constructor's comparison ends with its break on its last line,
// whatever the argument's type.
TEST_F(CTypeUtilsTest, UnionOrderEndsEachConstructorOnItsLastLine) {
  NormTypeRef a0 = define("a0", array(2, normBool()));
  define("u1", unionOf({{"F", normBool()}, {"G", normNat()}, {"H", a0}}));
  const std::string text = utils("u1");
  // Each fragment covers whole lines with their line breaks, so a break moved to a line of its own
  // would not match. The last one also takes in the brace that closes the switch, as H is the
  // final constructor.
  for (const char* lines : {"    case F : {\n"
                            "      if (!(e1.arg.F) && (e2.arg.F)) return -1;\n"
                            "      if ((e1.arg.F) && !(e2.arg.F)) return 1; break;}\n",
                            "    case G : {\n"
                            "      if ((e1.arg.G) < (e2.arg.G)) return -1;\n"
                            "      if ((e1.arg.G) > (e2.arg.G)) return 1; break;}\n",
                            "    case H : {\n"
                            "      {int r = compare_a0(e1.arg.H,e2.arg.H); if (r) return r;} break;}\n  }\n"})
    EXPECT_NE(text.find(lines), std::string::npos) << lines << "\nin\n" << text;
}

// Components of every kind inside one record: structures go by address
// (enums by value), shared ones through pack_shared_, and each scalar with
// its own format and serialiser.
TEST_F(CTypeUtilsTest, NestedStructures) {
  NormTypeRef e0 = define("e0", enumeration({"K"}));
  NormTypeRef r1 = define("r1", record({{"x", normInt()}, {"y", normInt()}}));
  NormTypeRef a2 = define("a2", array(10, normInt()));
  NormTypeRef q3 = define("q3", queue(2, r1));
  NormTypeRef u4 = define("u4", unionOf({{"P", a2}, {"Q", nullptr}}));
  define("r5", record({{"k", e0}, {"r", r1}, {"a", a2}, {"q", q3}, {"u", u4}, {"n", normNat()},
                       {"w", normUnsignedShort()}, {"c", normUnsignedChar()}}));
  // Only a2 is marked, so r1, q3 and u4 must keep their plain pack and unpack names.
  shared.add("a2");
  std::string text = utils("r5");
  // The two long fragments join the calls for all eight fields, so they also fix the order and
  // show that nothing is printed in between. On unpacking, the short and char targets get a cast
  // to the unsigned pointer type, and the unsigned int does not.
  const char* lines[] = {
      "{int r = compare_e0(e1.k,e2.k); if (r) return r;}",
      "{int r = compare_r1(e1.r,e2.r); if (r) return r;}",
      "{int r = compare_u4(e1.u,e2.u); if (r) return r;}",
      "PUTN(1,pmap->n,\"k\"); PUTS(pmap->r.b); buff = sprint_e0 (buff,e->k,pmap);",
      "PUTN(1,pmap->n,\"q\"); PUTS(pmap->r.b); buff = sprint_q3 (buff,&e->q,pmap);",
      "PUTN(1,pmap->n,\"n\"); PUTS(pmap->r.b); PUTV(\"%u\",e->n);",
      "PUTN(1,pmap->n,\"w\"); PUTS(pmap->r.b); PUTV(\"%hu\",e->w);",
      "PUTN(1,pmap->n,\"c\"); PUTS(pmap->r.b); PUTV(\"%hhu\",e->c);",
      "  data += pack_e0(r->k, data);\n  data += pack_r1(&r->r, data);\n"
      "  data += pack_shared_a2(&r->a, data);\n  data += pack_q3(&r->q, data);\n"
      "  data += pack_u4(&r->u, data);\n  data += pack_unsigned_int(r->n, data);\n"
      "  data += pack_unsigned_short(r->w, data);\n  data += pack_unsigned_char(r->c, data);",
      "  data += unpack_e0(&(r->k), data);\n  data += unpack_r1(&(r->r), data);\n"
      "  data += unpack_shared_a2(&(r->a), data);\n  data += unpack_q3(&(r->q), data);\n"
      "  data += unpack_u4(&(r->u), data);\n  data += unpack_unsigned_int(&(r->n), data);\n"
      "  data += unpack_unsigned_short((unsigned short*)&(r->w), data);\n"
      "  data += unpack_unsigned_char((unsigned char*)&(r->c), data);",
  };
  for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line;
  // A union's shared argument goes through the storage too.
  std::string u = utils("u4");
  // The argument is passed by address, as for other structures, and only the function's name
  // changes.
  EXPECT_NE(u.find("case P: data += pack_shared_a2(&u->arg.P, data); break;"), std::string::npos);
  EXPECT_NE(u.find("case P: data += unpack_shared_a2(&(u->arg.P), data); break;"), std::string::npos);
}

TEST_F(CTypeUtilsTest, LongFieldNamesCountTheirCharacters) {
  define("r0", record({{"a_very_long_name18", normInt()}, {"b", normInt()}}));
  // PUTN is given the length next to the text, so the two must agree. This name has 18 characters,
  // which also shows that a count of two digits is written properly.
  EXPECT_NE(utils("r0").find("PUTN(18,pmap->n,\"a_very_long_name18\");"), std::string::npos);
}

TEST(CStringTest, QuotesAndBackslashesAreEscaped) {
  struct Case {
    const char* text;
    const char* literal;
  };
  // Quotes are added around the text, and each quote or backslash inside gets a backslash in
  // front. The last case turns three characters into seven: two for the quote, one for x, two for
  // the backslash and two around them.
  const Case cases[] = {{"", "\"\""}, {"ab", "\"ab\""}, {"a\"b", "\"a\\\"b\""}, {"\\", "\"\\\\\""},
                        {"\"x\\", "\"\\\"x\\\\\""}};
  for (const Case& k : cases) {
    TextOut out;
    printCString(out, k.text);
    EXPECT_EQ(out.str(), k.literal) << k.text;
  }
}

// C sees mangled names; the printed text keeps the source spelling.
TEST_F(CTypeUtilsTest, NamesThatClashInC) {
  define("e0", enumeration({"A", "initial"}));
  // This type's text is never asked for. It is there so that A and B each occur in two types,
  // which C does not allow because enum constants share one scope.
  define("e1", enumeration({"A", "B"}));
  define("r2", record({{"double", normInt()}, {"lookup", normInt()}}));
  NormTypeRef q = define("u3", unionOf({{"EOF", normInt()}, {"B", nullptr}}));
  (void)q;
  // A is renamed in e0 although its double came later with e1, so all types must be defined before
  // the first text is printed.
  std::string e0 = utils("e0");
  // A constant found in two types gets its type's name attached. The count stays 1, the length of
  // A and not of A__e0.
  EXPECT_NE(e0.find("case A__e0 : {PUTN(1,pmap->n,\"A\"); break;}"), std::string::npos);
  // initial occurs in one type only, and a single underscore at the end sets it apart.
  EXPECT_NE(e0.find("case initial_ : {PUTN(7,pmap->n,\"initial\"); break;}"), std::string::npos);
  std::string r2 = utils("r2");
  // double is a C keyword and could not name a member, so the underscore is added wherever the
  // field is accessed.
  EXPECT_NE(r2.find("if ((e1.double_) < (e2.double_)) return -1;"), std::string::npos);
  // Both spellings meet on one line: the label shows lookup with its 6 characters, and the access
  // goes to lookup_.
  EXPECT_NE(r2.find("PUTN(6,pmap->n,\"lookup\"); PUTS(pmap->r.b); PUTV(\"%d\",e->lookup_);"),
            std::string::npos);
  EXPECT_NE(r2.find("data += pack_int(r->double_, data);"), std::string::npos);
  std::string u3 = utils("u3");
  // The constructor's name serves as case label and as union member, and both must change alike.
  // EOF is a macro in the C library and would be replaced before the compiler saw the name.
  EXPECT_NE(u3.find("case EOF_ : {\n      if ((e1.arg.EOF_) < (e2.arg.EOF_)) return -1;\n"
                    "      if ((e1.arg.EOF_) > (e2.arg.EOF_)) return 1; break;}"),
            std::string::npos);
  EXPECT_NE(u3.find("case B__u3 : {PUTN(1,pmap->n,\"B\"); break;} "), std::string::npos);
  EXPECT_NE(u3.find("PUTN(3,pmap->n,\"EOF\");"), std::string::npos);
}

TEST_F(CTypeUtilsTest, ImpossibleStructuresStopTheRun) {
  NormTypeRef e0 = define("e0", enumeration({"A"}));
  struct Case {
    const char* name;
    NormTypeRef type;
  };
  // Some cases pair a name with a structure that it does not fit, such as e1 with an array. Others
  // have a fitting name but a component that cannot be written in C: a bare interval, an
  // undetermined type, or a name that the table does not hold.
  const Case cases[] = {
      {"x0", record({{"f", normInt()}})},
      {"r0", e0},
      {"e1", array(2, normInt())},
      {"value", array(2, normInt())},
      {"r1", record({{"f", interval(0, 3)}})},
      {"r2", record({{"f", named("nowhere")}})},
      {"a3", array(2, normUndetermined())},
      {"", record({{"f", normInt()}})},
  };
  for (const Case& k : cases) {
    err.str("");
    // The type is handed over directly instead of being defined first, so these pairs never enter
    // the table and cannot affect one another.
    EXPECT_THROW(utils(k.name, k.type), Bye) << k.name;
    EXPECT_EQ(err.str(), "unexpected failure (emit c), please report it\n") << k.name;
  }
}

}  // namespace
}  // namespace velc
