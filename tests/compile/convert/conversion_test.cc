/*
 * Compares the whole printed result of a conversion with a stored text, one small source program
 * per language feature. Each table row becomes a test of its own, which converts the source in a
 * fresh ConvertRun and prints the declarations it produced. The comparison is exact, so a change
 * in the printer shows up here just as a change in the conversion does.
 */
#include <gtest/gtest.h>

#include "../convert_test_util.h"

namespace velc {
namespace {

// One row of the table. In the sources a main name follows the declarations: when it is a process,
// the output ends with a component _main0 that runs it, whereas the component main C in the ports
// row is printed without such a wrapper.
struct Case {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Variables may be left without an initial value; the output then shows the default chosen for
  // the type, such as 0 for int, false for bool, the lowest value for 1..5, the first constructor
  // for a union and {||} for a queue.
  const char* source;
  // The raw string opens with a newline, which is part of the text, and many lines end in a space,
  // as in "priority " or "null; ". An editor that strips trailing blanks would make these rows
  // fail.
  const char* expected;
};

// The fixture holds no state: each test makes its own run, so numbering restarts and the wrapper
// is _main0 in each row that has one.
class ConversionPrint : public ::testing::TestWithParam<Case> {};

TEST_P(ConversionPrint, PrintsTheConvertedDeclarations) {
  ConvertRun run;
  // Stops the test when the conversion fails and shows its messages, since comparing the printed
  // text would then tell nothing.
  ASSERT_TRUE(run.convert(GetParam().source)) << run.errors();
  EXPECT_EQ(run.printed(), GetParam().expected);
}

// The "case_any_and_waits" row shows how one source transition becomes several. The three arms of
// the case give Trans::0 to 2, each later arm first denying the earlier tests, as in "on not((1 =
// x))". Two values for b times three for x give the six transitions 3 to 8, and the "where"
// condition stays behind as a guard even for x := 0. Waits move into the interval and leave a null
// behind. In "select_if_foreach", tags move to the header, and "> 0 1" gives the unless branch
// priority over both earlier ones.
const Case kCases[] = {
    {"assignments", R"(process P is
  states s, t
  var x : int, y : int := 2
  from s x, y := 1, y + 1; to t
  from t x := x + 1; loop
P
)",
     R"(
process P[]{}
    is
    states s, t
    var x: int := 0, y: int := 2
    // port 
    priority 
    init 
    to s
    Trans::0
      from s 
       null; 
       x := 1; 
       y := (y + 1); 
       null; 
       to t
      in [0,...[
    Trans::1
      from t? 
       null; 
       x := (x + 1); 
       null; 
       to 
      in [0,...[

component _main0[]{}
    is
    port 
    priority 
    init 
    null
    par
       P
    end
)"},
    {"case_any_and_waits", R"(process P is
  states s, t
  var x : 0..2, b : bool, y : 0..2
  from s wait [0, 5]; case x of 1 -> b := true | 2 -> b := false | y -> x := y end; to t
  from t b := any; x := any where x > 0; wait ]3, 4]; to s
P
)",
     R"(
process P[]{}
    is
    states s, t
    var x: 0..2 := 0, b: bool := false, y: 0..2 := 0
    // port 
    priority 
    init 
    to s
    Trans::0
      from s 
       null; 
       null; 
       on (1 = x); 
       null; 
       b := true; 
       null; 
       to t
      in [0,5]
    Trans::1
      from s 
       null; 
       null; 
       on not((1 = x)); 
       on (2 = x); 
       null; 
       b := false; 
       null; 
       to t
      in [0,5]
    Trans::2
      from s 
       null; 
       null; 
       on not((1 = x)); 
       on not((2 = x)); 
       y := x; 
       null; 
       x := y; 
       null; 
       to t
      in [0,5]
    Trans::3
      from t 
       null; 
       b := true; 
       null; 
       x := 0; 
       on (x > 0); 
       null; 
       null; 
       null; 
       to s
      in ]3,4]
    Trans::4
      from t 
       null; 
       b := true; 
       null; 
       x := 1; 
       on (x > 0); 
       null; 
       null; 
       null; 
       to s
      in ]3,4]
    Trans::5
      from t 
       null; 
       b := true; 
       null; 
       x := 2; 
       on (x > 0); 
       null; 
       null; 
       null; 
       to s
      in ]3,4]
    Trans::6
      from t 
       null; 
       b := false; 
       null; 
       x := 0; 
       on (x > 0); 
       null; 
       null; 
       null; 
       to s
      in ]3,4]
    Trans::7
      from t 
       null; 
       b := false; 
       null; 
       x := 1; 
       on (x > 0); 
       null; 
       null; 
       null; 
       to s
      in ]3,4]
    Trans::8
      from t 
       null; 
       b := false; 
       null; 
       x := 2; 
       on (x > 0); 
       null; 
       null; 
       null; 
       to s
      in ]3,4]

component _main0[]{}
    is
    port 
    priority 
    init 
    null
    par
       P
    end
)"},
    {"select_if_foreach", R"(process P is
  states s, t
  var x : int, i : 0..2
  from s select x := 1 [] #a; x := 2 unless on x > 3 end; to t
  from t if x > 0 then #b; x := 0 end; foreach i do x := x + i end; to s
P
)",
     R"(
process P[]{}
    is
    states s, t
    var x: int := 0, i: 0..2 := 0
    // port 
    priority 
    init 
    to s
    Trans::0
      from s 
       null; 
       x := 1; 
       null; 
       to t
      in [0,...[
    Trans::1 & a
      from s 
       null; 
       null; 
       null; 
       x := 2; 
       null; 
       to t
      in [0,...[
    Trans::2
      from s 
       null; 
       on (x > 3); 
       null; 
       to t
      in [0,...[
      > 0 1
    Trans::3 & b
      from t 
       on (x > 0); 
       null; 
       null; 
       null; 
       x := 0; 
       foreach i do 
          x := (x + i)
        end /* foreach */; 
       null; 
       to s
      in [0,...[
    Trans::4
      from t 
       on not((x > 0)); 
       null; 
       foreach i do 
          x := (x + i)
        end /* foreach */; 
       null; 
       to s
      in [0,...[

component _main0[]{}
    is
    port 
    priority 
    init 
    null
    par
       P
    end
)"},
    {"defaults_and_types", R"(type R is record a, b : int, c : bool end
type U is union A | B of int end
type E is union C | D end
process P is
  states s
  var r : R, u : U, e : E, q : queue 2 of bool, v : array 3 of 1..5
  from s to s
P
)",
     R"(
process P[]{}
    is
    states s
    var r: record a:int, b:int, c:bool end := {a=0,b=0,c=false}, u: union A | B of int end := A, e: enum C | D end := C, q: queue 2 of bool := {||}, v: array 3 of 1..5 := [1,1,1]
    // port 
    priority 
    init 
    to s
    Trans::0
      from s 
       null; 
       to s
      in [0,...[

component _main0[]{}
    is
    port 
    priority 
    init 
    null
    par
       P
    end
)"},
    {"ports_and_components", R"(channel ch is int
process P [p : ch, q : sync] (n : int, &m : bool) is
  states s, t, u
  var x : int
  from s p!n; to t
  from t p?x where x > 0; to u
  from u q; to s
component C is
  var m : bool
  port r : ch in [1, 2], w : sync
  par r -> P [r, w] (1, &m) || r -> P [r, w] (2, &m) end
C
)",
     R"(
process P[p:int, q:sync]{n:int, m:bool}
    is
    states s, t, u
    tmp n: int := 0
    var x: int := 0
    // port 
    priority 
    init 
    to s
    Trans::0
      from s 
       null; 
       p! n; 
       null; 
       to t
      in [0,...[
    Trans::1
      from t 
       null; 
       p? x; 
       on (x > 0); 
       null; 
       to u
      in [0,...[
    Trans::2
      from u 
       null; 
       q; 
       null; 
       to s
      in [0,...[

component C[]{}
    is
    var m: bool := false
    port r: int in [1,2]
         w: sync
    priority 
    init 
    null
    par
       r -> P [r,w] (1,&m)
    || r -> P [r,w] (2,&m)
    end
)"},
    {"functions", R"(type U is union A | B of int end
function f (u : U, k : int) : int is
  var r : int := 0, y : int
  begin
    case u of A -> r := k | B y -> r := y end;
    return r
  end
process P is
  states s
  var x : int
  from s x := f (B 1, 2); to s
P
)",
     R"(
function f (u: union A | B of int end, k: int) : int is 
    var r: int:= 0, y: int:= 0
    begin
      if Matches (A,u) then 
         r := k
       else 
         if (Matches (B,u) and true) then 
            y := Destr (u); 
            r := y
          else 
            failwith (MatchError "1")
          end /* if */
       end /* if */; 
      return r
    end

process P[]{}
    is
    states s
    var x: int := 0
    // port 
    priority 
    init 
    to s
    Trans::0
      from s 
       null; 
       x := f (B(1),2); 
       null; 
       to s
      in [0,...[

component _main0[]{}
    is
    port 
    priority 
    init 
    null
    par
       P
    end
)"},
};

// GoogleTest makes the test name from this function's result, so a failure names its row instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Table, ConversionPrint, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velc
