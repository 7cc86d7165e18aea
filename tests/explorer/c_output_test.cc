// The generated C at work: every model's files compile with gcc and clang,
// and velc-explore finds the state counts worked out by hand, with and
// without SHARE; a failure of the generated code stops the exploration.
// Two tables hold for every model the tests write: each tts directory
// compiles and loads, and optimisation leaves the reachable markings and
// the reachability of a deadlock as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../e2e/case_file.h"

namespace velc {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status = 0;
  std::string out;
  std::string err;
};

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the command in `dir`, its streams caught in files there, its
// standard input read from `input`.
Result run(const fs::path& dir, const std::vector<std::string>& command,
           const fs::path& input = "/dev/null") {
  std::string line = "cd " + quoted(dir.string()) + " &&";
  for (const std::string& w : command) line += " " + quoted(w);
  line += " >" + quoted((dir / ".out").string()) + " 2>" + quoted((dir / ".err").string()) + " <" +
          quoted(input.string());
  int rc = std::system(line.c_str());
  Result r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128;
  r.out = fileText(dir / ".out");
  r.err = fileText(dir / ".err");
  return r;
}

const std::vector<std::string>& compilers() {
  static const std::vector<std::string> found = [] {
    std::vector<std::string> cs{"gcc"};
    if (std::system("command -v clang >/dev/null 2>&1") == 0) cs.push_back("clang");
    return cs;
  }();
  return found;
}

// velc's arguments that compile m.vlm into m.tts; properties are stripped
// unless `strip` is false.
std::vector<std::string> compileArguments(const std::vector<std::string>& options, bool strip) {
  std::vector<std::string> args{"-t"};
  if (strip) args.push_back("-strip");
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("m.vlm");
  args.push_back("m.tts");
  return args;
}

class Workspace {
 public:
  Workspace() {
    char pattern[] = "/tmp/velc-c-output-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  const fs::path& dir() const { return dir_; }

  // velc on the source: the directory m.tts, or a failed expectation.
  // Properties are stripped unless `strip` is false.
  fs::path compile(const std::string& source, const std::vector<std::string>& options, bool strip = true) {
    std::ofstream(dir_ / "m.vlm") << source;
    fs::remove_all(dir_ / "m.tts");
    std::vector<std::string> command{VELC_PATH};
    for (const std::string& a : compileArguments(options, strip)) command.push_back(a);
    Result r = run(dir_, command);
    EXPECT_EQ(r.status, 0) << r.err;
    return dir_ / "m.tts";
  }

 private:
  fs::path dir_;
};

// The compiler's error lines; the source lines it quotes start with blanks.
std::string errorLines(const std::string& diagnostics) {
  std::istringstream lines(diagnostics);
  std::string line, errors;
  while (std::getline(lines, line))
    if (!line.empty() && line[0] != ' ' && line.find("error:") != std::string::npos) errors += line + "\n";
  return errors;
}

// The C file compiles alone, with or without SHARE; the diagnostics hold
// no error.
void expectCompiles(const fs::path& cFile, const std::string& what, bool share = false) {
  for (const std::string& cc : compilers()) {
    std::vector<std::string> command{cc,   "-std=gnu17", "-Wall", "-c", "-I", VELC_TOOLBOX_DIR,
                                     "-o", "/dev/null"};
    if (share) command.push_back("-DSHARE");
    command.push_back(cFile.filename().string());
    Result r = run(cFile.parent_path(), command);
    std::string how = what + " with " + cc + (share ? " -DSHARE" : "") + ":\n";
    EXPECT_EQ(r.status, 0) << how << r.err;
    EXPECT_EQ(errorLines(r.err), "") << how << r.err;
  }
}

Result explore(const fs::path& tts, const std::string& cc, bool share,
               const std::vector<std::string>& options = {}) {
  std::vector<std::string> command{VELC_EXPLORE_PATH, "--cc", cc};
  if (share) command.push_back("--share");
  command.insert(command.end(), options.begin(), options.end());
  command.push_back(tts.string());
  return run(tts.parent_path(), command);
}

const char* const kBuffer = R"(
channel item is 0 .. 1
process Prod [out_ : out item] is
  states s
  var x : 0 .. 1 := 0
  from s out_ ! x; x := 1 - x; to s
process Buf [in_ : in item, out_ : out item] is
  states s
  var q : queue 2 of 0 .. 1 := {||}, v : 0 .. 1 := 0
  from s
    select
      on not (full q); in_ ? v; q := enqueue (q, v); to s
    [] on not (empty q); out_ ! first q; q := dequeue q; to s
    end
process Cons [in_ : in item] is
  states s
  var last : 0 .. 1 := 0
  from s in_ ? last; to s
component Sys is
  port p, c : item
  par p -> Prod [p] || p, c -> Buf [p, c] || c -> Cons [c] end
Sys
)";

const char* const kShared = R"(
type cell is record a : array 8 of nat, n : 0 .. 3 end record
process P is
  states s
  var c : cell := {a = [0, 0, 0, 0, 0, 0, 0, 0], n = 0}, k : 0 .. 1 := 0
  from s
    select on c.a[0] < 3; c.a[0] := c.a[0] + 1; to s
    [] k := 1 - k; to s
    [] on c.n < 1; c.n := c.n + 1; to s
    end
P
)";

struct CountCase {
  const char* name;
  std::vector<std::string> options;
  const char* source;
  const char* counts;
  bool strip = true;  // compiled with -strip
};

const CountCase kCountCases[] = {
    // Turn-based mutual exclusion: (P1, P2, turn) with P_k critical only
    // while turn = k; 6 states per turn value, 9 moves among them.
    {"mutual exclusion on a shared variable", {}, R"(
process P (&turn : read write 0 .. 1, me : 0 .. 1) is
  states idle, wait_, crit
  from idle to wait_
  from wait_ on turn = me; to crit
  from crit turn := 1 - me; to idle
component M is
  var turn : 0 .. 1 := 0
  par P (&turn, 0) || P (&turn, 1) end
M
)",
     "states 12\ntransitions 18\ndeadlocks 0\n"},
    // Three philosophers, each fork taken on ports of its own: 27 ways for
    // the philosophers to hold consistent forks, less "everyone holds only
    // the right fork", which has no predecessor; the one deadlock is
    // everyone holding the left fork.
    {"dining philosophers on sync ports", {}, R"(
process Fork [tl, pl, tr, pr : sync] is
  states free, left, right
  from free select tl; to left [] tr; to right end
  from left pl; to free
  from right pr; to free
process Phil [tl, tr, pl, pr : sync] is
  states think, one, eat, two
  from think tl; to one
  from one tr; to eat
  from eat pl; to two
  from two pr; to think
component Table is
  port a0, b0, c0, d0, a1, b1, c1, d1, a2, b2, c2, d2 : sync
  par
     a0, b0, c0, d0 -> Fork [a0, b0, c0, d0]
  || a1, b1, c1, d1 -> Fork [a1, b1, c1, d1]
  || a2, b2, c2, d2 -> Fork [a2, b2, c2, d2]
  || a0, c1, b0, d1 -> Phil [a0, c1, b0, d1]
  || a1, c2, b1, d2 -> Phil [a1, c2, b1, d2]
  || a2, c0, b2, d0 -> Phil [a2, c0, b2, d0]
  end
Table
)",
     "states 26\ntransitions 51\ndeadlocks 1\n"},
    // A two-place FIFO between a producer of 0, 1, 0 ... and a consumer:
    // the producer's next value and the queue's length (0 to 2) make the
    // state, since the queue holds the last values sent.
    {"a buffer process with a queue", {}, kBuffer, "states 6\ntransitions 8\ndeadlocks 0\n"},
    // Unoptimised, the consumer keeps the last value received: it differs
    // from the one the state implies only before the first receipt, which
    // adds the three states of the queue filling up first.
    {"the buffer unoptimised", {"-g"}, kBuffer, "states 9\ntransitions 12\ndeadlocks 0\n"},
    // Independent branches over a record (3 x 2 values), an array of two
    // booleans (4) and a union cycling nil, one 0, one 1 (3): 72 states,
    // five moves each.
    {"records, arrays and unions", {}, R"(
type kind is union nil | one of 0 .. 1 end union
type pt is record x : 0 .. 2, y : bool end record
type row is array 2 of bool
process R is
  states s
  var r : pt := {x = 0, y = false}, a : row := [false, false], u : kind := nil, n : 0 .. 1 := 0
  from s
    select
      if r.x = 2 then r.x := 0 else r.x := r.x + 1 end; to s
    [] r.y := not r.y; to s
    [] a[0] := not a[0]; to s
    [] a[1] := not a[1]; to s
    [] case u of
         nil -> u := one 0
       | one n -> if n = 0 then u := one 1 else u := nil end
       end;
       to s
    end
R
)",
     "states 72\ntransitions 360\ndeadlocks 0\n"},
    // The array of 8 naturals is shared (32 bytes): its first element
    // counts to 3, the record's n to 1, k flips: 16 states; 16 flips, 12
    // counts of the element and 8 of n.
    {"a shared array inside a record", {}, kShared, "states 16\ntransitions 36\ndeadlocks 0\n"},
    {"the same stored flat", {"-flat"}, kShared, "states 16\ntransitions 36\ndeadlocks 0\n"},
    // The unless group has priority: from x = 1 only the reset fires, so
    // x = 2 is never reached.
    {"priorities", {}, R"(
process P is
  states s
  var x : 0 .. 2 := 0
  from s
    select on x < 2; x := x + 1; to s
    unless on x = 1; x := 0; to s
    end
P
)",
     "states 2\ntransitions 2\ndeadlocks 0\n"},
    // A function counting modulo 4, and a limit that no transition
    // changes (a read-only temporary with -O): n runs 0, 1, 2 in s, then m
    // runs 0 to 3 in t, where it stops.
    {"functions and read-only temporaries", {}, R"(
function next (x : 0 .. 3) : 0 .. 3 is
  begin if x = 3 then return 0 else return x + 1 end end
process P is
  states s, t
  var n : 0 .. 3 := 0, lim : 0 .. 3 := 2, m : 0 .. 3 := 0
  from s select on n < lim; n := n + 1; to s [] on n = lim; to t end
  from t on m < 3; m := next (m); to t
P
)",
     "states 7\ntransitions 6\ndeadlocks 1\n"},
    // The foreach leaves i at 3 whether i is kept or moved into a
    // temporary: s0 with n = 0 and m = 0 or 3, s1 with n = 4 and m = 3.
    {"a foreach over a moved variable", {}, R"(
process P is
  states s0, s1
  var i : 0..3 := 0, m : 0..3 := 0, n : 0..9 := 0
  from s0 foreach i do n := n + 1 end; m := i; to s1
  from s1 on m = 3; n := 0; to s0
P
)",
     "states 3\ntransitions 3\ndeadlocks 0\n"},
    // y is never read and goes, with its assignment in the guard hoisted
    // in front of the action: x runs 1 to 4, and stops at 4.
    {"a dropped variable assigned in a hoisted guard", {}, R"(
process P is
  states s
  var x : 0 .. 9 := 1, y : 0 .. 9 := 2
  from s y := x; x := x + 1; on x < 5 and x > 0; to s
P
)",
     "states 4\ntransitions 3\ndeadlocks 1\n"},
    // z is read by a state observer only, which keeps it.
    {"a variable that only a state observer reads", {}, R"(
process P is
   states s
   var z : int := 1
P
property pw is present P/value (z - 1 > 0)
)",
     "states 1\ntransitions 0\ndeadlocks 1\n", false},
};

TEST(GeneratedC, ExplorationCountsTheHandCountedStates) {
  for (const CountCase& c : kCountCases) {
    SCOPED_TRACE(c.name);
    Workspace w;
    fs::path tts = w.compile(c.source, c.options);
    expectCompiles(tts / "m.c", c.name);
    for (const std::string& cc : compilers())
      for (bool share : {false, true}) {
        Result r = explore(tts, cc, share);
        EXPECT_EQ(r.status, 0) << cc << (share ? " -DSHARE" : "") << ": " << r.err;
        EXPECT_EQ(r.out, c.counts) << cc << (share ? " -DSHARE" : "");
      }
  }
}

// The repository's root, above the end-to-end cases.
const fs::path kRoot = fs::path(E2E_CASES_DIR) / ".." / ".." / "..";

struct ExampleCase {
  const char* file;  // in examples/
  std::vector<std::string> options;
  const char* counts;
};

// The examples compiled as a user compiles them, properties kept.
const ExampleCase kExampleCases[] = {
    // The lamp goes from dark to lit and back.
    {"hello.vlm", {}, "states 2\ntransitions 2\ndeadlocks 0\n"},
    // A flag is up exactly when its process is not idle, so a state is the
    // two control states and the turn: 32 combinations, less both critical
    // (2), a process waiting or critical with the turn its own while the
    // other is idle or wanting (8), and one critical without the turn while
    // the other waits (2). Each process moves, except one waiting process
    // in 6 of the 20 states.
    {"mutex.vlm", {}, "states 20\ntransitions 34\ndeadlocks 0\n"},
    // The forks' states follow from the philosophers' (thinking, holding
    // the first fork, eating, holding the second): the 27 of the 64
    // combinations that hold no fork twice, all reachable (run backwards,
    // each state gets to all thinking). An eating or leaving philosopher
    // can always move, a thinking or hungry one when the fork it wants is
    // free: 54 moves. Philosophers 0 and 2 both want fork 0 first, so the
    // waits never close a cycle.
    {"philosophers.vlm", {}, "states 27\ntransitions 54\ndeadlocks 0\n"},
    // The queue holds the values from the consumer's expected one on, in
    // order, and the producer's next value follows them: a state is the
    // expected value and the queue's length, 3 x 4; both moves but at an
    // empty or a full queue. The value received is a temporary of its
    // transition; the out-of-order branch never fires.
    {"buffer.vlm", {}, "states 12\ntransitions 18\ndeadlocks 0\n"},
    // The model alone: approach, then the train reaches the crossing and
    // the gate closes in either order, leave, the gate opens: 6 states, 7
    // moves.
    {"train_gate.vlm", {"-strip"}, "states 6\ntransitions 7\ndeadlocks 0\n"},
    // Without time, the observer's transitions have priority over the
    // model's, and its timeout over its response: once the train has
    // approached, the observer goes to start, watch and error before
    // anything else moves (3 states over near and closing), then the model
    // runs alone: 1 + 3 + 6 states, 1 + 3 + 7 moves.
    {"train_gate.vlm", {}, "states 10\ntransitions 11\ndeadlocks 0\n"},
};

TEST(Examples, ExplorationCountsTheHandCountedStates) {
  for (const ExampleCase& c : kExampleCases) {
    SCOPED_TRACE(c.file);
    Workspace w;
    fs::path tts = w.compile(fileText(kRoot / "examples" / c.file), c.options, false);
    expectCompiles(tts / "m.c", c.file);
    for (const std::string& cc : compilers())
      for (bool share : {false, true}) {
        Result r = explore(tts, cc, share);
        EXPECT_EQ(r.status, 0) << cc << (share ? " -DSHARE" : "") << ": " << r.err;
        EXPECT_EQ(r.out, c.counts) << cc << (share ? " -DSHARE" : "");
      }
  }
}

// Every example is counted above and has an end-to-end case of its name;
// the cases of examples/ hold each example they name as it is.
TEST(Examples, EveryExampleIsCountedAndHasItsEndToEndCase) {
  const fs::path cases = fs::path(E2E_CASES_DIR) / "examples";
  std::vector<std::string> examples;
  for (const auto& entry : fs::directory_iterator(kRoot / "examples")) {
    std::string name = entry.path().filename().string();
    examples.push_back(name);
    EXPECT_EQ(entry.path().extension(), ".vlm") << name;
    bool counted = false;
    for (const ExampleCase& c : kExampleCases) counted = counted || name == c.file;
    EXPECT_TRUE(counted) << name;
    EXPECT_TRUE(fs::exists(cases / entry.path().stem().concat(".case"))) << name;
  }
  for (const auto& entry : fs::directory_iterator(cases)) {
    std::string error;
    std::optional<e2e::Case> c = e2e::parseCase(fileText(entry.path()), error);
    ASSERT_TRUE(c) << entry.path() << ": " << error;
    for (const e2e::Section& s : c->sections) {
      if (s.kind != "file" || std::find(examples.begin(), examples.end(), s.path) == examples.end()) continue;
      EXPECT_EQ(s.text, fileText(kRoot / "examples" / s.path)) << entry.path() << " holds another " << s.path;
    }
  }
}

// The README's first model is examples/hello.vlm, indented as a block.
TEST(Examples, TheReadmeShowsTheFirstExample) {
  std::istringstream lines(fileText(kRoot / "examples" / "hello.vlm"));
  std::string line, block;
  while (std::getline(lines, line)) block += (line.empty() ? "" : "    " + line) + "\n";
  EXPECT_NE(fileText(kRoot / "README.md").find(block), std::string::npos) << block;
}

// An array literal that reads the array it is assigned to must read the
// old elements: the rotation of [true, false, false] visits three values.
const char* const kRotation = R"(
type row is array 3 of bool
process R is
  states s
  var a : row := [true, false, false]
  from s a := [a[2], a[0], a[1]]; to s
R
)";

TEST(GeneratedC, AStructureAssignedFromItselfReadsItsOldValue) {
  Workspace w;
  fs::path tts = w.compile(kRotation, {});
  Result r = explore(tts, "gcc", false);
  EXPECT_EQ(r.out, "states 3\ntransitions 3\ndeadlocks 0\n");
}

struct FailureCase {
  const char* name;
  const char* source;
  const char* message;  // velc-explore's complaint
};

const FailureCase kFailureCases[] = {
    {"an assertion that fails", R"(
process P is
  states s
  var x : 0 .. 3 := 0
  from s
    on assert (x < 2);
    x := x + 1;
    to s
P
)",
     "velc-explore: pre_0 failed in state 2 P_1_ss {P_1_vx = 2}: assertion 5\n"},
    {"a result outside its interval", R"(
function inc (x : 0 .. 3) : 0 .. 3 is begin return x + 1 end
process F is
  states s
  var n : 0 .. 3 := 0
  from s n := inc (n); to s
F
)",
     "velc-explore: act_0 failed in state 3 F_1_ss {F_1_vn = 3}: value out of range\n"},
    {"a case without the branch of the value", R"(
type color is union red | green | blue end union
function code (c : color) : 0 .. 1 is
  begin case c of red -> return 0 | green -> return 1 end end
process F is
  states s
  var c : color := red
  from s
    select c := green; to s [] c := blue; to s [] on code (c) = 0; to s end
F
)",
     "match error"},
    {"a division by zero", R"(
process F is
  states s
  var d : 0 .. 2 := 2
  from s select on d > 0; d := d - 1; to s [] on 6 / d > 2; to s end
F
)",
     "division by zero"},
    {"the first element of an empty queue", R"(
process F is
  states s
  var q : queue 2 of 0 .. 3 := {|1|}, x : 0 .. 3 := 0
  from s
    select x := first q; to s [] on not (empty q); q := dequeue q; to s [] on x = 1; to s end
F
)",
     "empty queue"},
};

TEST(GeneratedC, AFailureOfTheGeneratedCodeStopsTheExploration) {
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE(c.name);
    Workspace w;
    fs::path tts = w.compile(c.source, {});
    expectCompiles(tts / "m.c", c.name);
    for (const std::string& cc : compilers()) {
      Result r = explore(tts, cc, false);
      EXPECT_EQ(r.status, 1) << cc;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << cc << ": " << r.err;
    }
  }
}

// A process of n booleans: x1 flips, x2 to x(n-1) copy x1 in one move, xn
// flips alone: 8 states, 3 moves from each. Past 256 fields the state
// record's functions are cut into helpers, and xn, in the last helper,
// tells states apart only if every helper initialises, compares, packs,
// unpacks and prints its fields.
std::string wideModel(int n) {
  std::string s = "process Wide is\n  states s\n  var ";
  for (int i = 1; i <= n; ++i) s += (i > 1 ? ", x" : "x") + std::to_string(i) + " : bool := false";
  s += "\n  from s\n    select\n      x1 := not x1; to s\n    [] ";
  for (int i = 2; i < n; ++i) s += "x" + std::to_string(i) + " := x1; ";
  const std::string last = "x" + std::to_string(n);
  return s + "to s\n    [] " + last + " := not " + last + "; to s\n    end\nWide\n";
}

// The values of one listed state, in the order printed; empty unless every
// field is printed in order.
std::vector<std::string> listedValues(const std::string& line, int n) {
  std::size_t open = line.find('{');
  std::size_t close = line.rfind('}');
  if (open == std::string::npos || close == std::string::npos) return {};
  std::istringstream fields(line.substr(open + 1, close - open - 1));
  std::vector<std::string> values;
  std::string field;
  while (std::getline(fields, field, ',')) {
    if (!field.empty() && field[0] == ' ') field.erase(0, 1);
    const std::string name = "Wide_1_vx" + std::to_string(values.size() + 1) + " = ";
    if (!field.starts_with(name)) return {};
    values.push_back(field.substr(name.size()));
  }
  if (values.size() != static_cast<std::size_t>(n)) return {};
  return values;
}

TEST(GeneratedC, AStateCutIntoHelpersExploresAsOneFunctionDoes) {
  for (int n : {250, 300}) {
    SCOPED_TRACE(n);
    Workspace w;
    fs::path tts = w.compile(wideModel(n), {"-g"});
    const std::string c = fileText(tts / "m.c");
    EXPECT_EQ(c.find("int compare_value_1 ") != std::string::npos, n > 256);
    expectCompiles(tts / "m.c", "the wide model");
    for (const std::string& cc : compilers())
      for (bool share : {false, true}) {
        Result r = explore(tts, cc, share);
        EXPECT_EQ(r.status, 0) << cc << (share ? " -DSHARE" : "") << ": " << r.err;
        EXPECT_EQ(r.out, "states 8\ntransitions 24\ndeadlocks 0\n") << cc << (share ? " -DSHARE" : "");
      }
    // The explorer's storage compares packed bytes: compare_value is run
    // here, on states apart in one field of the middle or the last helper.
    std::ofstream(tts / "probe.c") << "#include \"m.c\"\n"
                                   << "static int ordered(int field) {\n"
                                   << "  struct value a = *(struct value *)lookup(initial()), b = a;\n"
                                   << "  if (field == 1) b.Wide_1_vx" << n / 2 << " = 1; else b.Wide_1_vx" << n << " = 1;\n"
                                   << "  return compare_value(&a, &b) < 0 && compare_value(&b, &a) > 0 && compare_value(&a, &a) == 0;\n"
                                   << "}\n"
                                   << "int main(void) { return !(ordered(1) && ordered(2)); }\n";
    for (const std::string& cc : compilers()) {
      Result built = run(tts, {cc, "-std=gnu17", "-I", VELC_TOOLBOX_DIR, "-o", "probe", "probe.c"});
      ASSERT_EQ(built.status, 0) << cc << ": " << built.err;
      EXPECT_EQ(run(tts, {"./probe"}).status, 0) << cc << ": compare_value misorders the states";
    }
    Result listed = run(tts.parent_path(), {VELC_EXPLORE_PATH, "--list", tts.string()});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::istringstream lines(listed.out);
    std::string line;
    std::vector<std::string> seen;
    while (std::getline(lines, line)) {
      if (!line.starts_with("state ")) continue;
      std::vector<std::string> v = listedValues(line, n);
      ASSERT_FALSE(v.empty()) << line.substr(0, 200);
      for (int i = 2; i < n - 1; ++i) EXPECT_EQ(v[i], v[1]) << "x" << i + 1;
      seen.push_back(v[0] + " " + v[1] + " " + v[n - 1]);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.size(), 8u);
  }
}

// A tts directory that a test writes: velc run on `args` in a fresh
// directory holding `files`, standard input fed from `input`.
struct TtsSource {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;  // path, text
  std::vector<std::string> symlinks;                      // path, target, ...
  std::vector<std::string> directories;
  std::string input;
  std::vector<std::string> args;
};

// A name gtest accepts: letters, digits and underscores.
std::string testName(const std::string& text) {
  std::string name;
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Whether velc's arguments ask for a tts directory: the last output option
// says so, or, with none but -p and -c, the extension of the output.
bool writesTts(const std::vector<std::string>& args) {
  static const std::vector<std::string> otherOutputs{"-f", "-vlm", "-F", "-Fd", "-e", "-G", "-Gd"};
  bool tts = false;
  for (const std::string& a : args) {
    if (a == "-t" || a == "-tts") return true;
    if (std::find(otherOutputs.begin(), otherOutputs.end(), a) != otherOutputs.end()) return false;
    tts = tts || (a[0] != '-' && a.ends_with(".tts"));
  }
  return tts;
}

// Every model of the tables above, and every end-to-end case that writes
// a tts directory and succeeds.
std::vector<TtsSource> ttsSources() {
  std::vector<TtsSource> all;
  auto model = [&](const std::string& name, const std::string& source, const std::vector<std::string>& options,
                   bool strip) {
    TtsSource s{testName(name), {{"m.vlm", source}}, {}, {}, "", compileArguments(options, strip)};
    all.push_back(std::move(s));
  };
  for (const CountCase& c : kCountCases) model(std::string("model_") + c.name, c.source, c.options, c.strip);
  for (const ExampleCase& c : kExampleCases) {
    std::string name = std::string("example_") + c.file;
    for (const std::string& o : c.options) name += o;
    model(name, fileText(kRoot / "examples" / c.file), c.options, false);
  }
  for (const FailureCase& c : kFailureCases) model(std::string("failing_") + c.name, c.source, {}, true);
  model("model_a structure assigned from itself", kRotation, {}, true);
  const fs::path cases(E2E_CASES_DIR);
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(cases))
    if (entry.path().extension() == ".case") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string error;
    std::optional<e2e::Case> c = e2e::parseCase(fileText(file), error);
    if (!c || c->status != 0 || !writesTts(c->args)) continue;  // the end-to-end runner reports a bad case
    fs::path relative = fs::relative(file, cases);
    std::string name = testName("e2e_" + (relative.parent_path() / relative.stem()).string());
    TtsSource s{name, {}, {}, {}, "", c->args};
    for (const e2e::Section& section : c->sections) {
      if (section.kind == "file") s.files.emplace_back(section.path, section.text);
      if (section.kind == "dir") s.directories.push_back(section.path);
      if (section.kind == "symlink") {
        s.symlinks.push_back(section.path);
        s.symlinks.push_back(section.text.substr(0, section.text.find('\n')));
      }
      if (section.kind == "stdin") s.input = section.text;
    }
    all.push_back(std::move(s));
  }
  return all;
}

// The directories below `dir` that hold a C file of their base name.
std::vector<fs::path> ttsDirectories(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_directory() || entry.is_symlink()) continue;
    fs::path c = entry.path() / (entry.path().stem().string() + ".c");
    if (fs::exists(c)) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

void PrintTo(const TtsSource& s, std::ostream* out) {
  *out << s.name << ": velc";
  for (const std::string& a : s.args) *out << " " << a;
}

class EveryTtsDirectory : public testing::TestWithParam<TtsSource> {};

// The C file of every tts directory compiles with both compilers, with
// and without SHARE, and velc-explore loads it over its net.
TEST_P(EveryTtsDirectory, CompilesWithBothCompilersAndLoads) {
  const TtsSource& s = GetParam();
  Workspace w;
  for (const std::string& d : s.directories) fs::create_directories(w.dir() / d);
  for (const auto& [path, text] : s.files) {
    fs::create_directories((w.dir() / path).parent_path());
    std::ofstream(w.dir() / path, std::ios::binary) << text;
  }
  for (std::size_t i = 0; i + 1 < s.symlinks.size(); i += 2)
    fs::create_symlink(s.symlinks[i + 1], w.dir() / s.symlinks[i]);
  std::ofstream(w.dir() / ".stdin", std::ios::binary) << s.input;
  std::vector<std::string> command{VELC_PATH};
  command.insert(command.end(), s.args.begin(), s.args.end());
  Result r = run(w.dir(), command, w.dir() / ".stdin");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<fs::path> dirs = ttsDirectories(w.dir());
  EXPECT_FALSE(dirs.empty()) << "no tts directory written";
  for (const fs::path& tts : dirs) {
    SCOPED_TRACE(tts.filename().string());
    fs::path c = tts / (tts.stem().string() + ".c");
    for (bool share : {false, true}) {
      expectCompiles(c, s.name, share);
      for (const std::string& cc : compilers()) {
        Result loaded = explore(tts, cc, share, {"--load-only"});
        EXPECT_EQ(loaded.status, 0) << cc << (share ? " -DSHARE" : "") << ": " << loaded.err;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, EveryTtsDirectory, testing::ValuesIn(ttsSources()),
                         [](const testing::TestParamInfo<TtsSource>& info) { return info.param.name; });

// A model the tests explore, as it is compiled there.
struct ExploredModel {
  std::string name;
  std::string source;
  std::vector<std::string> options;  // besides -O and -g
  bool strip = true;
};

std::vector<ExploredModel> exploredModels() {
  std::vector<ExploredModel> all;
  auto add = [&](const std::string& name, const std::string& source, std::vector<std::string> options,
                 bool strip) {
    std::erase_if(options, [](const std::string& o) { return o == "-g" || o == "-O"; });
    for (const ExploredModel& m : all)
      if (m.source == source && m.options == options && m.strip == strip) return;  // counted with -O and -g
    std::string full = name;
    for (const std::string& o : options) full += o;
    all.push_back(ExploredModel{testName(full), source, options, strip});
  };
  for (const CountCase& c : kCountCases) add(c.name, c.source, c.options, c.strip);
  for (const ExampleCase& c : kExampleCases)
    add(std::string("example ") + c.file, fileText(kRoot / "examples" / c.file), c.options, false);
  add("a structure assigned from itself", kRotation, {}, true);
  return all;
}

// What the exploration gives that optimisation must keep: the reachable
// markings, and whether a deadlock is reachable.
struct Meaning {
  std::vector<std::string> markings;
  bool deadlock = false;
};

Meaning meaningOf(const Result& r) {
  Meaning m;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("marking")) m.markings.push_back(line);
    if (line.starts_with("deadlocks ")) m.deadlock = line != "deadlocks 0";
  }
  return m;
}

void PrintTo(const ExploredModel& m, std::ostream* out) { *out << m.name; }

class OptimisationKeepsTheMeaning : public testing::TestWithParam<ExploredModel> {};

// Compiled with the default -O and with -g, the model reaches the same
// markings and reaches a deadlock in both or in neither; the data may
// differ, since -O takes variables out of the state.
TEST_P(OptimisationKeepsTheMeaning, OfEveryExploredModel) {
  const ExploredModel& m = GetParam();
  std::vector<Meaning> meanings;
  for (bool optimise : {true, false}) {
    Workspace w;
    std::vector<std::string> options = m.options;
    options.push_back(optimise ? "-O" : "-g");
    fs::path tts = w.compile(m.source, options, m.strip);
    Result r = explore(tts, "gcc", false, {"--markings"});
    EXPECT_EQ(r.status, 0) << (optimise ? "-O: " : "-g: ") << r.err;
    meanings.push_back(meaningOf(r));
  }
  EXPECT_FALSE(meanings[1].markings.empty());
  EXPECT_EQ(meanings[0].markings, meanings[1].markings) << "reachable markings with -O, then with -g";
  EXPECT_EQ(meanings[0].deadlock, meanings[1].deadlock) << "a deadlock reachable with -O, then with -g";
}

INSTANTIATE_TEST_SUITE_P(Models, OptimisationKeepsTheMeaning, testing::ValuesIn(exploredModels()),
                         [](const testing::TestParamInfo<ExploredModel>& info) { return info.param.name; });

}  // namespace
}  // namespace velc
