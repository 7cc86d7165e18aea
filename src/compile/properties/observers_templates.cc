/*
 * Builds the observer that stands for one timed pattern: processes that watch probes of the model,
 * a component that wires them, and a formula over the observer's own states and flags that carries
 * no time bound. appendObserver makes a builder for one use, build picks the template, and the
 * template appends to the caller's list and returns the name of the verdict property. Templates
 * with one process go through single; the three with two processes sharing boolean flags append
 * their own parts. Both routes end in finish. The parts refer to each other by name, so the names
 * within one use must agree.
 */
#include "compile/properties/observers_templates.h"

#include <utility>
#include <vector>

#include "compile/properties/observers.h"

namespace velc {

namespace {

// The names of one use: "_" stem "_" N for every declaration.
std::string named(const char* stem, const std::string& number) {
  // The stem "present_within" with number "3" gives "_present_within_3".
  std::string out = "_";
  out.append(stem).append("_").append(number);
  return out;
}

// Holds the inputs of one use by reference, so they must outlive it; appendObserver keeps it as a
// temporary for one call. A template reads only the probes its pattern has: q in the leadsto ones,
// r in the before and after ones. The kind and the use must therefore agree, or a null probe is
// passed on to the nodes.
class TemplateBuilder {
 public:
  TemplateBuilder(const ObserverUse& use, ObserverNodes& nodes, DeclList& out, const PhaseContext& phase)
      : u_(use), n_(nodes), out_(out), phase_(phase) {}

  std::string build(ObserverKind kind) {
    switch (kind) {
      case ObserverKind::PresentWithin: return presentWithin();
      case ObserverKind::PresentLasting: return presentLasting();
      case ObserverKind::PresentAfter: return presentAfter();
      case ObserverKind::PresentBefore: return presentBefore();
      case ObserverKind::AbsentWithin: return absentWithin();
      case ObserverKind::AbsentAfter: return absentAfter();
      case ObserverKind::AbsentBefore: return absentBefore();
      case ObserverKind::LeadstoWithin: return leadstoWithin();
      case ObserverKind::LeadstoBefore: return leadstoBefore();
      case ObserverKind::LeadstoAfter: return leadstoAfter();
    }
    // Reached only with a value outside the enumerators; then nothing is appended and the name is
    // empty.
    return {};
  }

 private:
  std::string name(const char* stem) const { return named(stem, u_.number); }

  // "select E; to done unless wait ]D, ...[; to late end": the timeout
  // comes after "unless", so it wins over an event that comes too late.
  Stm* watch(const char* port, const char* done, const char* late) {
    // For "within" [2, 5], start is 2 and length is 3. startWatch uses up the first 2 units and
    // this choice counts from there: an event 3 units later still goes to done, because waitBeyond
    // opens only after 3, and a later one loses to the timeout. The present and leadsto templates
    // pass "error" as late, the absent ones pass it as done.
    return n_.select({{n_.seq({n_.sync(port), n_.to(done)})},
                      {n_.seq({n_.waitBeyond(u_.length), n_.to(late)})}});
  }
  Transition* startWatch(const char* from, const char* to) {
    // Skips the left bound of the interval. In these templates the source state has no transition
    // on a port, so an event that comes before the bound is not counted.
    return n_.from(from, n_.seq({n_.waitExactly(u_.start), n_.to(to)}));
  }
  Transition* onEvent(const char* from, const char* port, const char* to) {
    return n_.from(from, n_.seq({n_.sync(port), n_.to(to)}));
  }

  // The main naming the component, then the roots of the probe.
  void finish(const std::string& component, Probe* observed, const std::string& verdict, Property* formula) {
    out_.push_back(n_.main(component, probeRoots({}, observed, phase_)));
    out_.push_back(n_.property(verdict, formula));
  }
  // [] not C/1/state error
  Property* neverError(const std::string& component) {
    // One visit to "error" at any time is enough to fail the verdict.
    return n_.ltl(n_.globally(n_.negation(n_.atom(n_.stateProbe(component, "error")))));
  }
  // <> A => [] not C/1/state error
  Property* errorOnlyAfter(Probe* trigger, const std::string& component) {
    // Errors count only on runs where the trigger happens at some time, before or after the error.
    // On a run without it the implication holds whatever the observer did.
    return n_.ltl(n_.implies(n_.eventually(n_.atom(trigger)),
                             n_.globally(n_.negation(n_.atom(n_.stateProbe(component, "error"))))));
  }

  // One observer process watching the ports, in a component that binds
  // them to `probes` (port name, probe) in order.
  std::string single(const char* processStem, const char* componentStem, const char* propertyStem,
                     std::vector<PortDecl> ports, std::vector<Ident> states, std::vector<Transition*> transitions,
                     std::vector<LocalPortDecl> locals, std::initializer_list<const char*> args, Probe* observed,
                     bool afterTrigger) {
    // All three names are fixed first, because the component refers to the process, and the probes
    // in the formula refer to the component.
    std::string process = name(processStem), component = name(componentStem), verdict = name(propertyStem);
    out_.push_back(n_.process(process, std::move(ports), {}, std::move(states), std::move(transitions)));
    out_.push_back(n_.component(component, {}, std::move(locals), {}, n_.par({n_.instance(process, args)})));
    // With afterTrigger the component must have a local port E3, since the trigger is the event on
    // that port. leadstoAfter is the one template that asks for it.
    Property* formula = afterTrigger ? errorOnlyAfter(n_.eventProbe(component, "E3"), component)
                                     : neverError(component);
    finish(component, observed, verdict, formula);
    return verdict;
  }

  std::string presentWithin() {
    // Time runs from the start of the observer, as "idle" waits for no event. The first E1 in the
    // window settles the matter, since "stop" has no way out.
    return single("presentWithin", "PresentWithin", "present_within", {ObserverNodes::syncPorts({"E1"})},
                  ObserverNodes::idents({"idle", "watch", "error", "stop"}),
                  {startWatch("idle", "watch"), n_.from("watch", watch("E1", "stop", "error"))},
                  {ObserverNodes::probePort("E1", u_.p)}, {"E1"}, u_.p, false);
  }

  std::string presentLasting() {
    // Both alternatives are timed from the entry into "firstE1". With length 4, a notE1 after 3
    // leads to "error"; at exactly 4 the timeout stands in the part after "unless", so it wins and
    // leads to "stop".
    Stm* hold = n_.select({{n_.seq({n_.sync("notE1"), n_.to("error")})},
                           {n_.seq({n_.waitExactly(u_.length), n_.to("stop")})}});
    // Neither "stop" nor "error" has a way out, so the observer judges the first E1 and ignores
    // later ones. The second port is bound to the negation of p, which turns the end of p into
    // something to synchronize on.
    return single("presentLasting", "PresentLasting", "present_lasting",
                  {ObserverNodes::syncPorts({"E1"}), ObserverNodes::syncPorts({"notE1"})},
                  ObserverNodes::idents({"idle", "firstE1", "error", "stop"}),
                  {onEvent("idle", "E1", "firstE1"), n_.from("firstE1", hold)},
                  {ObserverNodes::probePort("E1", u_.p), ObserverNodes::probePort("notE1", n_.notProbe(u_.p))},
                  {"E1", "notE1"}, u_.p, false);
  }

  std::string presentAfter() {
    // The first r starts the clock, and the window is counted from it. Only "idle" listens to E2,
    // so later occurrences of r do not restart the count.
    return single("presentAfter", "PresentAfter", "present_after", {ObserverNodes::syncPorts({"E1", "E2"})},
                  ObserverNodes::idents({"idle", "start", "watch", "error", "stop"}),
                  {onEvent("idle", "E2", "start"), startWatch("start", "watch"),
                   n_.from("watch", watch("E1", "stop", "error"))},
                  {ObserverNodes::probePort("E1", u_.p), ObserverNodes::probePort("E2", u_.r)}, {"E1", "E2"},
                  n_.orProbe(u_.p, u_.r), false);
  }

  std::string presentBefore() {
    std::string first = name("presentBefore1"), second = name("presentBefore2");
    std::string component = name("PresentBefore"), verdict = name("present_before");
    // The flag goes up when "watch" is entered. The timeout step clears it and needs foundE2 to be
    // still false, so an E2 already recorded keeps this process out of "error".
    out_.push_back(n_.process(
        first, {ObserverNodes::syncPorts({"E1"})}, {ObserverNodes::refParam("flag"), ObserverNodes::refParam("foundE2")},
        ObserverNodes::idents({"idle", "start", "watch", "error"}),
        {onEvent("idle", "E1", "start"),
         n_.from("start", n_.seq({n_.waitExactly(u_.start), n_.assign("flag", true), n_.to("watch")})),
         n_.from("watch", n_.seq({n_.waitBeyond(u_.length), n_.assign("flag", false), n_.on(n_.notFlag("foundE2")),
                                  n_.to("error")}))}));
    out_.push_back(n_.process(
        second, {ObserverNodes::syncPorts({"E2"})}, {ObserverNodes::refParam("foundE2"), ObserverNodes::refParam("flag")},
        ObserverNodes::idents({"idle", "stop"}),
        {n_.from("idle", n_.seq({n_.sync("E2"), n_.assign("foundE2", true), n_.on(n_.flag("flag")), n_.to("stop")}))}));
    // The two processes declare their references in opposite orders, so the instances list them in
    // opposite orders too. Changing one parameter list without its instance would swap the two
    // booleans, and the types would not show it.
    out_.push_back(n_.component(
        component, {ObserverNodes::falseVar("flag"), ObserverNodes::falseVar("foundE2")},
        {ObserverNodes::probePort("E1", u_.p), ObserverNodes::probePort("E2", u_.r)}, {},
        n_.par({n_.instance(first, {"E1"}, {"flag", "foundE2"}), n_.instance(second, {"E2"}, {"foundE2", "flag"})})));
    finish(component, n_.orProbe(u_.p, u_.r), verdict, errorOnlyAfter(n_.valueProbe(component, "foundE2"), component));
    return verdict;
  }

  std::string absentWithin() {
    // The same moves as in presentWithin with the outcomes exchanged: an E1 inside the window is
    // the error, and the timeout ends in "ok".
    return single("absentWithin", "AbsentWithin", "absent_within", {ObserverNodes::syncPorts({"E1"})},
                  ObserverNodes::idents({"idle", "watch", "error", "ok"}),
                  {startWatch("idle", "watch"), n_.from("watch", watch("E1", "error", "ok"))},
                  {ObserverNodes::probePort("E1", u_.p)}, {"E1"}, u_.p, false);
  }

  std::string absentAfter() {
    // As in presentAfter the first r starts the clock; here an E1 in the window leads to "error"
    // and a quiet window to "ok".
    return single("absentAfter", "AbsentAfter", "absent_after", {ObserverNodes::syncPorts({"E1", "E2"})},
                  ObserverNodes::idents({"idle", "start", "watch", "error", "ok"}),
                  {onEvent("idle", "E2", "start"), startWatch("start", "watch"),
                   n_.from("watch", watch("E1", "error", "ok"))},
                  {ObserverNodes::probePort("E1", u_.p), ObserverNodes::probePort("E2", u_.r)}, {"E1", "E2"},
                  n_.orProbe(u_.p, u_.r), false);
  }

  std::string absentBefore() {
    std::string first = name("absentBefore1"), second = name("absentBefore2");
    std::string component = name("AbsentBefore"), verdict = name("absent_before");
    // Both processes take the references in this one order, so both instances pass bad first and
    // foundE2 second.
    std::vector<ParamDecl> flags{ObserverNodes::refParam("bad"), ObserverNodes::refParam("foundE2")};
    // The flag bad is up from an E1 until the timer port E3 fires. Each alternative is guarded by
    // the present value, so a further E1 while bad is up changes nothing. Both stand in one part
    // of the select, so neither gets the precedence that "unless" gives in watch.
    Stm* choice = n_.select({{n_.seq({n_.sync("E3"), n_.on(n_.flag("bad")), n_.assign("bad", false), n_.to("idle")}),
                              n_.seq({n_.sync("E1"), n_.on(n_.notFlag("bad")), n_.assign("bad", true),
                                      n_.assign("foundE2", false), n_.to("idle")})}});
    out_.push_back(n_.process(first, {ObserverNodes::syncPorts({"E1", "E3"})}, flags, ObserverNodes::idents({"idle"}),
                              {n_.from("idle", choice)}));
    out_.push_back(n_.process(second, {ObserverNodes::syncPorts({"E2"})}, flags, ObserverNodes::idents({"idle", "stop"}),
                              {n_.from("idle", n_.seq({n_.sync("E2"), n_.assign("foundE2", true), n_.to("stop")}))}));
    out_.push_back(n_.component(
        component, {ObserverNodes::falseVar("bad"), ObserverNodes::falseVar("foundE2")},
        {ObserverNodes::probePort("E1", u_.p), ObserverNodes::probePort("E2", u_.r), n_.timerPort("E3", u_.length)},
        {PriorityDecl{ObserverNodes::idents({"E3"}), ObserverNodes::idents({"E1"})}},
        n_.par({n_.instance(first, {"E1", "E3"}, {"bad", "foundE2"}), n_.instance(second, {"E2"}, {"bad", "foundE2"})})));
    // Never "foundE2" and "bad" at once.
    Property* formula = n_.ltl(n_.negation(n_.eventually(
        n_.conjunction(n_.atom(n_.valueProbe(component, "foundE2")), n_.atom(n_.valueProbe(component, "bad"))))));
    finish(component, n_.orProbe(u_.p, u_.r), verdict, formula);
    return verdict;
  }

  std::string leadstoWithin() {
    // An answer in time returns to "idle", so the next E1 opens a new check. An E1 during "start"
    // or "watch" opens none: with p at 1 and 2 and q at 3, only the p at 1 is timed.
    return single("leadstoWithin", "LeadstoWithin", "leadsto_within", {ObserverNodes::syncPorts({"E1", "E2"})},
                  ObserverNodes::idents({"idle", "start", "watch", "error"}),
                  {onEvent("idle", "E1", "start"), startWatch("start", "watch"),
                   n_.from("watch", watch("E2", "idle", "error"))},
                  {ObserverNodes::probePort("E1", u_.p), ObserverNodes::probePort("E2", u_.q)}, {"E1", "E2"},
                  n_.orProbe(u_.p, u_.q), false);
  }

  std::string leadstoBefore() {
    std::string first = name("leadstoBefore1"), second = name("leadstoBefore2");
    std::string component = name("LeadstoBefore"), verdict = name("leadsto_before");
    // Once foundE3 is true the guard refuses E2, so a p still waiting for its answer can only run
    // into the timeout and "error". That is how an r that overtakes the answer is recorded.
    Stm* respond = n_.select({{n_.seq({n_.sync("E2"), n_.on(n_.notFlag("foundE3")), n_.to("idle")})},
                              {n_.seq({n_.waitBeyond(u_.length), n_.to("error")})}});
    // The guard on E1 does the same for new checks: a p that comes after r finds foundE3 true and
    // is left alone.
    out_.push_back(n_.process(
        first, {ObserverNodes::syncPorts({"E1", "E2"})}, {ObserverNodes::refParam("foundE3")},
        ObserverNodes::idents({"idle", "start", "watch", "error"}),
        {n_.from("idle", n_.seq({n_.sync("E1"), n_.on(n_.notFlag("foundE3")), n_.to("start")})),
         startWatch("start", "watch"), n_.from("watch", respond)}));
    // One E3 is enough, as nothing lowers foundE3 again.
    out_.push_back(n_.process(
        second, {ObserverNodes::syncPorts({"E3"})}, {ObserverNodes::refParam("foundE3")},
        ObserverNodes::idents({"idle", "stop"}),
        {n_.from("idle", n_.seq({n_.sync("E3"), n_.assign("foundE3", true), n_.to("stop")}))}));
    out_.push_back(n_.component(
        component, {ObserverNodes::falseVar("foundE3")},
        {ObserverNodes::probePort("E1", u_.p), ObserverNodes::probePort("E2", u_.q),
         ObserverNodes::probePort("E3", u_.r)},
        {}, n_.par({n_.instance(first, {"E1", "E2"}, {"foundE3"}), n_.instance(second, {"E3"}, {"foundE3"})})));
    // The trigger is r itself, so an answer that is late on a run where r never comes does not
    // fail the verdict.
    finish(component, n_.orProbe(u_.p, n_.orProbe(u_.q, u_.r)), verdict,
           errorOnlyAfter(n_.eventProbe(component, "E3"), component));
    return verdict;
  }

  std::string leadstoAfter() {
    // Here "start" waits for an event instead of a time: E3 has to come first, and a p before it
    // is ignored. The left bound is counted from "beginObs", which means from the p and not from
    // the r.
    return single("leadstoAfter", "LeadstoAfter", "leadsto_after", {ObserverNodes::syncPorts({"E1", "E2", "E3"})},
                  ObserverNodes::idents({"idle", "start", "watch", "beginObs", "error"}),
                  {onEvent("idle", "E3", "start"), onEvent("start", "E1", "beginObs"),
                   startWatch("beginObs", "watch"), n_.from("watch", watch("E2", "idle", "error"))},
                  {ObserverNodes::probePort("E1", u_.p), ObserverNodes::probePort("E2", u_.q),
                   ObserverNodes::probePort("E3", u_.r)},
                  {"E1", "E2", "E3"}, n_.orProbe(u_.p, n_.orProbe(u_.q, u_.r)), true);
  }

  const ObserverUse& u_;
  ObserverNodes& n_;
  DeclList& out_;
  const PhaseContext& phase_;
};

}  // namespace

std::string appendObserver(ObserverKind kind, const ObserverUse& use, ObserverNodes& nodes, DeclList& collector,
                           const PhaseContext& phase) {
  // The number must differ between uses of the same kind, since nothing else tells their names
  // apart.
  return TemplateBuilder(use, nodes, collector, phase).build(kind);
}

}  // namespace velc
