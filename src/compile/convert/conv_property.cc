#include "compile/convert/conv_property.h"

#include "base/internal_failure.h"
#include "compile/convert/conv_exp.h"

namespace velc {

namespace {

class PropertyConverter {
 public:
  explicit PropertyConverter(ConversionContext& cx) : cx_(cx) {}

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

  norm::OptInterval interval(const std::optional<TimeInterval>& i) {
    if (!i) return std::nullopt;
    return convTimeInterval(*i, cx_);
  }
  norm::OptDuration duration(const std::optional<Duration>& d) {
    if (!d) return std::nullopt;
    return convTimeBound(*d, cx_);
  }
  Duration duration(const Duration& d) { return convTimeBound(d, cx_); }

  AccessPath path(const AccessPath& p) {
    return AccessPath{p.instances, cx_.wrappers.rename(p.root)};
  }

  NormPropRef node(const PropertyRef& r) { return make(norm::PropRef{r.name}); }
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
    NormPropRef l = prop(s.left);
    return make(T{l, prop(s.right)});
  }

  // Observables first, in field order, then the time field.
  NormPropRef node(const PrecedesUntilPattern& n) {
    auto p = obs(n.p); auto q = obs(n.q); auto r = obs(n.r); auto s = obs(n.s);
    return make(norm::PrecedesAfterUntil{p, q, r, s, duration(n.duration)});
  }
  NormPropRef node(const PrecedesBetweenPattern& n) {
    auto p = obs(n.p); auto q = obs(n.q); auto r = obs(n.r); auto s = obs(n.s);
    return make(norm::PrecedesBetween{p, q, r, s, duration(n.duration)});
  }
  NormPropRef node(const PrecedesAfterPattern& n) {
    auto p = obs(n.p); auto q = obs(n.q); auto r = obs(n.r);
    return make(norm::PrecedesAfter{p, q, r, duration(n.duration)});
  }
  NormPropRef node(const PrecedesBeforePattern& n) {
    auto p = obs(n.p); auto q = obs(n.q); auto r = obs(n.r);
    return make(norm::PrecedesBefore{p, q, r, duration(n.duration)});
  }
  NormPropRef node(const PrecedesPattern& n) {
    auto p = obs(n.p); auto q = obs(n.q);
    return make(norm::PrecedesGlobal{p, q, duration(n.duration)});
  }
  NormPropRef node(const AlwaysUntilPattern& n) {
    auto p = obs(n.p); auto r = obs(n.r); auto s = obs(n.s);
    return make(norm::AlwaysAfterUntil{p, r, s, interval(n.interval)});
  }
  NormPropRef node(const AlwaysBetweenPattern& n) {
    auto p = obs(n.p); auto r = obs(n.r); auto s = obs(n.s);
    return make(norm::AlwaysBetween{p, r, s, interval(n.interval)});
  }
  NormPropRef node(const AlwaysBeforePattern& n) {
    auto p = obs(n.p); auto r = obs(n.r);
    return make(norm::AlwaysBefore{p, r, duration(n.duration)});
  }
  NormPropRef node(const AlwaysAfterPattern& n) {
    auto p = obs(n.p); auto r = obs(n.r);
    return make(norm::AlwaysAfter{p, r, duration(n.duration)});
  }
  NormPropRef node(const AlwaysLastingPattern& n) {
    auto p = obs(n.p);
    return make(norm::AlwaysLasting{p, duration(n.duration)});
  }
  NormPropRef node(const AlwaysPattern& n) {
    auto p = obs(n.p);
    return make(norm::AlwaysGlobal{p, interval(n.interval)});
  }
  NormPropRef node(const LeadstoUntilPattern& n) {
    auto p = obs(n.p); auto q = obs(n.q); auto r = obs(n.r); auto s = obs(n.s);
    return make(norm::LeadstoAfterUntil{p, q, r, s, interval(n.interval)});
  }
  NormPropRef node(const LeadstoBetweenPattern& n) {
    auto p = obs(n.p); auto q = obs(n.q); auto r = obs(n.r); auto s = obs(n.s);
    return make(norm::LeadstoBetween{p, q, r, s, interval(n.interval)});
  }
  NormPropRef node(const LeadstoAfterPattern& n) {
    auto p = obs(n.p); auto q = obs(n.q); auto r = obs(n.r);
    return make(norm::LeadstoAfter{p, q, r, interval(n.interval)});
  }
  NormPropRef node(const LeadstoBeforePattern& n) {
    auto p = obs(n.p); auto q = obs(n.q); auto r = obs(n.r);
    return make(norm::LeadstoBefore{p, q, r, interval(n.interval)});
  }
  NormPropRef node(const LeadstoPattern& n) {
    auto p = obs(n.p); auto q = obs(n.q);
    return make(norm::LeadstoGlobal{p, q, interval(n.interval)});
  }
  NormPropRef node(const AbsentUntilPattern& n) {
    auto p = obs(n.p); auto r = obs(n.r); auto s = obs(n.s);
    return make(norm::AbsentAfterUntil{p, r, s, interval(n.interval)});
  }
  NormPropRef node(const AbsentBetweenPattern& n) {
    auto p = obs(n.p); auto r = obs(n.r); auto s = obs(n.s);
    return make(norm::AbsentBetween{p, r, s, interval(n.interval)});
  }
  NormPropRef node(const AbsentBeforePattern& n) {
    auto p = obs(n.p); auto r = obs(n.r);
    return make(norm::AbsentBefore{p, r, duration(n.duration)});
  }
  NormPropRef node(const AbsentAfterPattern& n) {
    auto p = obs(n.p); auto r = obs(n.r);
    return make(norm::AbsentAfter{p, r, interval(n.interval)});
  }
  NormPropRef node(const AbsentLastingPattern& n) {
    auto p = obs(n.p);
    return make(norm::AbsentLasting{p, duration(n.duration)});
  }
  NormPropRef node(const AbsentPattern& n) {
    auto p = obs(n.p);
    return make(norm::AbsentGlobal{p, interval(n.interval)});
  }
  NormPropRef node(const PresentUntilPattern& n) {
    auto p = obs(n.p); auto r = obs(n.r); auto s = obs(n.s);
    return make(norm::PresentAfterUntil{p, r, s, interval(n.interval)});
  }
  NormPropRef node(const PresentBetweenPattern& n) {
    auto p = obs(n.p); auto r = obs(n.r); auto s = obs(n.s);
    return make(norm::PresentBetween{p, r, s, interval(n.interval)});
  }
  NormPropRef node(const PresentBeforePattern& n) {
    auto p = obs(n.p); auto r = obs(n.r);
    return make(norm::PresentBefore{p, r, interval(n.interval)});
  }
  NormPropRef node(const PresentAfterPattern& n) {
    auto p = obs(n.p); auto r = obs(n.r);
    return make(norm::PresentAfter{p, r, interval(n.interval)});
  }
  NormPropRef node(const PresentLastingPattern& n) {
    auto p = obs(n.p);
    return make(norm::PresentLasting{p, duration(n.duration)});
  }
  NormPropRef node(const PresentPattern& n) {
    auto p = obs(n.p);
    return make(norm::PresentGlobal{p, interval(n.interval)});
  }
  NormPropRef node(const LiveProperty& n) { return make(norm::Live{obs(n.probe)}); }
  NormPropRef node(const MortalProperty& n) { return make(norm::Mortal{obs(n.probe)}); }
  NormPropRef node(const InfinitelyOftenProperty& n) { return make(norm::InfinitelyOften{obs(n.probe)}); }
  NormPropRef node(const DeadlockFreeProperty&) { return make(norm::Deadlockfree{}); }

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
