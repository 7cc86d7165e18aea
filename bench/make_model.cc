// make_model LINES: writes a Velmor model of at least LINES lines on
// standard output, a block of every declaration kind repeated with fresh
// names, that the checks accept; for benchmarking the front end.
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// One block; every "@" becomes the block's number.
const char* const kBlock = R"(/* block @: types, constants, a function */
type rec@ is record a, b : nat, c : bool end record
type col@ is union red@ | green@ | blue@ of nat end
type small@ is 0 .. 7
const k@ : nat is 3 + 4 * (5 - 2) % 7
function f@ (x, y : int, b : bool) : int is
  var r : int := 0
  begin
    if b then r := x + y elsif x > y then r := x - y else r := 0 end if;
    while r > 10 do r := r / 2 end while;
    case x of 0 -> r := 1 | any -> null end case;
    return r
  end
// a process with guarded transitions
process P@ [p : sync, d : in nat, o : out nat] (&v : int, n : nat) is
  states s0, s1, s2
  var c : nat := 0, q : queue 4 of nat := {||},
      a : array 3 of bool := [true, false, true]
  init c := n; to s0
  from s0
    select
      p; to s1
    [] d ? c where c < 10; to s2
    unless
      wait [0, 5]; loop
    end
  from s1
    if c = 0 then o ! c + 1; to s0 else c := c - 1; to s2 end
  from s2
    q := enqueue (q, c); a[1] := not a[0]; v := v + 1;
    on c > 2; to s0
component C@ is
  var v, w : int := 0
  port p, l : sync, m : nat
  priority l > m
  par * in
     p -> P@ [p, m, m] (&v, 3)
  || l -> P@ [l, m, m] (&w, 4)
  end
C@
property live@ is ltl (C@/1/state s0 until C@/1/state s1) and deadlockfree
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_model LINES\n";
    return 2;
  }
  const long lines = std::atol(argv[1]);
  std::string block = kBlock;
  long blockLines = 0;
  for (char c : block) blockLines += c == '\n';
  long written = 0;
  for (long n = 0; written < lines; ++n) {
    std::string text;
    const std::string number = std::to_string(n);
    for (char c : block) {
      if (c == '@') {
        text += number;
      } else {
        text += c;
      }
    }
    std::cout << text;
    written += blockLines;
  }
  return 0;
}
