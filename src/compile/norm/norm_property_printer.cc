// Time intervals, observables and property formulas of the normalised form.
#include <variant>

#include "base/internal_failure.h"
#include "compile/norm/norm_print_util.h"
#include "compile/norm/time_scale.h"

namespace velc {

namespace normprint {

// Every finite bound printed in this file passes through here, so intervals and durations share
// the scale given by ctx.digits.
void printScaledValue(const NormPrintContext& ctx, double value) {
  *ctx.out << scaleBound(value, ctx.digits, ctx.phase);
}

// Any bound that is neither closed nor infinite prints as "?" and the run goes on, while
// printNormInterval reports a lower bound it cannot print.
void printNormDuration(const NormPrintContext& ctx, const Duration& duration) {
  if (const auto* c = std::get_if<Closed>(&duration.node))
    printScaledValue(ctx, c->value);
  else if (std::holds_alternative<Infinite>(duration.node))
    *ctx.out << "...";
  else
    *ctx.out << '?';
}

}  // namespace normprint

// The brackets follow the notation in which an excluded end has its bracket turned outwards: ]a,b]
// leaves out a and includes b, and [a,b[ does the reverse.
void printNormInterval(const NormPrintContext& ctx, const TimeInterval& interval) {
  std::ostream& os = *ctx.out;
  // An interval without lower bound is never built.
  if (const auto* c = std::get_if<Closed>(&interval.left.node)) {
    os << '[';
    normprint::printScaledValue(ctx, c->value);
  } else if (const auto* o = std::get_if<Open>(&interval.left.node)) {
    os << ']';
    normprint::printScaledValue(ctx, o->value);
  } else {
    reportUnexpectedFailure("printNormInterval", ctx.phase);
  }
  os << ',';
  // At the upper end the value comes before the bracket, the mirror image of the lower end.
  if (const auto* c = std::get_if<Closed>(&interval.right.node)) {
    normprint::printScaledValue(ctx, c->value);
    os << ']';
  } else if (const auto* o = std::get_if<Open>(&interval.right.node)) {
    normprint::printScaledValue(ctx, o->value);
    os << '[';
  } else {
    // Any other right bound means no upper limit. The end counts as open, so a closed lower bound
    // a gives [a,...[.
    os << "...[";
  }
}

namespace {

// Visitor for observables. Operands return through printNormFormula, and without a catch-all each
// alternative of NormObservable must have its overload here.
struct ObsWriter {
  const NormPrintContext& ctx;
  std::ostream& os;

  void sub(NormObsRef o) const { printNormFormula(ctx, *o); }
  // Brackets the operand whatever its kind, so the reach of the word is visible: not (tag a and
  // tag b).
  void wrapped(const char* word, NormObsRef o) const {
    os << word << " (";
    sub(o);
    os << ')';
  }
  // Adds no blanks of its own; the word passed in must bring them on both sides.
  void infix(NormObsRef left, const char* word, NormObsRef right) const {
    sub(left);
    os << word;
    sub(right);
  }

  void operator()(const norm::ObsNot& o) const { wrapped("not", o.operand); }
  void operator()(const norm::ObsEnter& o) const { wrapped("enter", o.operand); }
  void operator()(const norm::ObsLeave& o) const { wrapped("leave", o.operand); }
  void operator()(const norm::ObsImplies& o) const { infix(o.left, " => ", o.right); }
  void operator()(const norm::ObsOr& o) const { infix(o.left, " or ", o.right); }
  void operator()(const norm::ObsAnd& o) const { infix(o.left, " and ", o.right); }
  // The atoms' instance paths are left out.
  void operator()(const norm::ObsTag& o) const { os << "tag " << o.tag; }
  void operator()(const norm::ObsEvent& o) const { os << "event " << o.port; }
  void operator()(const norm::ObsState& o) const { os << "state " << o.state; }
  // The one atom that goes on to the expression printer, and so the one whose text changes with
  // the detail switch. The condition must not be null.
  void operator()(const norm::ObsValue& o) const {
    os << "value ";
    printNormExp(ctx, *o.condition);
  }
};

// Builds each formula from small clause helpers, in the order observed part, scope, time. The
// scope and time helpers write their own leading blank, so a clause left out leaves no stray blank
// behind.
struct PropWriter {
  const NormPrintContext& ctx;
  std::ostream& os;

  // Stays in the property layer, while obs below crosses to the observables. The differing pointer
  // types keep the two from being mixed up.
  void sub(NormPropRef p) const { printNormProperty(ctx, *p); }
  void obs(NormObsRef o) const { printNormFormula(ctx, *o); }
  void infix(NormPropRef left, const char* word, NormPropRef right) const {
    sub(left);
    os << word;
    sub(right);
  }
  void prefix(const char* word, NormPropRef operand) const {
    os << word;
    sub(operand);
  }
  // An empty optional means the source pattern has no time limit, and nothing at all is written
  // for it.
  void within(const norm::OptInterval& interval) const {
    if (!interval) return;
    os << " within ";
    printNormInterval(ctx, *interval);
  }
  // Counterpart of within for the patterns that carry a duration; an empty one writes nothing here
  // too.
  void forClause(const norm::OptDuration& duration) const {
    if (!duration) return;
    os << " for ";
    normprint::printNormDuration(ctx, *duration);
  }
  // Takes a plain Duration, so the clause is always written, with "..." for an infinite length.
  void lasting(const Duration& duration) const {
    os << " lasting ";
    normprint::printNormDuration(ctx, duration);
  }
  // The observed P (and Q of leadsto and precedes), then the scope.
  void head(const char* word, NormObsRef p) const {
    os << word;
    obs(p);
  }
  // Shared by leadsto and precedes, which differ only in the word between the two observables.
  void pair(NormObsRef p, const char* word, NormObsRef q) const {
    obs(p);
    os << word;
    obs(q);
  }
  void scope(const char* word, NormObsRef r) const {
    os << word;
    obs(r);
  }
  // The " and " here separates the two ends of the scope and is not the conjunction of ObsAnd or
  // PropAnd.
  void between(NormObsRef r, NormObsRef s) const {
    scope(" between ", r);
    scope(" and ", s);
  }
  void afterUntil(NormObsRef r, NormObsRef s) const {
    scope(" after ", r);
    scope(" until ", s);
  }

  void operator()(const norm::Deadlockfree&) const { os << "deadlockfree"; }
  void operator()(const norm::PropRef& p) const { os << p.name; }
  // The square brackets show where the observable layer begins, as both layers use the same words.
  // An implication between two atoms prints as [tag a] => [tag b], an atom holding an implication
  // as [tag a => tag b].
  void operator()(const norm::PropAtom& p) const {
    os << '[';
    obs(p.observable);
    os << ']';
  }
  void operator()(const norm::PropRelease& p) const { infix(p.left, " release ", p.right); }
  void operator()(const norm::PropUntil& p) const { infix(p.left, " until ", p.right); }
  void operator()(const norm::PropImplies& p) const { infix(p.left, " => ", p.right); }
  void operator()(const norm::PropOr& p) const { infix(p.left, " or ", p.right); }
  void operator()(const norm::PropAnd& p) const { infix(p.left, " and ", p.right); }
  void operator()(const norm::PropNext& p) const { prefix("() ", p.operand); }
  void operator()(const norm::PropEventually& p) const { prefix("<> ", p.operand); }
  // The empty brackets are the operator and those of an atom enclose an observable, so a globally
  // over an atom reads [] [event a].
  void operator()(const norm::PropGlobally& p) const { prefix("[] ", p.operand); }
  void operator()(const norm::PropNot& p) const { prefix("not ", p.operand); }
  // Live, Mortal and InfinitelyOften have neither scope nor time field, so the head is the whole
  // text.
  void operator()(const norm::Live& p) const { head("live ", p.p); }
  void operator()(const norm::Mortal& p) const { head("mortal ", p.p); }
  void operator()(const norm::InfinitelyOften& p) const { head("infinitelyoften ", p.p); }

  void operator()(const norm::PresentGlobal& p) const {
    head("present ", p.p);
    within(p.interval);
  }
  void operator()(const norm::PresentLasting& p) const {
    head("present ", p.p);
    lasting(p.duration);
  }
  void operator()(const norm::PresentAfter& p) const {
    head("present ", p.p);
    scope(" after ", p.r);
    within(p.interval);
  }
  // The present patterns use "within" in all scopes, before included; compare AbsentBefore, which
  // uses "for".
  void operator()(const norm::PresentBefore& p) const {
    head("present ", p.p);
    scope(" before ", p.r);
    within(p.interval);
  }
  void operator()(const norm::PresentBetween& p) const {
    head("present ", p.p);
    between(p.r, p.s);
    within(p.interval);
  }
  void operator()(const norm::PresentAfterUntil& p) const {
    head("present ", p.p);
    afterUntil(p.r, p.s);
    within(p.interval);
  }

  void operator()(const norm::AbsentGlobal& p) const {
    head("absent ", p.p);
    within(p.interval);
  }
  void operator()(const norm::AbsentLasting& p) const {
    head("absent ", p.p);
    lasting(p.duration);
  }
  void operator()(const norm::AbsentAfter& p) const {
    head("absent ", p.p);
    scope(" after ", p.r);
    within(p.interval);
  }
  // The only absent pattern with a "for" clause, because its time field is an optional duration
  // and not an interval.
  void operator()(const norm::AbsentBefore& p) const {
    head("absent ", p.p);
    scope(" before ", p.r);
    forClause(p.duration);
  }
  void operator()(const norm::AbsentBetween& p) const {
    head("absent ", p.p);
    between(p.r, p.s);
    within(p.interval);
  }
  void operator()(const norm::AbsentAfterUntil& p) const {
    head("absent ", p.p);
    afterUntil(p.r, p.s);
    within(p.interval);
  }

  void operator()(const norm::AlwaysGlobal& p) const {
    head("always ", p.p);
    within(p.interval);
  }
  void operator()(const norm::AlwaysLasting& p) const {
    head("always ", p.p);
    lasting(p.duration);
  }
  // After and before take "for" in the always patterns; the global, between and after-until forms
  // take "within".
  void operator()(const norm::AlwaysAfter& p) const {
    head("always ", p.p);
    scope(" after ", p.r);
    forClause(p.duration);
  }
  void operator()(const norm::AlwaysBefore& p) const {
    head("always ", p.p);
    scope(" before ", p.r);
    forClause(p.duration);
  }
  // With the interval set, the full text is always p between r and s within [a,b].
  void operator()(const norm::AlwaysBetween& p) const {
    head("always ", p.p);
    between(p.r, p.s);
    within(p.interval);
  }
  void operator()(const norm::AlwaysAfterUntil& p) const {
    head("always ", p.p);
    afterUntil(p.r, p.s);
    within(p.interval);
  }

  // All five leadsto forms carry an optional interval and so end in within; they differ only in
  // the scope.
  void operator()(const norm::LeadstoGlobal& p) const {
    pair(p.p, " leadsto ", p.q);
    within(p.interval);
  }
  void operator()(const norm::LeadstoAfter& p) const {
    pair(p.p, " leadsto ", p.q);
    scope(" after ", p.r);
    within(p.interval);
  }
  void operator()(const norm::LeadstoBefore& p) const {
    pair(p.p, " leadsto ", p.q);
    scope(" before ", p.r);
    within(p.interval);
  }
  void operator()(const norm::LeadstoBetween& p) const {
    pair(p.p, " leadsto ", p.q);
    between(p.r, p.s);
    within(p.interval);
  }
  void operator()(const norm::LeadstoAfterUntil& p) const {
    pair(p.p, " leadsto ", p.q);
    afterUntil(p.r, p.s);
    within(p.interval);
  }

  // All five precedes forms carry an optional duration and so end in forClause, where leadsto has
  // an interval.
  void operator()(const norm::PrecedesGlobal& p) const {
    pair(p.p, " precedes ", p.q);
    forClause(p.duration);
  }
  void operator()(const norm::PrecedesAfter& p) const {
    pair(p.p, " precedes ", p.q);
    scope(" after ", p.r);
    forClause(p.duration);
  }
  void operator()(const norm::PrecedesBefore& p) const {
    pair(p.p, " precedes ", p.q);
    scope(" before ", p.r);
    forClause(p.duration);
  }
  void operator()(const norm::PrecedesBetween& p) const {
    pair(p.p, " precedes ", p.q);
    between(p.r, p.s);
    forClause(p.duration);
  }
  // The longest form, with every clause present: p precedes q after r until s for d.
  void operator()(const norm::PrecedesAfterUntil& p) const {
    pair(p.p, " precedes ", p.q);
    afterUntil(p.r, p.s);
    forClause(p.duration);
  }
};

}  // namespace

// Both the entry for callers and the step of the recursion: ObsWriter::sub comes back here for
// each operand, so the call depth follows the nesting of the formula.
void printNormFormula(const NormPrintContext& ctx, const NormObservable& observable) {
  std::visit(ObsWriter{ctx, *ctx.out}, observable.node);
}

// PropWriter::sub returns here for nested properties, while observables leave for
// printNormFormula. ctx.out must be set.
void printNormProperty(const NormPrintContext& ctx, const NormProperty& property) {
  std::visit(PropWriter{ctx, *ctx.out}, property.node);
}

}  // namespace velc
