/*
 * Turns a checked property or probe tree into its normalised counterpart, made in the context's
 * arena. The two entry points at the end build a short-lived converter; its prop and obs peel off
 * wrappers, then dispatch on the node's variant to an overload that converts the children and puts
 * them in the matching norm node. Properties reach probes through atoms and patterns, and a value
 * probe hands its condition to the expression converter. The converter holds nothing but the
 * context, so renaming, time digits and allocation are shared through it.
 */
#include "compile/convert/conv_property.h"

#include "base/internal_failure.h"
#include "compile/convert/conv_exp.h"

namespace velc {

namespace {

// The overloads of node and probe must together cover the alternatives of the two variants, since
// std::visit needs a call that compiles for each of them. A new kind of property or probe
// therefore needs an overload here before the code builds.
class PropertyConverter {
 public:
  explicit PropertyConverter(ConversionContext& cx) : cx_(cx) {}

  // Parentheses and the ltl wrapper leave no trace in the normalised form. A loop removes them in
  // whatever mixture they come, so a deep stack needs no recursion: an ltl around two pairs of
  // parentheses takes three turns, then one dispatch on the formula inside.
  NormPropRef prop(const Property* p) {
    for (;;) {
      if (const auto* q = std::get_if<ParenProperty>(&p->node)) p = q->inner;
      else if (const auto* l = std::get_if<LtlProperty>(&p->node)) p = l->formula;
      else break;
    }
    return std::visit([&](const auto& n) { return node(n); }, p->node);
  }

  NormObsRef obs(const Probe* p) {
    while (const auto* q = std::get_if<ParenProbe>(&p->node)) p = q->inner;
    return std::visit([&](const auto& n) { return probe(n); }, p->node);
  }

 private:
  template <class T>
  NormPropRef make(T node) {
    return cx_.arena->make<NormProperty>(NormProperty{std::move(node)});
  }
  template <class T>
  NormObsRef makeObs(T node) {
    return cx_.arena->make<NormObservable>(NormObservable{std::move(node)});
  }

  // An absent interval stays absent, so the norm node can still tell it from a written one.
  norm::OptInterval interval(const std::optional<TimeInterval>& i) {
    if (!i) return std::nullopt;
    return convTimeInterval(*i, cx_);
  }
  // A present duration goes through convTimeBound although the bound comes back unchanged: the
  // call also raises the run's time digits, and a bound copied directly would leave them too low
  // for its decimals.
  norm::OptDuration duration(const std::optional<Duration>& d) {
    if (!d) return std::nullopt;
    return convTimeBound(*d, cx_);
  }
  // Takes a duration that is not optional. The pattern template uses one name for both forms and
  // lets the field's type pick the overload.
  Duration duration(const Duration& d) { return convTimeBound(d, cx_); }

  // Only the root is renamed; the instances are carried over as written. Tag, event, value and
  // state probes all build their path here, so they agree on the new root.
  AccessPath path(const AccessPath& p) {
    return AccessPath{p.instances, cx_.wrappers.rename(p.root)};
  }

  NormPropRef node(const PropertyRef& r) { return make(norm::PropRef{r.name}); }
  // The loop in prop has already removed this wrapper and the next, so these two overloads are
  // there because std::visit must be able to call them.
  NormPropRef node(const ParenProperty& p) { return prop(p.inner); }
  NormPropRef node(const LtlProperty& p) { return prop(p.formula); }
  NormPropRef node(const ReleaseProperty& p) { return two<norm::PropRelease>(p); }
  NormPropRef node(const UntilProperty& p) { return two<norm::PropUntil>(p); }
  NormPropRef node(const ProbeProperty& p) { return make(norm::PropAtom{obs(p.probe)}); }
  NormPropRef node(const NextProperty& p) { return make(norm::PropNext{prop(p.operand)}); }
  NormPropRef node(const EventuallyProperty& p) { return make(norm::PropEventually{prop(p.operand)}); }
  NormPropRef node(const GloballyProperty& p) { return make(norm::PropGlobally{prop(p.operand)}); }
  NormPropRef node(const NotProperty& p) { return make(norm::PropNot{prop(p.operand)}); }
  NormPropRef node(const ImpliesProperty& p) { return two<norm::PropImplies>(p); }
  NormPropRef node(const OrProperty& p) { return two<norm::PropOr>(p); }
  NormPropRef node(const AndProperty& p) { return two<norm::PropAnd>(p); }

  template <class T, class S>
  NormPropRef two(const S& s) {
    // The left operand is converted in a statement of its own, before the right one, and T must
    // list its operands in that order: swapping them would change the meaning of until or implies.
    NormPropRef l = prop(s.left);
    return make(T{l, prop(s.right)});
  }

  // A pattern's observables in field order (p, q, r, s, those it has), then
  // its time field.
  template <class T, class S>
  NormPropRef pattern(const S& n) {
    // The requires tests ask at compile time which fields the source pattern has, so one body
    // serves all the patterns. A field found there must exist under the same name in T or the
    // instantiation does not build; a field that only T had would silently keep its initial value.
    T t{};
    t.p = obs(n.p);
    if constexpr (requires { n.q; }) t.q = obs(n.q);
    if constexpr (requires { n.r; }) t.r = obs(n.r);
    if constexpr (requires { n.s; }) t.s = obs(n.s);
    // A pattern without an interval member is taken to have a duration; one with neither does not
    // compile.
    if constexpr (requires { n.interval; })
      t.interval = interval(n.interval);
    else
      t.duration = duration(n.duration);
    return make(std::move(t));
  }

  // These overloads only pair a source pattern with its norm type, and the names differ: Until
  // forms map to AfterUntil and plain forms to Global. A wrong pairing between types with the same
  // fields would still build, so check the scope too when adding one.
  NormPropRef node(const PrecedesUntilPattern& n) { return pattern<norm::PrecedesAfterUntil>(n); }
  NormPropRef node(const PrecedesBetweenPattern& n) { return pattern<norm::PrecedesBetween>(n); }
  NormPropRef node(const PrecedesAfterPattern& n) { return pattern<norm::PrecedesAfter>(n); }
  NormPropRef node(const PrecedesBeforePattern& n) { return pattern<norm::PrecedesBefore>(n); }
  NormPropRef node(const PrecedesPattern& n) { return pattern<norm::PrecedesGlobal>(n); }
  NormPropRef node(const AlwaysUntilPattern& n) { return pattern<norm::AlwaysAfterUntil>(n); }
  NormPropRef node(const AlwaysBetweenPattern& n) { return pattern<norm::AlwaysBetween>(n); }
  NormPropRef node(const AlwaysBeforePattern& n) { return pattern<norm::AlwaysBefore>(n); }
  NormPropRef node(const AlwaysAfterPattern& n) { return pattern<norm::AlwaysAfter>(n); }
  NormPropRef node(const AlwaysLastingPattern& n) { return pattern<norm::AlwaysLasting>(n); }
  NormPropRef node(const AlwaysPattern& n) { return pattern<norm::AlwaysGlobal>(n); }
  NormPropRef node(const LeadstoUntilPattern& n) { return pattern<norm::LeadstoAfterUntil>(n); }
  NormPropRef node(const LeadstoBetweenPattern& n) { return pattern<norm::LeadstoBetween>(n); }
  NormPropRef node(const LeadstoAfterPattern& n) { return pattern<norm::LeadstoAfter>(n); }
  NormPropRef node(const LeadstoBeforePattern& n) { return pattern<norm::LeadstoBefore>(n); }
  NormPropRef node(const LeadstoPattern& n) { return pattern<norm::LeadstoGlobal>(n); }
  NormPropRef node(const AbsentUntilPattern& n) { return pattern<norm::AbsentAfterUntil>(n); }
  NormPropRef node(const AbsentBetweenPattern& n) { return pattern<norm::AbsentBetween>(n); }
  NormPropRef node(const AbsentBeforePattern& n) { return pattern<norm::AbsentBefore>(n); }
  NormPropRef node(const AbsentAfterPattern& n) { return pattern<norm::AbsentAfter>(n); }
  NormPropRef node(const AbsentLastingPattern& n) { return pattern<norm::AbsentLasting>(n); }
  NormPropRef node(const AbsentPattern& n) { return pattern<norm::AbsentGlobal>(n); }
  NormPropRef node(const PresentUntilPattern& n) { return pattern<norm::PresentAfterUntil>(n); }
  NormPropRef node(const PresentBetweenPattern& n) { return pattern<norm::PresentBetween>(n); }
  NormPropRef node(const PresentBeforePattern& n) { return pattern<norm::PresentBefore>(n); }
  NormPropRef node(const PresentAfterPattern& n) { return pattern<norm::PresentAfter>(n); }
  NormPropRef node(const PresentLastingPattern& n) { return pattern<norm::PresentLasting>(n); }
  NormPropRef node(const PresentPattern& n) { return pattern<norm::PresentGlobal>(n); }
  NormPropRef node(const LiveProperty& n) { return make(norm::Live{obs(n.probe)}); }
  NormPropRef node(const MortalProperty& n) { return make(norm::Mortal{obs(n.probe)}); }
  NormPropRef node(const InfinitelyOftenProperty& n) { return make(norm::InfinitelyOften{obs(n.probe)}); }
  NormPropRef node(const DeadlockFreeProperty&) { return make(norm::Deadlockfree{}); }

  // Meeting this probe or the next at this stage is an internal failure, not a user error. No
  // value is returned after the report, so that call must not come back.
  NormObsRef probe(const ThatProbe&) {
    reportUnexpectedFailure("unexpected ThatProbe in convProbe", cx_.phase);
  }
  NormObsRef probe(const JuxtProbe&) {
    reportUnexpectedFailure("unexpected JuxtProbe in convProbe", cx_.phase);
  }
  NormObsRef probe(const ParenProbe& p) { return obs(p.inner); }
  NormObsRef probe(const NotProbe& p) { return makeObs(norm::ObsNot{obs(p.operand)}); }
  NormObsRef probe(const ImpliesProbe& p) { return twoObs<norm::ObsImplies>(p); }
  NormObsRef probe(const OrProbe& p) { return twoObs<norm::ObsOr>(p); }
  NormObsRef probe(const AndProbe& p) { return twoObs<norm::ObsAnd>(p); }
  NormObsRef probe(const LeaveProbe& p) { return makeObs(norm::ObsLeave{obs(p.operand)}); }
  NormObsRef probe(const EnterProbe& p) { return makeObs(norm::ObsEnter{obs(p.operand)}); }
  NormObsRef probe(const TagProbe& p) { return makeObs(norm::ObsTag{path(p.path), p.tag}); }
  NormObsRef probe(const EventProbe& p) { return makeObs(norm::ObsEvent{path(p.path), p.port}); }
  NormObsRef probe(const ValueProbe& p) {
    AccessPath where = path(p.path);
    return makeObs(norm::ObsValue{std::move(where), convExp(p.condition, cx_)});
  }
  NormObsRef probe(const StateProbe& p) { return makeObs(norm::ObsState{path(p.path), p.state}); }

  template <class T, class S>
  NormObsRef twoObs(const S& s) {
    NormObsRef l = obs(s.left);
    return makeObs(T{l, obs(s.right)});
  }

  ConversionContext& cx_;
};

}  // namespace

NormPropRef convProperty(const Property* property, ConversionContext& cx) {
  return PropertyConverter(cx).prop(property);
}

NormObsRef convProbe(const Probe* probe, ConversionContext& cx) { return PropertyConverter(cx).obs(probe); }

}  // namespace velc
