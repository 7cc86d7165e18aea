/*
 * Replaces the timed patterns in a property formula by references to newly generated verdict
 * properties. makeObservers walks the connectives through one generator; a pattern it serves has
 * its bounds checked first, then takes the next number from the shared counter, and appendObserver
 * collects the declarations and returns the name to refer to. Timed forms that cannot be served
 * stop the run, and parts without a timed pattern come back as the same nodes. probeRoots stands
 * apart: it gathers the root names of a probe's access paths, latest first.
 */
#include "compile/properties/observers.h"

#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "base/internal_failure.h"
#include "compile/properties/observers_nodes.h"
#include "compile/properties/observers_templates.h"
#include "compile/properties/observers_time.h"

namespace velc {

namespace {

// Null unless the bound is closed; within and lasting refuse the pattern then.
const Closed* closed(const TimeBound& b) { return std::get_if<Closed>(&b.node); }

// Lives for one makeObservers call. The counter and the collector are held by reference, so
// numbering and declarations carry on over several formulas.
class ObserverGenerator {
 public:
  ObserverGenerator(DeclList& collector, const PhaseContext& phase, ObserverCounter& counter, bool obsDebug,
                    Arena& arena)
      : collector_(collector), phase_(phase), counter_(counter), obsDebug_(obsDebug), nodes_(arena), arena_(arena) {}

  // Recursion follows the nesting of the connectives only.
  Property* rewrite(Property* f) {
    return std::visit([&](auto& n) { return node(f, n); }, f->node);
  }

 private:
  template <class T>
  Property* make(T n) {
    return arena_.make<Property>(Property{std::move(n)});
  }
  // Returns f itself when the operand came back as the same pointer, so an untouched subtree costs
  // no new node; the input tree is not modified.
  template <class T>
  Property* unary(Property* f, const T& n) {
    Property* operand = rewrite(n.operand);
    return operand == n.operand ? f : make(T{operand});
  }
  template <class T>
  Property* binary(Property* f, const T& n) {
    // Two statements rather than two call arguments, whose evaluation order C++ leaves open: the
    // left side must take its numbers first. With the counter at 0, two served patterns joined by
    // "and" get 1 on the left and 2 on the right.
    Property* left = rewrite(n.left);
    Property* right = rewrite(n.right);
    return left == n.left && right == n.right ? f : make(T{left, right});
  }

  // The connectives. The checks keep the parentheses of the source, so a
  // pattern inside them is served too.
  Property* node(Property* f, const NotProperty& n) { return unary(f, n); }
  Property* node(Property* f, const AndProperty& n) { return binary(f, n); }
  Property* node(Property* f, const OrProperty& n) { return binary(f, n); }
  Property* node(Property* f, const ImpliesProperty& n) { return binary(f, n); }
  Property* node(Property* f, const ParenProperty& n) {
    Property* inner = rewrite(n.inner);
    return inner == n.inner ? f : make(ParenProperty{inner});
  }

  // The supported patterns.
  Property* node(Property* f, const PresentPattern& n) {
    // Without an interval the pattern is untimed and needs no observer, so it stays as it is.
    if (!n.interval) return f;
    return within(ObserverKind::PresentWithin, *n.interval, "present .. within ...", n.p);
  }
  Property* node(Property*, const PresentLastingPattern& n) {
    return lasting(ObserverKind::PresentLasting, n.duration, "present .. lasting ...", n.p, nullptr);
  }
  // The third probe slot takes r. The explicit null keeps the slot of q empty; r passed in its
  // place would be taken for q.
  Property* node(Property* f, const PresentAfterPattern& n) {
    if (!n.interval) return f;
    return within(ObserverKind::PresentAfter, *n.interval, "present .. after ... within ...", n.p, nullptr, n.r);
  }
  Property* node(Property* f, const PresentBeforePattern& n) {
    if (!n.interval) return f;
    return within(ObserverKind::PresentBefore, *n.interval, "present .. before ... within ...", n.p, nullptr, n.r);
  }
  Property* node(Property* f, const AbsentPattern& n) {
    if (!n.interval) return f;
    return within(ObserverKind::AbsentWithin, *n.interval, "absent .. within ...", n.p);
  }
  Property* node(Property* f, const AbsentAfterPattern& n) {
    if (!n.interval) return f;
    return within(ObserverKind::AbsentAfter, *n.interval, "absent .. after ... within ...", n.p, nullptr, n.r);
  }
  Property* node(Property* f, const AbsentBeforePattern& n) {
    // The bound is a duration here, not an interval, hence lasting; r takes the last slot.
    if (!n.duration) return f;
    return lasting(ObserverKind::AbsentBefore, *n.duration, "absent .. before ... for ...", n.p, n.r);
  }
  Property* node(Property* f, const LeadstoPattern& n) {
    if (!n.interval) return f;
    return within(ObserverKind::LeadstoWithin, *n.interval, "... leadsto ... within ...", n.p, n.q);
  }
  Property* node(Property* f, const LeadstoBeforePattern& n) {
    if (!n.interval) return f;
    return within(ObserverKind::LeadstoBefore, *n.interval, "... leadsto ... before ... within ...", n.p, n.q, n.r);
  }
  Property* node(Property* f, const LeadstoAfterPattern& n) {
    if (!n.interval) return f;
    return within(ObserverKind::LeadstoAfter, *n.interval, "... leadsto ... after ... within ...", n.p, n.q, n.r);
  }

  // The timed forms without a template; untimed they pass.
  Property* node(Property* f, const PresentBetweenPattern& n) {
    return n.interval ? refuse("present ... between ... within ...") : f;
  }
  Property* node(Property* f, const PresentUntilPattern& n) {
    return n.interval ? refuse("present ... until ... within ...") : f;
  }
  // No test for a bound, unlike its neighbours: this form is refused in every case.
  Property* node(Property*, const AbsentLastingPattern&) { return refuse("absent ... lasting ..."); }
  Property* node(Property* f, const AbsentBetweenPattern& n) {
    return n.interval ? refuse("absent ... between ... within ...") : f;
  }
  Property* node(Property* f, const AbsentUntilPattern& n) {
    return n.interval ? refuse("absent ... until ... within ...") : f;
  }
  Property* node(Property* f, const LeadstoBetweenPattern& n) {
    return n.interval ? refuse("... leadsto ... between ... within ...") : f;
  }
  Property* node(Property* f, const LeadstoUntilPattern& n) {
    return n.interval ? refuse("... leadsto ... until ... within ...") : f;
  }
  Property* node(Property* f, const AlwaysPattern& n) { return n.interval ? refuse("always ... within ...") : f; }
  Property* node(Property*, const AlwaysLastingPattern&) { return refuse("always ... lasting ..."); }
  Property* node(Property* f, const AlwaysAfterPattern& n) {
    return n.duration ? refuse("always ... after ... for ...") : f;
  }
  Property* node(Property* f, const AlwaysBeforePattern& n) {
    return n.duration ? refuse("always ... before ... for ...") : f;
  }
  Property* node(Property* f, const AlwaysBetweenPattern& n) {
    return n.interval ? refuse("always ... between ... within ...") : f;
  }
  Property* node(Property* f, const AlwaysUntilPattern& n) {
    return n.interval ? refuse("always ... until ... within ...") : f;
  }
  Property* node(Property* f, const PrecedesPattern& n) {
    return n.duration ? refuse("... precedes ... for ...") : f;
  }
  Property* node(Property* f, const PrecedesBeforePattern& n) {
    return n.duration ? refuse("... precedes ... before ... for ...") : f;
  }
  Property* node(Property* f, const PrecedesAfterPattern& n) {
    return n.duration ? refuse("... precedes ... after ... for ...") : f;
  }
  Property* node(Property* f, const PrecedesBetweenPattern& n) {
    return n.duration ? refuse("... precedes ... between ... for ...") : f;
  }
  Property* node(Property* f, const PrecedesUntilPattern& n) {
    return n.duration ? refuse("... precedes ... until ... for ...") : f;
  }

  // Names, "ltl" formulas and the general properties.
  template <class T>
  Property* node(Property* f, const T&) {
    // A non-template overload wins when both match equally, so only alternatives without their own
    // overload arrive here. A new timed pattern has to get one, or it would pass through without
    // an observer.
    return f;
  }

  [[noreturn]] void cannotCompile(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    phase_.err() << "cannot compile: " << a << b << c << "\n";
    phase_.stop();
  }
  // Does not return; the type Property* only lets the call stand beside f in a conditional
  // expression.
  [[noreturn]] Property* refuse(std::string_view form) {
    cannotCompile("unsupported timed pattern yet (", form, "), sorry");
  }
  void requireNoDebug() {
    if (obsDebug_) cannotCompile("option -obsD not implemented yet, sorry");
  }

  Property* within(ObserverKind kind, const TimeInterval& interval, std::string_view form, Probe* p,
                   Probe* q = nullptr, Probe* r = nullptr) {
    // Tested before the bounds, so with the option set its message comes first even for an
    // interval that would be refused too.
    requireNoDebug();
    const Closed* lo = closed(interval.left);
    const Closed* hi = closed(interval.right);
    if (!lo || !hi) cannotCompile("unsupported time interval in ", form, ", sorry");
    // The observer is given the lower end and this length, not the upper end. A missing length
    // counts as an internal failure, not as a user error.
    std::optional<double> length = roundedLength(lo->value, hi->value);
    if (!length) reportUnexpectedFailure("observers", phase_);
    return serve(kind, p, q, r, lo->value, *length);
  }

  Property* lasting(ObserverKind kind, const Duration& duration, std::string_view form, Probe* p, Probe* r) {
    requireNoDebug();
    const Closed* d = closed(duration);
    if (!d) cannotCompile("unsupported time bound in ", form, ", sorry");
    // A duration has no lower end, so the start is 0 and the duration itself becomes the length.
    return serve(kind, p, nullptr, r, 0, d->value);
  }

  Property* serve(ObserverKind kind, Probe* p, Probe* q, Probe* r, double start, double length) {
    // Tested before the increment, because going past the largest 32-bit value would be signed
    // overflow, which is undefined.
    if (counter_.value == std::numeric_limits<std::int32_t>::max()) reportUnexpectedFailure("observers", phase_);
    ++counter_.value;
    ObserverUse use{std::to_string(counter_.value), p, q, r, start, length};
    return nodes_.reference(appendObserver(kind, use, nodes_, collector_, phase_));
  }

  DeclList& collector_;
  const PhaseContext& phase_;
  ObserverCounter& counter_;
  bool obsDebug_;
  ObserverNodes nodes_;
  Arena& arena_;
};

// The root of each atom, left to right.
void collectRoots(const Probe* root, std::vector<const std::string*>& out, const PhaseContext& phase) {
  // An explicit stack, so deep nesting does not use up the call stack. root must not be null.
  std::vector<const Probe*> work{root};
  while (!work.empty()) {
    const Probe* p = work.back();
    work.pop_back();
    std::visit(
        [&](const auto& n) {
          using T = std::decay_t<decltype(n)>;
          // This form and the next must have been resolved by the checks before, so meeting one is
          // an internal failure.
          if constexpr (std::is_same_v<T, ThatProbe>) {
            reportUnexpectedFailure("unexpected ThatProbe in convProbe", phase);
          } else if constexpr (std::is_same_v<T, JuxtProbe>) {
            reportUnexpectedFailure("unexpected JuxtProbe in convProbe", phase);
          } else if constexpr (requires { n.path; }) {
            // Points into the probe, which must outlive the list.
            out.push_back(&n.path.root);
          } else if constexpr (requires { n.left; }) {
            // Right goes on first because the stack gives back the last one pushed, so left is
            // walked first.
            work.push_back(n.right);
            work.push_back(n.left);
          } else if constexpr (requires { n.operand; }) {
            work.push_back(n.operand);
          } else {
            // What remains must have a field inner; a new probe alternative that fits none of the
            // branches fails to compile here.
            work.push_back(n.inner);
          }
        },
        p->node);
  }
}

}  // namespace

// The result may be formula itself or share subtrees with it, so the nodes of the input must live
// as long as the result.
Property* makeObservers(Property* formula, DeclList& collector, const PhaseContext& phase,
                        ObserverCounter& counter, bool obsDebug, Arena& arena) {
  return ObserverGenerator(collector, phase, counter, obsDebug, arena).rewrite(formula);
}

std::vector<std::string> probeRoots(std::vector<std::string> names, const Probe* probe,
                                    const PhaseContext& phase) {
  std::vector<const std::string*> met;
  collectRoots(probe, met, phase);
  // Each root goes in front as it is met and only its first occurrence
  // stays: the latest met comes first, then the names given.
  std::vector<std::string> out;
  // Holds its own copies, so moving a name out of the argument below does not disturb it.
  std::unordered_set<std::string> seen;
  // With names a, b and the roots x, a, x, y met in that order, the backward walk gives y, x, a;
  // then only b is new, so the result is y, x, a, b.
  for (auto it = met.rbegin(); it != met.rend(); ++it)
    if (seen.insert(**it).second) out.push_back(**it);
  for (std::string& n : names)
    if (seen.insert(n).second) out.push_back(std::move(n));
  return out;
}

}  // namespace velc
