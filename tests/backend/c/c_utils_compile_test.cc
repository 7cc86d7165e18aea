// The structure and state utilities compiled with gcc and clang against the
// test toolbox, with and without SHARE, and run: a state is stored, found
// again under the same key, unpacked equal and printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend/c/c_type_utils.h"
#include "c_utils_nodes.h"

namespace velc {
namespace {

namespace fs = std::filesystem;

// Climbs three directories from this source file, out of c and backend up to tests, and then
// enters tests/toolbox. Moving the file to another depth changes where the include path points.
const fs::path kToolbox = fs::path(__FILE__).parent_path().parent_path().parent_path() / "toolbox";

// Asks the shell through command -v, whose exit status is zero when the name can be run. Its
// output is discarded, so a missing compiler leaves no noise in the test log.
bool haveCompiler(const std::string& cc) {
  return std::system(("command -v " + cc + " >/dev/null 2>&1").c_str()) == 0;
}

// A file that cannot be opened yields an empty string, not an error, so a failure message may end
// after its heading.
std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The declarations as base.h holds them.
constexpr const char* kDeclarations = R"(
enum e0 {Idle,Busy};
struct r1 {
  signed char x;
  enum e0 k;
  bool b;
};
struct a2 {
  bool at[5];
};
struct a3 {
  int at[40];
};
struct q4 {
  unsigned int len;
  struct r1 at[3];
};
struct u5 {
  enum  {A,N,R} con;
  union {
    signed char A;
    struct r1 R;
    int none;
  } arg;
};
struct r6 {
  int p0; int p1; int p2; int p3; int p4; int p5; int p6; int p7;
};
struct a7 {
  bool at[40];
};
struct value {
  int s;
  struct r1 r;
  struct a2 bits;
  struct a3 big;
  struct q4 q;
  struct u5 u;
  struct r6 rec;
  struct a7 many;
  signed char c;
  unsigned int n;
};
)";

// The driver clears start first, so array slots, record fields and union parts it does not set
// read as zero. The copy keeps what was stored while bits.at[3] was 7, and start then gets 1
// there; a comparison result of 0 shows that both count as the same true. Changing the union to N
// must then give a different key. A negative sprint_state result or a nonzero close_storage result
// becomes the exit status, which run() reports as a run error.
constexpr const char* kMain = R"(
int main(void) {
  struct value start, copy;
  char buf[4096], data[2048];
  int i;
  key k, again, other;
  memset(&start, 0, sizeof start);
  start.s = 5;
  start.r.x = -3; start.r.k = Busy; start.r.b = 1;
  start.bits.at[1] = 1; start.bits.at[3] = 7;  /* any non-zero is true */
  for (i = 0; i < 40; i++) { start.big.at[i] = i; start.many.at[i] = i % 2 == 0; }
  start.q.len = 2;
  start.q.at[0].x = 1; start.q.at[0].k = Idle;
  start.q.at[1].x = 2; start.q.at[1].k = Busy; start.q.at[1].b = 1;
  start.u.con = R; start.u.arg.R.x = 1;
  start.rec.p1 = 10; start.rec.p7 = 70;
  start.c = -100;
  start.n = 3000000000u;
  open_storage();
  values_storage = init_storage(sizeof(struct value), compare_value, pack_with_size_value, unpack_with_size_value, size_value);
#ifdef SHARE
  a3_storage = init_storage(sizeof(struct a3), compare_ref_a3, pack_with_size_a3, unpack_with_size_a3, size_a3);
  r6_storage = init_storage(sizeof(struct r6), compare_ref_r6, pack_with_size_r6, unpack_with_size_r6, size_r6);
  a7_storage = init_storage(sizeof(struct a7), compare_ref_a7, pack_with_size_a7, unpack_with_size_a7, size_a7);
#endif
  k = store(&start);
  again = store(&start);
  memcpy(&copy, lookup(k), sizeof copy);
  start.bits.at[3] = 1;
  printf("same key %d, equal %d\n", k == again, compare_value(&copy, &start));
  pack_with_size_value(&start, data);
  printf("packed %zu\n", size_value(data));
  if (sprint_state(sizeof buf, buf, k) < 0) return 1;
  printf("%s\n", buf);
  start.u.con = N;
  other = store(&start);
  memcpy(&copy, lookup(other), sizeof copy);
  printf("other key %d, order %d\n", other != k, compare_value(&copy, &start));
  finalize_storage("top", 0, &values_storage);
  return close_storage(0);
}
)";

// Builds the structure table, writes a complete C program around the generated utilities, then
// compiles and runs it. A test calls build() first, settles shared and share, and calls run()
// last, because program() reads all of them when it writes the text.
class CUtilsCompileTest : public ::testing::Test, protected CUtilsNodes {
 protected:
  // Fields of the state record in declaration order. They feed both the choice of shared
  // structures and the utilities written for struct value.
  std::vector<VarEntry> vars;

  // The structures of kDeclarations, named as there, and the state.
  void build() {
    // Names, field order and sizes here have to agree with kDeclarations, since the generated C
    // accesses those structs by name. A structure is defined before the ones that contain it, so
    // r1 comes ahead of q4 and u5.
    NormTypeRef e0 = define("e0", enumeration({"Idle", "Busy"}));
    NormTypeRef r1 = define("r1", record({{"x", normChar()}, {"k", e0}, {"b", normBool()}}));
    NormTypeRef a2 = define("a2", array(5, normBool()));
    NormTypeRef a3 = define("a3", array(40, normInt()));
    NormTypeRef q4 = define("q4", queue(3, r1));
    // A null type marks a constructor without an argument, which is why the C union has members
    // for A and R but none for N.
    NormTypeRef u5 = define("u5", unionOf({{"A", normChar()}, {"N", nullptr}, {"R", r1}}));
    std::vector<StructEntry> ints;
    for (int i = 0; i < 8; ++i) ints.push_back({"p" + std::to_string(i), normInt()});
    NormTypeRef r6 = define("r6", record(ints));
    NormTypeRef a7 = define("a7", array(40, normBool()));
    // Same order as the members of struct value. The printed state and the addends of the packed
    // size in the tests follow this order too.
    for (auto [name, type] : std::vector<std::pair<const char*, NormTypeRef>>{
             {"s", normInt()}, {"r", r1}, {"bits", a2}, {"big", a3}, {"q", q4}, {"u", u5},
             {"rec", r6}, {"many", a7}, {"c", normChar()}, {"n", normNat()}})
      vars.push_back(VarEntry{nullptr, type, name});
  }

  // The order of the pieces matters to the C compiler: the struct declarations precede pack.h and
  // store.h, and the storages, macros and print buffers precede the utilities that may use them.
  // The driver goes last because it calls functions of all the earlier parts.
  std::string program() {
    std::ostringstream c;
    c << "#include <stdlib.h>\n#include <math.h>\n#include <string.h>\n#include <stdio.h>\n"
         "#include <stddef.h>\n#include \"velmor.h\"\n"
      << kDeclarations << "\n#include \"pack.h\"\n#include \"store.h\"\n"
      << "static storage_t values_storage;\n#ifdef SHARE\n";
    // One storage per shared structure, named after it, as in a3_storage. They sit inside the
    // SHARE guard, matching the guarded init_storage calls in main.
    for (const std::string& n : shared.names()) c << "static storage_t " << n << "_storage;\n";
    c << "#endif\n#define lookup(s)   lookup_data(&values_storage,s)\n"
         "#define store(v)    store_data(&values_storage,v)\n\n"
         "static int avail;    /* for sprint_* */\nstatic char tmpbuff[16]; /* for sprint_* */";
    // Follows table order, so the utilities of an element type come out before those of its
    // container.
    for (const StructEntry& s : table.entries) c << utils(s.name);
    std::vector<StructEntry> fields;
    for (const VarEntry& v : vars) fields.push_back({v.name, v.type});
    c << state(fields) << '\n' << kMain;
    return c.str();
  }

  // Compiles and runs the program; its standard output, or the failure.
  std::string run(const std::string& cc, bool withShare) {
    // Compiler and mode are part of the directory name, so the builds of one test do not overwrite
    // each other's prog.c and output.
    fs::path dir = fs::path(::testing::TempDir()) /
                   ("velc-utils-" + cc + (withShare ? "-share" : "-flat") + "-" +
                    std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes
    // prog.c before the compiler opens it.
    std::ofstream(dir / "prog.c") << program();
    // The union order puts a constructor's break after its last comparison,
    // on the same line, which gcc's indentation warning takes for a
    // misleading one.
    std::string command = cc + " -std=gnu17 -Wall -Werror -Wno-misleading-indentation " +
                          (withShare ? "-DSHARE " : "") +
                          "-I" + kToolbox.string() + " " + (dir / "prog.c").string() + " -o " +
                          (dir / "prog").string() + " 2>" + (dir / "errors").string();
    // The diagnostics are returned as the result, so the comparison in the test fails and shows
    // them. With -Werror a mere warning in the generated code ends here as well. The directory
    // stays in place after a failure.
    if (std::system(command.c_str()) != 0) return "compile error:\n" + readFile(dir / "errors");
    if (std::system(((dir / "prog").string() + " >" + (dir / "out").string()).c_str()) != 0)
      return "run error:\n" + readFile(dir / "out");
    std::string out = readFile(dir / "out");
    fs::remove_all(dir);
    return out;
  }

  // Only the packed size varies between builds; the printed state must be the same whether
  // structures are shared or stored whole.
  static std::string expectedOutput(std::size_t packed) {
    std::string s = "same key 1, equal 0\npacked " + std::to_string(packed) + "\n";
    s += "{s = 5, r = {x = -3, k = Busy, b = true}, bits = [false, true, false, true, false], big = [";
    for (int i = 0; i < 40; ++i) s += (i ? ", " : "") + std::to_string(i);
    s += "], q = {|{x = 1, k = Idle, b = false}, {x = 2, k = Busy, b = true}|}, "
         "u = R ({x = 1, k = Idle, b = false}), rec = {p0 = 0, p1 = 10, p2 = 0, p3 = 0, p4 = 0, "
         "p5 = 0, p6 = 0, p7 = 70}, many = [";
    // The explicit std::string is needed because both operands of the plus would otherwise be
    // character pointers, which C++ cannot add.
    for (int i = 0; i < 40; ++i) s += std::string(i ? ", " : "") + (i % 2 == 0 ? "true" : "false");
    s += "], c = -100, n = 3000000000}\nother key 1, order 0\n";
    return s;
  }
};

TEST_F(CUtilsCompileTest, CompilesAndRoundTrips) {
  build();
  // Needs the table and vars filled by build(), and must run before program() writes the storages
  // and utilities from shared.
  shared = chooseSharedStructures(table, vars, true, phase);
  ASSERT_EQ(shared.names(), (std::vector<std::string>{"a3", "r6", "a7"}));
  bool ran = false;
  for (const std::string cc : {"gcc", "clang"}) {
    if (!haveCompiler(cc)) continue;
    ran = true;
    // hash 4 + prefix 2, then the fields: with SHARE each shared structure
    // is an 8-byte key, without it is packed whole (160, 32 and 40 bytes),
    // which the prefix must still hold.
    EXPECT_EQ(run(cc, true), expectedOutput(6 + 4 + 3 + 1 + 8 + 10 + 4 + 8 + 8 + 1 + 4)) << cc;
    // The addends after the first 6 follow the fields of struct value. The SHARE build above sums
    // to 57 and this one to 265, a size that no longer fits in a single byte.
    EXPECT_EQ(run(cc, false), expectedOutput(6 + 4 + 3 + 1 + 160 + 10 + 4 + 32 + 40 + 1 + 4)) << cc;
  }
  if (!ran) GTEST_SKIP() << "no C compiler";
}

// With -flat nothing is shared and the bound counts every boolean.
TEST_F(CUtilsCompileTest, FlatCompilesAndRoundTrips) {
  build();
  // Set before run(), because utils() passes the flag on while the program text is being written.
  // The chooser is not called here, so shared keeps its initial value.
  share = false;
  bool ran = false;
  for (const std::string cc : {"gcc", "clang"}) {
    if (!haveCompiler(cc)) continue;
    ran = true;
    EXPECT_EQ(run(cc, false), expectedOutput(6 + 4 + 3 + 1 + 160 + 10 + 4 + 32 + 40 + 1 + 4)) << cc;
  }
  if (!ran) GTEST_SKIP() << "no C compiler";
}

}  // namespace
}  // namespace velc
