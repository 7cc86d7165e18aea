// make_model [--c] LINES: writes a Velmor model of at least LINES lines on
// standard output, a block of every declaration kind repeated with fresh
// names, that the checks accept; for benchmarking the front end. With --c
// it writes a C file of the same line count and a like mix of types,
// functions and state machines, the yardstick of a C compiler's front end.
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

// The C block: as many lines as the Velmor one.
const char* const kCBlock = R"(/* block @: types, constants, a function */
struct rec@ { unsigned a, b; _Bool c; };
enum col@_tag { red@, green@, blue@ }; struct col@ { enum col@_tag tag; unsigned blue; };
typedef unsigned char small@;
static const unsigned k@ = 3 + 4 * (5 - 2) % 7;
static int f@(int x, int y, _Bool b) {
  int r = 0;
  {
    if (b) r = x + y; else if (x > y) r = x - y; else r = 0;
    while (r > 10) { r = r / 2; }
    switch (x) { case 0: r = 1; break; default: break; }
    return r;
  }
}
// a process with guarded transitions
struct P@_state { int *v; unsigned n, c, q[4], qlen; _Bool a[3]; int s; };
static void P@_init(struct P@_state *st, int *v, unsigned n) {
  st->v = v; st->n = n; st->c = 0; st->qlen = 0;
  st->a[0] = 1; st->a[1] = 0;
  st->a[2] = 1;
  st->c = n; st->s = 0;
  switch (st->s) {
  case 0:
    if (st->n) { st->s = 1; break; }
    if (st->c < 10) { st->c = st->n; st->s = 2; break; }
    break;
  case 1:
    if (st->c == 0) { st->s = 0; } else { st->c = st->c - 1; st->s = 2; }
    break;
  case 2:
    st->q[st->qlen++ % 4] = st->c; st->a[1] = !st->a[0]; *st->v = *st->v + 1;
    if (st->c > 2) { st->s = 0; }
  }
}
struct C@_state { int v, w; struct P@_state p1, p2; };
static void C@_init(struct C@_state *c) {
  c->v = 0; c->w = 0;
  P@_init(&c->p1, &c->v, 3); P@_init(&c->p2, &c->w, 4);
}
static int live@(const struct C@_state *c) { return c->p1.s == 0 || c->p1.s == 1; }
static int main@(void) { struct C@_state c; C@_init(&c); return live@(&c); }
)";

}  // namespace

int main(int argc, char** argv) {
  const bool c = argc == 3 && std::string(argv[1]) == "--c";
  if (argc != 2 && !c) {
    std::cerr << "usage: make_model [--c] LINES\n";
    return 2;
  }
  const long lines = std::atol(argv[argc - 1]);
  const std::string block = c ? kCBlock : kBlock;
  long blockLines = 0;
  for (char ch : block) blockLines += ch == '\n';
  long written = 0;
  for (long n = 0; written < lines; ++n) {
    std::string text;
    const std::string number = std::to_string(n);
    for (char ch : block) {
      if (ch == '@') {
        text += number;
      } else {
        text += ch;
      }
    }
    std::cout << text;
    written += blockLines;
  }
  return 0;
}
