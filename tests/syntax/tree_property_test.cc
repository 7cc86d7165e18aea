// Trees built for property formulas, LTL formulas, probes and time bounds.
#include <gtest/gtest.h>

#include <charconv>
#include <deque>
#include <string>
#include <vector>

#include "syntax/tree/exp.h"
#include "syntax/tree/force_property.h"
#include "syntax/tree/force_time_bound.h"
#include "syntax/tree/property.h"
#include "hand_actions.h"
#include "tree_test_util.h"

namespace velc {
namespace {

// ---- A compact rendering of the trees, so a table can state them.

std::string num(double v) {
  // A double in shortest form needs far fewer than 64 characters, so the error code is not looked
  // at. The shortest text that reads back to the same value is chosen: 1.0 gives "1" and 2.5 gives
  // "2.5", while a round large value such as 100000 would come out as "1e+05", which matters when
  // adding expected strings. to_chars writes no terminating zero, so the string is cut at r.ptr.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The bracket is written as in the source syntax, where an open left bound turns its bracket away
// from the number: Closed 0 gives "[0" and Open 3 gives "]3".
std::string leftBound(const TimeBound& b) {
  if (auto* c = std::get_if<Closed>(&b.node)) return "[" + num(c->value);
  if (auto* o = std::get_if<Open>(&b.node)) return "]" + num(o->value);
  return "...";  // never built from a source
}

// The mirror image of leftBound: Closed 2 gives "2]" and Open 2 gives "2[". A node that is neither
// stands for an unlimited right side, so "]3, ...[" is rendered as "]3,...[".
std::string rightBound(const TimeBound& b) {
  if (auto* c = std::get_if<Closed>(&b.node)) return num(c->value) + "]";
  if (auto* o = std::get_if<Open>(&b.node)) return num(o->value) + "[";
  return "...[";
}

// The leading semicolon belongs to the interval, so a pattern without one adds nothing:
// "Present(c/state p)" against "Present(c/state p;[0,5])".
std::string interval(const std::optional<TimeInterval>& i) {
  return i ? ";" + leftBound(i->left) + "," + rightBound(i->right) : "";
}

// A duration is a single number with no bracket, so "lasting 3" adds ";3". Any node other than
// Closed gives a text that no expected tree contains, which makes the case fail with a readable
// difference instead of throwing.
std::string duration(const Duration& d) {
  auto* c = std::get_if<Closed>(&d.node);
  return c ? ";" + num(c->value) : ";not closed";
}

// Lets the visitor below pass a duration field whether or not it is optional. The inner call
// passes a plain Duration, which matches the overload above exactly, so it does not come back
// here.
std::string duration(const std::optional<Duration>& d) { return d ? duration(*d) : ""; }

// Tries the expression kinds the tables use and falls back to "?exp" for others. Written
// parentheses are kept as nodes, so "(x)" and "x" render differently. A binary operation adds
// neither spaces nor parentheses: "x + 1" becomes "x+1", and the grouping of nested operations
// would not be visible in the text.
std::string show(const Exp* e) {
  if (auto* x = e->as<IdentExp>()) return x->name;
  if (auto* x = e->as<IntExp>()) return std::to_string(x->value);
  if (auto* x = e->as<BoolExp>()) return x->value ? "true" : "false";
  if (auto* x = e->as<ParenExp>()) return "(" + show(x->inner) + ")";
  if (auto* x = e->as<FieldExp>()) return show(x->record) + "." + x->field;
  if (auto* x = e->as<IndexExp>()) return show(x->array) + "[" + show(x->index) + "]";
  if (auto* x = e->as<BinopExp>()) return show(x->left) + binopText(x->op) + show(x->right);
  return "?exp";
}

// The slash after the last part is kept so that the caller can append the probe word directly:
// root c with instances 2 and 1 gives "c/2/1/", and then "c/2/1/value". With no instances the
// result is just "c/".
std::string path(const AccessPath& p) {
  std::string s = p.root + "/";
  for (auto n : p.instances) s += std::to_string(n) + "/";
  return s;
}

// Declared ahead because the visitor's operators render their operands through it, while its
// definition needs the complete visitor.
std::string show(const Probe* p);

// Renders one probe node and calls show() again for its operands. The connectives carry a P
// suffix, as in "AndP", so that a conjunction inside a probe cannot be mistaken for the property
// conjunction "And".
struct ShowProbe {
  std::string operator()(const ThatProbe& x) {
    return path(x.path) + x.word + " " + show(x.target);
  }
  // The word is kept exactly as written, and the angle brackets show how far it reaches: "enter
  // leave c/state s" gives "enter<leave<c/state s>>".
  std::string operator()(const JuxtProbe& x) { return x.word + "<" + show(x.operand) + ">"; }
  std::string operator()(const ParenProbe& x) { return "(" + show(x.inner) + ")"; }
  std::string operator()(const NotProbe& x) { return "!" + show(x.operand); }
  std::string operator()(const ImpliesProbe& x) {
    return "ImpP(" + show(x.left) + "," + show(x.right) + ")";
  }
  std::string operator()(const OrProbe& x) {
    return "OrP(" + show(x.left) + "," + show(x.right) + ")";
  }
  std::string operator()(const AndProbe& x) {
    return "AndP(" + show(x.left) + "," + show(x.right) + ")";
  }
  // Catches the alternatives of the variant that have no overload of their own. The overloads
  // above are not templates and win whenever they match exactly, so this one is reached only by
  // the remaining node kinds.
  std::string operator()(const auto&) { return "?checked probe"; }
};

// Uses the call stack for each nested level. That is fine for the short formulas in the tables,
// but the deep tests must first walk down to a leaf by a loop and may call this only there.
std::string show(const Probe* p) { return std::visit(ShowProbe{}, p->node); }

// Needed before ShowProperty for the same reason as the probe version: the visitor and this
// function call each other.
std::string show(const Property* p);

// Joins the probes in the order given, so callers list them in role order p, q, r, s and leave out
// the roles a pattern lacks. A swapped scope therefore shows up in the text.
std::string args(std::initializer_list<const Probe*> probes) {
  std::string s;
  // The comma depends on s being empty for the first probe only, which holds because show() gives
  // a nonempty text for a probe.
  for (const Probe* p : probes) s += (s.empty() ? "" : ",") + show(p);
  return s;
}

// Renders one property node. Unlike ShowProbe it has no catch-all, so a new alternative in the
// variant needs an overload here before the file compiles. Names and argument order are what the
// expected strings in the tables rely on; changing either means changing the tables too.
struct ShowProperty {
  // Both operands are rendered in full, so the nesting of the text is the nesting of the tree: "a
  // or b or c" gives "Or(Or(a,b),c)".
  std::string two(const char* name, const Property* l, const Property* r) {
    return std::string(name) + "(" + show(l) + "," + show(r) + ")";
  }
  std::string one(const char* name, const Property* x) {
    return std::string(name) + "(" + show(x) + ")";
  }
  std::string operator()(const PropertyRef& x) { return x.name; }
  // Parentheses are nodes of their own, so "a => (b => c)" gives "Imp(a,(Imp(b,c)))" with an extra
  // pair around the inner implication.
  std::string operator()(const ParenProperty& x) { return "(" + show(x.inner) + ")"; }
  std::string operator()(const ReleaseProperty& x) { return two("Release", x.left, x.right); }
  std::string operator()(const UntilProperty& x) { return two("Until", x.left, x.right); }
  // The braces mark a probe used as an LTL atom, which separates it from a reference to a named
  // property: "{c/state p}" against "a".
  std::string operator()(const ProbeProperty& x) { return "{" + show(x.probe) + "}"; }
  std::string operator()(const LtlProperty& x) { return one("Ltl", x.formula); }
  std::string operator()(const NextProperty& x) { return one("Next", x.operand); }
  std::string operator()(const EventuallyProperty& x) { return one("Ev", x.operand); }
  std::string operator()(const GloballyProperty& x) { return one("Glob", x.operand); }
  std::string operator()(const NotProperty& x) { return one("Not", x.operand); }
  std::string operator()(const ImpliesProperty& x) { return two("Imp", x.left, x.right); }
  std::string operator()(const OrProperty& x) { return two("Or", x.left, x.right); }
  std::string operator()(const AndProperty& x) { return two("And", x.left, x.right); }
  // The precedes patterns carry a duration, written "for 2" in the source, in all of their scopes.
  // The p and q probes come first and the scope probes r and s after them.
  std::string operator()(const PrecedesUntilPattern& x) {
    return "PrecedesUntil(" + args({x.p, x.q, x.r, x.s}) + duration(x.duration) + ")";
  }
  std::string operator()(const PrecedesBetweenPattern& x) {
    return "PrecedesBetween(" + args({x.p, x.q, x.r, x.s}) + duration(x.duration) + ")";
  }
  std::string operator()(const PrecedesAfterPattern& x) {
    return "PrecedesAfter(" + args({x.p, x.q, x.r}) + duration(x.duration) + ")";
  }
  std::string operator()(const PrecedesBeforePattern& x) {
    return "PrecedesBefore(" + args({x.p, x.q, x.r}) + duration(x.duration) + ")";
  }
  std::string operator()(const PrecedesPattern& x) {
    return "Precedes(" + args({x.p, x.q}) + duration(x.duration) + ")";
  }
  // Among the always patterns the kind of bound depends on the scope: until, between and the
  // unscoped form print an interval, while before, after and lasting print a duration. Copying one
  // overload to make another must keep that difference.
  std::string operator()(const AlwaysUntilPattern& x) {
    return "AlwaysUntil(" + args({x.p, x.r, x.s}) + interval(x.interval) + ")";
  }
  std::string operator()(const AlwaysBetweenPattern& x) {
    return "AlwaysBetween(" + args({x.p, x.r, x.s}) + interval(x.interval) + ")";
  }
  std::string operator()(const AlwaysBeforePattern& x) {
    return "AlwaysBefore(" + args({x.p, x.r}) + duration(x.duration) + ")";
  }
  std::string operator()(const AlwaysAfterPattern& x) {
    return "AlwaysAfter(" + args({x.p, x.r}) + duration(x.duration) + ")";
  }
  std::string operator()(const AlwaysLastingPattern& x) {
    return "AlwaysLasting(" + args({x.p}) + duration(x.duration) + ")";
  }
  std::string operator()(const AlwaysPattern& x) {
    return "Always(" + args({x.p}) + interval(x.interval) + ")";
  }
  // The leadsto patterns print an interval in all of their scopes, so a bound appears with
  // brackets, as in "Leadsto(c/state p,c/state q;[1,2])".
  std::string operator()(const LeadstoUntilPattern& x) {
    return "LeadstoUntil(" + args({x.p, x.q, x.r, x.s}) + interval(x.interval) + ")";
  }
  std::string operator()(const LeadstoBetweenPattern& x) {
    return "LeadstoBetween(" + args({x.p, x.q, x.r, x.s}) + interval(x.interval) + ")";
  }
  std::string operator()(const LeadstoAfterPattern& x) {
    return "LeadstoAfter(" + args({x.p, x.q, x.r}) + interval(x.interval) + ")";
  }
  std::string operator()(const LeadstoBeforePattern& x) {
    return "LeadstoBefore(" + args({x.p, x.q, x.r}) + interval(x.interval) + ")";
  }
  std::string operator()(const LeadstoPattern& x) {
    return "Leadsto(" + args({x.p, x.q}) + interval(x.interval) + ")";
  }
  std::string operator()(const AbsentUntilPattern& x) {
    return "AbsentUntil(" + args({x.p, x.r, x.s}) + interval(x.interval) + ")";
  }
  std::string operator()(const AbsentBetweenPattern& x) {
    return "AbsentBetween(" + args({x.p, x.r, x.s}) + interval(x.interval) + ")";
  }
  // The before scope prints a duration, taken from "for 3", although the after scope of the same
  // family prints an interval, taken from "within [1, 2]".
  std::string operator()(const AbsentBeforePattern& x) {
    return "AbsentBefore(" + args({x.p, x.r}) + duration(x.duration) + ")";
  }
  std::string operator()(const AbsentAfterPattern& x) {
    return "AbsentAfter(" + args({x.p, x.r}) + interval(x.interval) + ")";
  }
  std::string operator()(const AbsentLastingPattern& x) {
    return "AbsentLasting(" + args({x.p}) + duration(x.duration) + ")";
  }
  std::string operator()(const AbsentPattern& x) {
    return "Absent(" + args({x.p}) + interval(x.interval) + ")";
  }
  std::string operator()(const PresentUntilPattern& x) {
    return "PresentUntil(" + args({x.p, x.r, x.s}) + interval(x.interval) + ")";
  }
  std::string operator()(const PresentBetweenPattern& x) {
    return "PresentBetween(" + args({x.p, x.r, x.s}) + interval(x.interval) + ")";
  }
  // Here the before scope does print an interval, unlike the absent and always patterns with the
  // same scope.
  std::string operator()(const PresentBeforePattern& x) {
    return "PresentBefore(" + args({x.p, x.r}) + interval(x.interval) + ")";
  }
  std::string operator()(const PresentAfterPattern& x) {
    return "PresentAfter(" + args({x.p, x.r}) + interval(x.interval) + ")";
  }
  std::string operator()(const PresentLastingPattern& x) {
    return "PresentLasting(" + args({x.p}) + duration(x.duration) + ")";
  }
  std::string operator()(const PresentPattern& x) {
    return "Present(" + args({x.p}) + interval(x.interval) + ")";
  }
  std::string operator()(const LiveProperty& x) { return "Live(" + show(x.probe) + ")"; }
  std::string operator()(const MortalProperty& x) { return "Mortal(" + show(x.probe) + ")"; }
  std::string operator()(const InfinitelyOftenProperty& x) {
    return "InfOften(" + show(x.probe) + ")";
  }
  std::string operator()(const DeadlockFreeProperty&) { return "DF"; }
};

// Recurses through the visitor for each level of the tree, so the deep tests below inspect their
// trees with loops and do not render them.
std::string show(const Property* p) { return std::visit(ShowProperty{}, p->node); }

// ---- Formulas parsed from source text.


struct FormulaCase {
  const char* formula;  // the text after "property P is"
  // The expected result of show() for the whole formula, compared character by character. Spaces
  // occur only where show() writes them, between a probe's word and its target.
  const char* tree;
};

// Adds no state of its own. The suites below all feed the single TEST_P, so a new formula needs
// only a table row.
class PropertyTree : public ::testing::TestWithParam<FormulaCase> {};

// The parse of "property P is <formula>" rendered, or the diagnostics.
std::string formulaTree(const std::string& formula) {
  // The tree is turned into a string while run is still alive, so the caller gets a value that
  // does not depend on it.
  TreeRun run;
  // A failed parse is returned as text too. It cannot equal an expected tree, so the test fails
  // and the message shows the diagnostics.
  if (!run.parse("property P is " + formula + "\n")) return "stopped: " + run.errors();
  // Checked before index 0 is read. It also catches a formula that was cut short and whose rest
  // was taken as a further declaration.
  if (run.decls.size() != 1) return "declarations: " + std::to_string(run.decls.size());
  return show(run.decl<PropertyDecl>(0).formula);
}

// The formula is streamed into the failure message because the two trees alone do not tell which
// row failed.
TEST_P(PropertyTree, BuildsTheWrittenTree) {
  EXPECT_EQ(formulaTree(GetParam().formula), GetParam().tree) << GetParam().formula;
}

// P, Q, R and S are the probes c/state p, c/state q, c/state r, c/state s.
#define P "c/state p"
// The macros are string literals, so a row such as "present " P " after " R is joined into one
// literal by the compiler. A constant of type const char* could not be used that way. They are
// undefined after the last table to keep such short names out of the rest of the file.
#define Q "c/state q"
#define R "c/state r"
#define S "c/state s"

// Pins down how operators group. Conjunction binds tighter than disjunction and disjunction
// tighter than implication, and chains group to the left, implication included. The keyword ltl
// takes just the next atom, as in "And(Ltl(a),b)", unless until follows: then the right operand
// runs on, and "ltl a until b and c" puts the conjunction inside, giving "Ltl(Until(a,And(b,c)))".
INSTANTIATE_TEST_SUITE_P(
    Grouping, PropertyTree,
    ::testing::Values(
        FormulaCase{"ltl a and b", "And(Ltl(a),b)"},
        FormulaCase{"ltl (a and b)", "Ltl((And(a,b)))"},
        FormulaCase{"ltl a until b and c", "Ltl(Until(a,And(b,c)))"},
        FormulaCase{"ltl a until b or c and d", "Ltl(Until(a,Or(b,And(c,d))))"},
        FormulaCase{"ltl (a and b) until c", "Ltl(Until((And(a,b)),c))"},
        FormulaCase{"present " P " and q", "And(Present(c/state p),q)"},
        FormulaCase{"a or b or c", "Or(Or(a,b),c)"}, FormulaCase{"a or b and c", "Or(a,And(b,c))"},
        FormulaCase{"a and b or c", "Or(And(a,b),c)"},
        FormulaCase{"a => b => c", "Imp(Imp(a,b),c)"},
        FormulaCase{"a => (b => c)", "Imp(a,(Imp(b,c)))"},
        FormulaCase{"a or b => c and d", "Imp(Or(a,b),And(c,d))"},
        FormulaCase{"not a or b", "Or(Not(a),b)"}, FormulaCase{"not not a", "Not(Not(a))"},
        FormulaCase{"not (deadlockfree)", "Not((DF))"}, FormulaCase{"deadlockfree", "DF"},
        FormulaCase{"deadlockfree or deadlockfree", "Or(DF,DF)"},
        FormulaCase{"deadlockfree => deadlockfree", "Imp(DF,DF)"},
        FormulaCase{"ltl a => b", "Imp(Ltl(a),b)"},
        FormulaCase{"ltl a or b => c", "Imp(Or(Ltl(a),b),c)"},
        FormulaCase{"ltl a until b => c", "Ltl(Until(a,Imp(b,c)))"},
        FormulaCase{"(present " P ") or " Q " leadsto " R,
                    "Or((Present(c/state p)),Leadsto(c/state q,c/state r))"},
        FormulaCase{"infinitelyoften " P " or mortal " Q,
                    "Or(InfOften(c/state p),Mortal(c/state q))"},
        FormulaCase{"present " P " within [1, 2] => absent " Q " within ]3, ...[",
                    "Imp(Present(c/state p;[1,2]),Absent(c/state q;]3,...[))"},
        FormulaCase{"always " P " lasting 5 => " P " precedes " Q " for 2",
                    "Imp(AlwaysLasting(c/state p;5),Precedes(c/state p,c/state q;2))"}));

// Covers the patterns in their scopes, mostly once without a time bound and once with one. The
// scope decides the node type and not a flag in it: "after R until S" gives PresentUntil with r
// and s, while "after R" alone gives PresentAfter. A bound of 0 is still a bound, so "absent P
// lasting 0" must keep its ";0".
INSTANTIATE_TEST_SUITE_P(
    Patterns, PropertyTree,
    ::testing::Values(
        FormulaCase{"infinitelyoften " P, "InfOften(c/state p)"},
        FormulaCase{"mortal " P, "Mortal(c/state p)"}, FormulaCase{"live " P, "Live(c/state p)"},
        FormulaCase{"present " P, "Present(c/state p)"},
        FormulaCase{"present " P " within [0, 5]", "Present(c/state p;[0,5])"},
        FormulaCase{"present " P " lasting 3", "PresentLasting(c/state p;3)"},
        FormulaCase{"present " P " after " R, "PresentAfter(c/state p,c/state r)"},
        FormulaCase{"present " P " after " R " within [1, 2]",
                    "PresentAfter(c/state p,c/state r;[1,2])"},
        FormulaCase{"present " P " before " R, "PresentBefore(c/state p,c/state r)"},
        FormulaCase{"present " P " before " R " within [1, 2]",
                    "PresentBefore(c/state p,c/state r;[1,2])"},
        FormulaCase{"present " P " between " R " and " S,
                    "PresentBetween(c/state p,c/state r,c/state s)"},
        FormulaCase{"present " P " between " R " and " S " within [1, 2]",
                    "PresentBetween(c/state p,c/state r,c/state s;[1,2])"},
        FormulaCase{"present " P " after " R " until " S,
                    "PresentUntil(c/state p,c/state r,c/state s)"},
        FormulaCase{"present " P " after " R " until " S " within [1, 2]",
                    "PresentUntil(c/state p,c/state r,c/state s;[1,2])"},
        FormulaCase{"absent " P, "Absent(c/state p)"},
        FormulaCase{"absent " P " within [1, 2]", "Absent(c/state p;[1,2])"},
        FormulaCase{"absent " P " lasting 0", "AbsentLasting(c/state p;0)"},
        FormulaCase{"absent " P " after " R, "AbsentAfter(c/state p,c/state r)"},
        FormulaCase{"absent " P " after " R " within [1, 2]",
                    "AbsentAfter(c/state p,c/state r;[1,2])"},
        FormulaCase{"absent " P " before " R, "AbsentBefore(c/state p,c/state r)"},
        FormulaCase{"absent " P " before " R " for 3", "AbsentBefore(c/state p,c/state r;3)"},
        FormulaCase{"absent " P " between " R " and " S,
                    "AbsentBetween(c/state p,c/state r,c/state s)"},
        FormulaCase{"absent " P " between " R " and " S " within [1, 2]",
                    "AbsentBetween(c/state p,c/state r,c/state s;[1,2])"},
        FormulaCase{"absent " P " after " R " until " S,
                    "AbsentUntil(c/state p,c/state r,c/state s)"},
        FormulaCase{"absent " P " after " R " until " S " within [1, 2]",
                    "AbsentUntil(c/state p,c/state r,c/state s;[1,2])"},
        FormulaCase{P " leadsto " Q, "Leadsto(c/state p,c/state q)"},
        FormulaCase{P " leadsto " Q " within [1, 2]", "Leadsto(c/state p,c/state q;[1,2])"},
        FormulaCase{P " leadsto " Q " before " R, "LeadstoBefore(c/state p,c/state q,c/state r)"},
        FormulaCase{P " leadsto " Q " before " R " within [1, 2]",
                    "LeadstoBefore(c/state p,c/state q,c/state r;[1,2])"},
        FormulaCase{P " leadsto " Q " after " R, "LeadstoAfter(c/state p,c/state q,c/state r)"},
        FormulaCase{P " leadsto " Q " after " R " within [1, 2]",
                    "LeadstoAfter(c/state p,c/state q,c/state r;[1,2])"},
        FormulaCase{P " leadsto " Q " between " R " and " S,
                    "LeadstoBetween(c/state p,c/state q,c/state r,c/state s)"},
        FormulaCase{P " leadsto " Q " between " R " and " S " within [1, 2]",
                    "LeadstoBetween(c/state p,c/state q,c/state r,c/state s;[1,2])"},
        FormulaCase{P " leadsto " Q " after " R " until " S,
                    "LeadstoUntil(c/state p,c/state q,c/state r,c/state s)"},
        FormulaCase{P " leadsto " Q " after " R " until " S " within [1, 2]",
                    "LeadstoUntil(c/state p,c/state q,c/state r,c/state s;[1,2])"},
        FormulaCase{"always " P, "Always(c/state p)"},
        FormulaCase{"always " P " within [1, 2]", "Always(c/state p;[1,2])"},
        FormulaCase{"always " P " lasting 4", "AlwaysLasting(c/state p;4)"},
        FormulaCase{"always " P " after " R, "AlwaysAfter(c/state p,c/state r)"},
        FormulaCase{"always " P " after " R " for 3", "AlwaysAfter(c/state p,c/state r;3)"},
        FormulaCase{"always " P " before " R, "AlwaysBefore(c/state p,c/state r)"},
        FormulaCase{"always " P " before " R " for 3", "AlwaysBefore(c/state p,c/state r;3)"},
        FormulaCase{"always " P " between " R " and " S,
                    "AlwaysBetween(c/state p,c/state r,c/state s)"},
        FormulaCase{"always " P " after " R " until " S,
                    "AlwaysUntil(c/state p,c/state r,c/state s)"},
        FormulaCase{P " precedes " Q, "Precedes(c/state p,c/state q)"},
        FormulaCase{P " precedes " Q " for 2", "Precedes(c/state p,c/state q;2)"},
        FormulaCase{P " precedes " Q " before " R, "PrecedesBefore(c/state p,c/state q,c/state r)"},
        FormulaCase{P " precedes " Q " before " R " for 2",
                    "PrecedesBefore(c/state p,c/state q,c/state r;2)"},
        FormulaCase{P " precedes " Q " after " R, "PrecedesAfter(c/state p,c/state q,c/state r)"},
        FormulaCase{P " precedes " Q " after " R " for 2",
                    "PrecedesAfter(c/state p,c/state q,c/state r;2)"},
        FormulaCase{P " precedes " Q " between " R " and " S,
                    "PrecedesBetween(c/state p,c/state q,c/state r,c/state s)"},
        FormulaCase{P " precedes " Q " between " R " and " S " for 2",
                    "PrecedesBetween(c/state p,c/state q,c/state r,c/state s;2)"},
        FormulaCase{P " precedes " Q " after " R " until " S,
                    "PrecedesUntil(c/state p,c/state q,c/state r,c/state s)"},
        FormulaCase{P " precedes " Q " after " R " until " S " for 2",
                    "PrecedesUntil(c/state p,c/state q,c/state r,c/state s;2)"},
        // The same probe written three times gives three trees, in place.
        FormulaCase{"present " P " between " P " and " P,
                    "PresentBetween(c/state p,c/state p,c/state p)"}));

// Checks that each side keeps its own kind of bound, for example "[0.5, 1.5[" closed on the left
// and open on the right. Writing 1.0 or 1 gives the same text because num() prints the shortest
// form. 2147483647, the largest signed 32-bit value, must arrive without rounding.
INSTANTIATE_TEST_SUITE_P(
    Brackets, PropertyTree,
    ::testing::Values(
        FormulaCase{"present " P " within ]1.5, 2.5]", "Present(c/state p;]1.5,2.5])"},
        FormulaCase{"present " P " within [0.5, 1.5[", "Present(c/state p;[0.5,1.5[)"},
        FormulaCase{"present " P " within ]1, 2]", "Present(c/state p;]1,2])"},
        FormulaCase{"present " P " within [1, 2[", "Present(c/state p;[1,2[)"},
        FormulaCase{"present " P " within [0, ...[", "Present(c/state p;[0,...[)"},
        FormulaCase{"present " P " within ]0, ...[", "Present(c/state p;]0,...[)"},
        FormulaCase{"present " P " within [1.0, 2.0]", "Present(c/state p;[1,2])"},
        // Reversed and empty intervals are built as written.
        FormulaCase{"present " P " within [5, 3]", "Present(c/state p;[5,3])"},
        FormulaCase{"present " P " within ]1, 1[", "Present(c/state p;]1,1[)"},
        FormulaCase{"present " P " within [2147483647, ...[",
                    "Present(c/state p;[2147483647,...[)"},
        FormulaCase{"absent " P " lasting 2147483647", "AbsentLasting(c/state p;2147483647)"}));

// Until and release nest to the right, also when mixed: "a until b release c" gives
// Until(a,Release(b,c)). Implication inside parentheses still groups to the left. Prefix operators
// bind tighter than until, so "not a until b" negates only a. Where a parenthesis holds probes
// directly, the connective is a property node, "And({c/state p},{c/state q})", but after enter it
// belongs to the probe and becomes "AndP".
INSTANTIATE_TEST_SUITE_P(
    Ltl, PropertyTree,
    ::testing::Values(
        FormulaCase{"ltl a", "Ltl(a)"}, FormulaCase{"ltl not a", "Ltl(Not(a))"},
        FormulaCase{"ltl [] a", "Ltl(Glob(a))"}, FormulaCase{"ltl <> a", "Ltl(Ev(a))"},
        FormulaCase{"ltl () a", "Ltl(Next(a))"},
        FormulaCase{"ltl [] <> not () a", "Ltl(Glob(Ev(Not(Next(a)))))"},
        FormulaCase{"ltl ((a))", "Ltl(((a)))"}, FormulaCase{"ltl (a or b)", "Ltl((Or(a,b)))"},
        FormulaCase{"ltl (a => b => c)", "Ltl((Imp(Imp(a,b),c)))"},
        FormulaCase{"ltl (a => b or c)", "Ltl((Imp(a,Or(b,c))))"},
        FormulaCase{"ltl a until b", "Ltl(Until(a,b))"},
        FormulaCase{"ltl a release b", "Ltl(Release(a,b))"},
        FormulaCase{"ltl a until b until c", "Ltl(Until(a,Until(b,c)))"},
        FormulaCase{"ltl a until b release c", "Ltl(Until(a,Release(b,c)))"},
        FormulaCase{"ltl a release b until c", "Ltl(Release(a,Until(b,c)))"},
        FormulaCase{"ltl not a until b", "Ltl(Until(Not(a),b))"},
        FormulaCase{"ltl c/state idle", "Ltl({c/state idle})"},
        FormulaCase{"ltl c/1/2/value (x)", "Ltl({c/1/2/value (x)})"},
        FormulaCase{"ltl enter c/state s", "Ltl({enter<c/state s>})"},
        FormulaCase{"ltl enter (" P " and " Q ")", "Ltl({enter<(AndP(c/state p,c/state q))>})"},
        FormulaCase{"ltl (" P " and " Q ")", "Ltl((And({c/state p},{c/state q})))"},
        FormulaCase{"ltl [] (" P " => <> " Q ")",
                    "Ltl(Glob((Imp({c/state p},Ev({c/state q})))))"}));

// The word after the path and the word before an operand are free identifiers, kept with their
// case: "whatever", "Enter" and "W" are built like any other. Inside a parenthesized probe the
// connectives group as they do in properties, so "P or Q => R" gives ImpP(OrP(p,q),r), and not
// applies to the next operand only.
INSTANTIATE_TEST_SUITE_P(
    Probes, PropertyTree,
    ::testing::Values(
        FormulaCase{"present c/state s", "Present(c/state s)"},
        FormulaCase{"present c/2/1/value (x)", "Present(c/2/1/value (x))"},
        FormulaCase{"present c/value ((x))", "Present(c/value ((x)))"},
        FormulaCase{"present c/value (x + 1)", "Present(c/value (x+1))"},
        FormulaCase{"present c/value x[3]", "Present(c/value x[3])"},
        FormulaCase{"present c/value r.f", "Present(c/value r.f)"},
        FormulaCase{"present c/value true", "Present(c/value true)"},
        FormulaCase{"present c/value 5", "Present(c/value 5)"},
        FormulaCase{"present c/event go", "Present(c/event go)"},
        FormulaCase{"present c/tag t", "Present(c/tag t)"},
        FormulaCase{"present c/3/whatever x", "Present(c/3/whatever x)"},
        FormulaCase{"present enter c/state s", "Present(enter<c/state s>)"},
        FormulaCase{"present Enter c/state s", "Present(Enter<c/state s>)"},
        FormulaCase{"present enter leave c/state s", "Present(enter<leave<c/state s>>)"},
        FormulaCase{"present not " P, "Present(!c/state p)"},
        FormulaCase{"present not not " P, "Present(!!c/state p)"},
        FormulaCase{"present ((" P "))", "Present(((c/state p)))"},
        FormulaCase{"present (" P " or " Q ")", "Present((OrP(c/state p,c/state q)))"},
        FormulaCase{"present (" P " or " Q " and " R ")",
                    "Present((OrP(c/state p,AndP(c/state q,c/state r))))"},
        FormulaCase{"present (" P " and " Q " or " R ")",
                    "Present((OrP(AndP(c/state p,c/state q),c/state r)))"},
        FormulaCase{"present (" P " => " Q " => " R ")",
                    "Present((ImpP(ImpP(c/state p,c/state q),c/state r)))"},
        FormulaCase{"present (" P " or " Q " => " R ")",
                    "Present((ImpP(OrP(c/state p,c/state q),c/state r)))"},
        FormulaCase{"present (not " P " or enter " Q ")",
                    "Present((OrP(!c/state p,enter<c/state q>)))"},
        FormulaCase{"live not " P, "Live(!c/state p)"},
        FormulaCase{"mortal (" P " or " Q ")", "Mortal((OrP(c/state p,c/state q)))"},
        FormulaCase{"infinitelyoften W " P, "InfOften(W<c/state p>)"}));

#undef P
#undef Q
#undef R
#undef S

// A Location is given as column, then line, both counted from zero. The odd line breaks and
// indentation in the source make the two numbers differ, so that a swapped pair or a position
// taken from the wrong token is noticed.
TEST(PropertyDeclTree, KeepsPositionsAndSourceOrder) {
  TreeRun run;
  ASSERT_TRUE(
      run.parse("property A is deadlockfree\n"
                "process X is states s\n"
                "  property\n"
                "B\n"
                "is a or b\n"))
      << run.errors();
  // Must stop the test on failure, because the indexes 0 to 2 are read below.
  ASSERT_EQ(run.decls.size(), 3u);
  const auto& a = run.decl<PropertyDecl>(0);
  EXPECT_EQ(a.position, (Location{0, 0}));
  EXPECT_EQ(a.name.name, "A");
  EXPECT_EQ(a.name.location, (Location{9, 0}));
  EXPECT_EQ(show(a.formula), "DF");
  // The result is not used; the call only asks for the middle declaration as a process, which
  // fixes its place between the two properties.
  run.decl<ProcessDecl>(1);
  const auto& b = run.decl<PropertyDecl>(2);
  EXPECT_EQ(b.position, (Location{2, 2}));  // the keyword, not the name
  EXPECT_EQ(b.name.location, (Location{0, 3}));
  EXPECT_EQ(show(b.formula), "Or(a,b)");
  // Each name of the formula keeps its own position.
  const auto& ref = std::get<PropertyRef>(std::get<OrProperty>(b.formula->node).right->node);
  // In the line "is a or b" the letter b is at column 8, and that line is the fifth one, so its
  // index is 4.
  EXPECT_EQ(ref.position, (Location{8, 4}));
}

// Parses one source twice, without and with the strip option, so the shorter list is known to come
// from the option and not from a source that failed to give those declarations in the first place.
TEST(PropertyDeclTree, StripDropsPropertiesAndAsserts) {
  const char* source =
      "property A is deadlockfree\n"
      "assert A\n"
      "process X is states s\n"
      "property B is ltl a\n"
      "assert B - true \"ok\"\n"
      "process Y is states t\n";
  TreeRun kept;
  ASSERT_TRUE(kept.parse(source)) << kept.errors();
  // Two properties, two asserts and two processes, with nothing dropped by default.
  EXPECT_EQ(kept.decls.size(), 6u);

  TreeRun stripped;
  // The option has to be set before parse() is called, since the declarations are collected during
  // that call.
  stripped.options.strip = 1;
  ASSERT_TRUE(stripped.parse(source)) << stripped.errors();
  // The processes close up to indexes 0 and 1 and keep their source order; no empty entries remain
  // where the others were.
  ASSERT_EQ(stripped.decls.size(), 2u);
  EXPECT_EQ(stripped.decl<ProcessDecl>(0).name.name, "X");
  EXPECT_EQ(stripped.decl<ProcessDecl>(1).name.name, "Y");

  TreeRun onlyProperties;
  onlyProperties.options.strip = 1;
  // When stripping removes the whole content, the parse must still succeed and leave an empty
  // list. The two declarations also stand on one line here, so the keyword alone has to end the
  // first one.
  ASSERT_TRUE(onlyProperties.parse("property A is deadlockfree property B is live c/state s"));
  EXPECT_TRUE(onlyProperties.decls.empty());
}

// Compares the stored doubles directly instead of through num(), so rounding in the rendering
// cannot hide a difference. 0.1 has no exact binary form and must become the same nearest double
// as the C++ literal; 2147483647 fits in the 53-bit mantissa and must be exact.
TEST(TimeBoundValues, DecimalsAndNaturalsKeepTheirExactValues) {
  TreeRun run;
  ASSERT_TRUE(run.parse("property P is present c/state p within [0.1, 2147483647]\n"))
      << run.errors();
  const auto& pat = std::get<PresentPattern>(run.decl<PropertyDecl>(0).formula->node);
  // The optional has to be checked first, because the lines after it read through it.
  ASSERT_TRUE(pat.interval);
  EXPECT_EQ(pat.interval->left, (TimeBound{Closed{0.1}}));
  EXPECT_EQ(pat.interval->right, (TimeBound{Closed{2147483647.0}}));
}

// ---- Deep formulas, built from hand-made actions so the test does not
// depend on how deep the parser can go. Forcing them must not use the call
// stack per level: a recursive forcer overflows the test thread here.

class Actions {
 public:
  RhsSymbol keyword() { return HandActions::keyword(); }
  RhsSymbol name(const std::string& text) { return pool_.ident(text); }
  RhsSymbol natural(std::int32_t n) { return HandActions::natural(n); }
  // Takes a pointer because rule() returns one, which lets the tests rebind a variable in a loop.
  // The pointer is dereferenced at once, so it must not be null.
  RhsSymbol sub(const DeferredAction* a) { return HandActions::sub(*a); }
  // The number says which grammar rule the action stands for, and rhs lists that rule's right-hand
  // side from left to right, keywords included. Forcing reads the symbols by that layout, so a
  // renumbered or reshaped grammar rule means changing the calls in this file.
  const DeferredAction* rule(std::int32_t r, std::vector<RhsSymbol> rhs) {
    return &pool_.rule(r, std::move(rhs));
  }

  // The probe atom c/state <s> (rule 111 over rule 119 and 268).
  const DeferredAction* probe(const std::string& s) {
    // Rule 120 is the empty list of instance numbers, so the path is the root alone and renders as
    // "c/".
    auto* numbers = rule(120, {});
    auto* path = rule(119, {name("c"), keyword(), sub(numbers)});
    auto* target = rule(268, {name(s)});
    return rule(111, {sub(path), name("state"), sub(target)});
  }
  // A property name at the level where it can be an operand of a connective: rule 290 makes the
  // reference and rule 293 lifts it. The lift adds no node, which is why the tests can read a
  // PropertyRef directly from an operand.
  const DeferredAction* atom(const std::string& n) {
    return rule(293, {sub(rule(290, {name(n)}))});
  }

 private:
  // Keeps the actions whose addresses rule() hands out. An Actions object must therefore stay
  // alive until the forcing is done; the tests declare it first for the whole test body.
  HandActions pool_;
};

// The number of levels each deep test builds. The tests compare against it exactly, so a level
// that is lost or added is found as well as a stack overflow.
constexpr int kDeep = 100000;

// Follows `next` from p while it gives a node; returns the chain length.
template <class Next>
int chain(const Property* p, Next next) {
  // Counts steps and not nodes: three negations around a name give 3, and a start node that does
  // not match gives 0. It is a loop because a recursive walk would itself run out of stack at
  // these depths.
  int n = 0;
  while (const Property* q = next(p)) {
    p = q;
    ++n;
  }
  return n;
}

// The name is the innermost action and each round wraps what was built before, so the last action
// made is the outermost negation. Rule 293 then lifts the result to a formula without a node, and
// the count is exactly kDeep.
TEST(DeepFormulas, NotChain) {
  Actions b;
  auto* atom = b.rule(290, {b.name("a")});
  for (int i = 0; i < kDeep; ++i) atom = b.rule(291, {b.keyword(), b.sub(atom)});
  TreeRun run;
  const Property* p = forceProperty(*b.rule(293, {b.sub(atom)}), run.ctx);
  EXPECT_EQ(chain(p,
                  [](const Property* x) -> const Property* {
                    auto* n = std::get_if<NotProperty>(&x->node);
                    return n ? n->operand : nullptr;
                  }),
            kDeep);
}

// Deep on the left side: each round makes the formula so far the left operand and a fresh name the
// right one. Two rounds would give Or(Or(a0,a1),a2). The numbered names make a swapped or
// reordered operand visible.
TEST(DeepFormulas, OrChainKeepsSourceOrder) {
  Actions b;
  auto* f = b.atom("a0");
  for (int i = 1; i <= kDeep; ++i)
    f = b.rule(295, {b.sub(f), b.keyword(), b.sub(b.atom("a" + std::to_string(i)))});
  TreeRun run;
  const Property* p = forceProperty(*f, run.ctx);
  // Walk the left spine back from the last operand to the first.
  int i = kDeep;
  // The outermost node holds the last name, so i counts down from kDeep while p moves to the left
  // operand.
  while (auto* o = std::get_if<OrProperty>(&p->node)) {
    // A fatal assertion, so that one wrong order ends the test and does not report up to 100000
    // failures.
    ASSERT_EQ(std::get<PropertyRef>(o->right->node).name, "a" + std::to_string(i));
    p = o->left;
    --i;
  }
  // Reaching zero shows that the spine had kDeep nodes; the name check alone would also pass for a
  // chain that ended early.
  EXPECT_EQ(i, 0);
  EXPECT_EQ(std::get<PropertyRef>(p->node).name, "a0");
}

// A round uses two rules: 292 adds the parentheses and 293 turns the result back into something
// that can stand between the next pair. Only the first makes a node, so the expected count is
// kDeep and not twice that.
TEST(DeepFormulas, NestedParentheses) {
  Actions b;
  auto* f = b.atom("a");
  for (int i = 0; i < kDeep; ++i)
    f = b.rule(293, {b.sub(b.rule(292, {b.keyword(), b.sub(f), b.keyword()}))});
  TreeRun run;
  const Property* p = forceProperty(*f, run.ctx);
  EXPECT_EQ(chain(p,
                  [](const Property* x) -> const Property* {
                    auto* n = std::get_if<ParenProperty>(&x->node);
                    return n ? n->inner : nullptr;
                  }),
            kDeep);
}

// The counterpart of the or chain, deep on the right side. It starts with the last operand and
// puts earlier ones in front, so two rounds would give Until(a0,Until(a1,a2)) and a walk to the
// right meets the names in rising order.
TEST(DeepFormulas, UntilChainNestsToTheRight) {
  Actions b;
  // Rule 276 makes the name an LTL atom and rule 284 lifts it to an operand of until, again
  // without a node of its own.
  auto ltlAtom = [&](const std::string& n) {
    return b.rule(284, {b.sub(b.rule(276, {b.name(n)}))});
  };
  auto* g = ltlAtom("a" + std::to_string(kDeep));
  for (int i = kDeep - 1; i >= 0; --i)
    g = b.rule(288, {b.sub(ltlAtom("a" + std::to_string(i))), b.keyword(), b.sub(g)});
  TreeRun run;
  // Rule 297 is the ltl keyword around the formula. It does make a node, so the LtlProperty is
  // opened before the walk starts.
  const Property* p = forceProperty(*b.rule(297, {b.keyword(), b.sub(g)}), run.ctx);
  p = std::get<LtlProperty>(p->node).formula;
  int i = 0;
  while (auto* u = std::get_if<UntilProperty>(&p->node)) {
    ASSERT_EQ(std::get<PropertyRef>(u->left->node).name, "a" + std::to_string(i));
    p = u->right;
    ++i;
  }
  EXPECT_EQ(i, kDeep);
}

// Cycles through the four prefix rules 277 to 280, for example i = 5 gives 277 + 1 = 278, so a
// forcer that handles only one of them by a loop is also caught. The action is forced as a bare
// atom, with no ltl keyword around it. The walk accepts any of the four node types at each step
// and so checks the depth, not their order.
TEST(DeepFormulas, LtlPrefixChain) {
  Actions b;
  auto* a = b.rule(276, {b.name("a")});
  for (int i = 0; i < kDeep; ++i) a = b.rule(277 + i % 4, {b.keyword(), b.sub(a)});
  TreeRun run;
  const Property* p = forceLtlAtom(*a, run.ctx);
  EXPECT_EQ(chain(p,
                  [](const Property* x) -> const Property* {
                    if (auto* n = std::get_if<NotProperty>(&x->node)) return n->operand;
                    if (auto* n = std::get_if<GloballyProperty>(&x->node)) return n->operand;
                    if (auto* n = std::get_if<EventuallyProperty>(&x->node)) return n->operand;
                    if (auto* n = std::get_if<NextProperty>(&x->node)) return n->operand;
                    return nullptr;
                  }),
            kDeep);
}

// Combines two kinds of depth in one tree: a long or chain at the core and many layers of not and
// parentheses around it. Forcing has to get through the wrappers and then down the left spine
// without using the stack for either.
TEST(DeepFormulas, ProbeNestingAndChains) {
  Actions b;
  // not not ... ( ... ( p0 or p1 or ... ) ... )
  auto* f = b.rule(115, {b.sub(b.probe("p0"))});
  // Rule 115 lifts a probe atom to an operand and rule 116 joins it to the chain on the left. The
  // right operands all have the same name because only the left spine is followed below.
  for (int i = 1; i <= kDeep; ++i)
    f = b.rule(116, {b.sub(f), b.keyword(), b.sub(b.rule(115, {b.sub(b.probe("p1"))}))});
  auto* atom = b.rule(114, {b.keyword(), b.sub(f), b.keyword()});
  // One round puts not before the atom and then parentheses around that. Rule 115 is needed in
  // between because the parentheses take a full probe, not an atom.
  for (int i = 0; i < kDeep; ++i) {
    atom = b.rule(113, {b.keyword(), b.sub(atom)});
    atom = b.rule(114, {b.keyword(), b.sub(b.rule(115, {b.sub(atom)})), b.keyword()});
  }
  TreeRun run;
  const Probe* p = forceProbeAtom(*atom, run.ctx);
  int wrappers = 0;
  // Takes off the wrappers in whatever order they occur and stops at the first node that is
  // neither, which is the topmost or.
  for (;;) {
    if (auto* n = std::get_if<NotProbe>(&p->node))
      p = n->operand;
    else if (auto* n = std::get_if<ParenProbe>(&p->node))
      p = n->inner;
    else
      break;
    ++wrappers;
  }
  // One pair of parentheses comes from before the loop and two wrappers from each round. With a
  // single round the tree is (not (p0 or p1)), which has 2 * 1 + 1 = 3.
  EXPECT_EQ(wrappers, 2 * kDeep + 1);
  int ors = 0;
  while (auto* o = std::get_if<OrProbe>(&p->node)) {
    p = o->left;
    ++ors;
  }
  EXPECT_EQ(ors, kDeep);
  // The walk has ended at the first operand, a single atom, so the recursive show() is harmless
  // here.
  EXPECT_EQ(show(p), "c/state p0");
}

// The number list is recursive on the right: rule 121 puts a number and its slash in front of the
// rest. Forcing must return the numbers from front to back, not in the order in which the actions
// were made.
TEST(AccessPaths, NumbersInSourceOrder) {
  Actions b;
  auto* numbers = b.rule(120, {});
  // Starting from the empty list, the rounds give 3/, then 1/3/, then 2/1/3/. The values are not
  // sorted in either direction, so a reversed result would be seen.
  for (int n : {3, 1, 2})  // built back to front: 2 / 1 / 3 /
    numbers = b.rule(121, {b.natural(n), b.keyword(), b.sub(numbers)});
  TreeRun run;
  AccessPath path =
      forceAccessPath(*b.rule(119, {b.name("root"), b.keyword(), b.sub(numbers)}), run.ctx);
  EXPECT_EQ(path.root, "root");
  EXPECT_EQ(path.instances, (std::vector<std::int32_t>{2, 1, 3}));
}

}  // namespace
}  // namespace velc
