/*
 * Checks temporal formulas by rebuilding them from the leaves upwards: a visitor picks an overload
 * for each node, checks its parts and makes a new node in the state's store. Observables go to
 * checkObservable, and chains of binary connectives to checkBinaryChain. A node whose own test
 * fails is returned unchanged after its error is reported, so the checker itself lets no
 * TypeAbandon out. The declaration check runs the formula first and binds the property's name
 * afterwards. The interval test also serves the wait statement.
 */
#include "check/check_property.h"

#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "check/binary_chain.h"
#include "check/check_probe.h"
#include "check/declaration_checks.h"

namespace velc {

namespace {

constexpr std::string_view kProperty = "property";

// A bound's value, or nothing for an infinite bound.
std::optional<double> finiteValue(const TimeBound& b) {
  // Whether the bound is open or closed is lost here, so a caller for whom it matters must look at
  // the node again.
  if (const auto* c = std::get_if<Closed>(&b.node)) return c->value;
  if (const auto* o = std::get_if<Open>(&b.node)) return o->value;
  return std::nullopt;
}

// One checker serves one formula and keeps the location at which its errors print. Each overload
// of checked receives both the node and the Property around it, so that it can give back the
// original pointer when nothing is rebuilt.
class PropertyChecker {
 public:
  PropertyChecker(CheckState& state, Location location) : s_(state), at_(location) {}

  Property* check(Property* f) {
    return std::visit([&](auto& node) { return checked(f, node); }, f->node);
  }

 private:
  template <class T>
  Property* make(T node) {
    return s_.store->make(Property{std::move(node)});
  }

  // checkObservable catches its own faults and gives the probe back as written, so callers need no
  // guard around this.
  Probe* observe(Probe* p) { return checkObservable(p, s_, at_); }

  void requireLogic(const char* op, const char* logic) {
    if (s_.options->logic != logic)
      reportError(s_, err::opNotInLogic(op, s_.options->logic), kProperty, at_);
  }

  Property* checked(Property* f, DeadlockFreeProperty&) { return f; }

  Property* checked(Property* f, PropertyRef& n) {
    // Only properties bound earlier are found: a formula that names its own property is reported
    // as unbound, since the name is entered after the formula has been checked.
    if (lookupEnv(s_.global, envKey(ns::property, n.name))) return f;
    // With the qev option this one name is accepted without a declaration.
    if (s_.options->qev && n.name == "timed_events") return f;
    try {
      reportError(s_, err::unbound("property", n.name), kProperty, n.position);
    } catch (const TypeAbandon&) {
    }
    return f;
  }

  Property* checked(Property*, ParenProperty& n) { return make(ParenProperty{check(n.inner)}); }
  Property* checked(Property*, NotProperty& n) { return make(NotProperty{check(n.operand)}); }
  Property* checked(Property*, NextProperty& n) { return make(NextProperty{check(n.operand)}); }
  Property* checked(Property*, EventuallyProperty& n) {
    return make(EventuallyProperty{check(n.operand)});
  }
  Property* checked(Property*, GloballyProperty& n) {
    return make(GloballyProperty{check(n.operand)});
  }

  template <class T>
  static constexpr bool kBinary = std::is_same_v<T, ReleaseProperty> ||
                                   std::is_same_v<T, UntilProperty> ||
                                   std::is_same_v<T, ImpliesProperty> ||
                                   std::is_same_v<T, OrProperty> ||
                                   std::is_same_v<T, AndProperty>;

  // The operands of a binary connective; nulls for any other form.
  static std::pair<Property*, Property*> operands(Property* f) {
    return std::visit(
        [](auto& n) -> std::pair<Property*, Property*> {
          if constexpr (kBinary<std::decay_t<decltype(n)>>) return {n.left, n.right};
          else return {nullptr, nullptr};
        },
        f->node);
  }

  // Keeps the connective and replaces its two operands, which relies on every type in kBinary
  // being built from left and right in that order.
  Property* rebuilt(Property* f, Property* left, Property* right) {
    return std::visit(
        [&](auto& n) -> Property* {
          using T = std::decay_t<decltype(n)>;
          if constexpr (kBinary<T>) return make(T{left, right});
          else return f;
        },
        f->node);
  }

  // The callbacks split a connective into its operands, check one formula, and put checked
  // operands back. The second one returns to this function if it is given another connective.
  Property* binaryChain(Property* f) {
    return checkBinaryChain(
        f, operands, [this](Property* n) { return check(n); },
        [this](Property* n, Property* l, Property* r) { return rebuilt(n, l, r); });
  }
  // These five overloads must exist: without them the connectives would fall to the pattern
  // template at the end, which needs a field p.
  Property* checked(Property* f, ReleaseProperty&) { return binaryChain(f); }
  Property* checked(Property* f, UntilProperty&) { return binaryChain(f); }
  Property* checked(Property* f, ImpliesProperty&) { return binaryChain(f); }
  Property* checked(Property* f, OrProperty&) { return binaryChain(f); }
  Property* checked(Property* f, AndProperty&) { return binaryChain(f); }

  // The logic is tested first: under the other logic the operand is not
  // looked at.
  Property* checked(Property* f, LtlProperty& n) {
    // Only the logic test is guarded, because check handles the faults of the operand itself.
    try {
      requireLogic("ltl", "krov");
    } catch (const TypeAbandon&) {
      return f;
    }
    return make(LtlProperty{check(n.formula)});
  }
  Property* checked(Property* f, LiveProperty& n) {
    try {
      requireLogic("live", "rovin");
    } catch (const TypeAbandon&) {
      return f;
    }
    return make(LiveProperty{observe(n.probe)});
  }
  Property* checked(Property* f, InfinitelyOftenProperty& n) {
    try {
      requireLogic("infinitelyoften", "krov");
    } catch (const TypeAbandon&) {
      return f;
    }
    return make(InfinitelyOftenProperty{observe(n.probe)});
  }

  Property* checked(Property*, ProbeProperty& n) { return make(ProbeProperty{observe(n.probe)}); }
  Property* checked(Property*, MortalProperty& n) { return make(MortalProperty{observe(n.probe)}); }

  // Every pattern: its observables in field order, then its timing; a bad
  // timing keeps the whole pattern as written.
  template <class T>
  Property* checked(Property* f, T& n) {
    // Works on a copy, so the node as written is intact if the timing turns out to be bad. The
    // requires tests let one body serve patterns with one to four observables, with or without an
    // interval or a duration.
    T out = n;
    out.p = observe(n.p);
    if constexpr (requires { out.q; }) out.q = observe(n.q);
    if constexpr (requires { out.r; }) out.r = observe(n.r);
    if constexpr (requires { out.s; }) out.s = observe(n.s);
    try {
      if constexpr (requires { out.interval; }) {
        if (out.interval && intervalIsEmpty(*out.interval))
          reportError(s_, err::badInterval(*out.interval), kProperty, at_);
      }
      if constexpr (requires { out.duration; }) {
        // Some patterns must have a duration and others may omit it. Dereferencing is sound for
        // the first kind, since checkDuration gives nothing only for an absent duration and throws
        // for a bad one.
        if constexpr (std::is_same_v<decltype(out.duration), Duration>)
          out.duration = *checkDuration(out.duration, at_, s_);
        else
          out.duration = checkDuration(out.duration, at_, s_);
      }
    } catch (const TypeAbandon&) {
      // The checked observables are dropped along with the copy, but their errors have already
      // been printed and counted.
      return f;
    }
    return make(std::move(out));
  }

  CheckState& s_;
  Location at_;
};

}  // namespace

bool intervalIsEmpty(const TimeInterval& interval) {
  std::optional<double> l = finiteValue(interval.left);
  std::optional<double> r = finiteValue(interval.right);
  if (!l || !r) return false;
  bool bothClosed = std::holds_alternative<Closed>(interval.left.node) &&
                    std::holds_alternative<Closed>(interval.right.node);
  // Equal bounds hold one instant only if both are closed: from 2 to 2 closed gives 2 < 2, not
  // empty, while one open end gives 2 <= 2, empty. From 3 to 2 is empty either way.
  return bothClosed ? *r < *l : *r <= *l;
}

Property* checkProperty(Property* formula, CheckState& state, Location location) {
  return PropertyChecker(state, location).check(formula);
}

std::optional<Duration> checkDuration(const std::optional<Duration>& duration,
                                      Location location, CheckState& state) {
  if (!duration) return std::nullopt;
  std::optional<double> v = finiteValue(*duration);
  // Written as a negated comparison so that a NaN is refused too; zero is accepted.
  if (!v || !(*v >= 0.0)) reportError(state, err::illegalDuration(), kProperty, location);
  return Duration{duration->node};
}

// A faulty formula is reported and the property is still bound, so that
// assertions and later formulas may name it.
PropertyDecl checkPropertyDecl(const PropertyDecl& decl, CheckState& state) {
  Property* formula = checkProperty(decl.formula, state, decl.position);
  std::string key = envKey(ns::property, decl.name.name);
  // On a repeated name the exception leaves here, so the earlier binding and the counter stay as
  // they were. Errors in the second formula have been reported by then.
  if (lookupEnv(state.global, key))
    reportError(state, err::declaredTwice("property", decl.name.name), "declaration",
                decl.position);
  insertEnv(state.global, std::move(key), PropertyBinding{});
  // Must rise with each property entered in the global table, because the probe checks need the
  // number of global bindings that are not properties.
  ++state.propertyBindings;
  return PropertyDecl{decl.position, decl.name, formula};
}

}  // namespace velc
