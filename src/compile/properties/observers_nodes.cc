/*
 * Builds the syntax-tree pieces from which observer declarations are put together, from statements
 * and expressions up to whole declarations and the verdict's properties and probes. Larger pieces
 * take smaller ones by pointer, so a caller builds from the inside out. Tree nodes are made in the
 * arena given to the constructor and may be used only while it lives; the channel and the [0, 0]
 * interval are static constants shared by all observers. Types are written during building, since
 * no check fills them in later.
 */
#include "compile/properties/observers_nodes.h"

#include <utility>

namespace velc {

namespace {

// The probe ports watch a probe at the instant it holds: [0, 0].
const TimeInterval* probePortInterval() {
  // One constant serves every probe port, so probePort needs no arena and can be static.
  // Declarations keep pointing to it, hence the static storage.
  static const TimeInterval interval{TimeBound{Closed{0}}, TimeBound{Closed{0}}};
  return &interval;
}

}  // namespace

const PortChannel* observerChannel() {
  static const PortChannel channel{{}, {PortMode::In, PortMode::Out}};
  return &channel;
}

// The slot is filled at once with the shared channel, so the port must be one declared with that
// channel, as syncPorts, probePort and timerPort do.
Stm* ObserverNodes::sync(const std::string& port) {
  return stm(SyncStm{ident(port), ChannelSlot{observerChannel()}});
}

Stm* ObserverNodes::wait(TimeBound left, TimeBound right) {
  return stm(WaitStm{kNowhere, std::move(left), std::move(right)});
}

Stm* ObserverNodes::waitExactly(double at) { return wait(TimeBound{Closed{at}}, TimeBound{Closed{at}}); }

// Open on the left, so d itself is excluded: with d = 5 this does not overlap waitExactly(5).
Stm* ObserverNodes::waitBeyond(double d) { return wait(TimeBound{Open{d}}, TimeBound{Infinite{}}); }

Stm* ObserverNodes::to(const std::string& state) { return stm(ToStm{kNowhere, state}); }

Stm* ObserverNodes::assign(const std::string& name, bool value) {
  // The statement assigns a list to a list; both have one entry here.
  return stm(AssignStm{kNowhere, ExpList{flag(name)}, ExpList{boolExp(value)}});
}

Stm* ObserverNodes::on(Exp* condition) { return stm(OnStm{kNowhere, condition}); }

Stm* ObserverNodes::seq(std::initializer_list<Stm*> statements) {
  std::vector<Stm*> items(statements);
  Stm* rest = items.back();
  // Wraps from the last statement backwards: a, b, c gives a; (b; c), and a single statement comes
  // back unwrapped. The list must not be empty, because back() needs an element.
  for (std::size_t k = items.size() - 1; k-- > 0;) rest = stm(SeqStm{kNowhere, items[k], rest});
  return rest;
}

Stm* ObserverNodes::select(std::initializer_list<std::initializer_list<Stm*>> groups) {
  SelectStm s;
  s.endLocation = kNowhere;
  // Groups and their alternatives keep the order in which the caller lists them.
  for (const auto& group : groups) {
    std::vector<SelectBranch> branches;
    for (Stm* alternative : group) branches.push_back(SelectBranch{alternative, kNowhere});
    s.groups.push_back(std::move(branches));
  }
  return stm(std::move(s));
}

Transition* ObserverNodes::from(const std::string& state, Stm* body) {
  return arena_.make<Transition>(Transition{kNowhere, ident(state), body});
}

Exp* ObserverNodes::flag(const std::string& name) {
  // The name is taken as a bool variable without any lookup, so it must be declared as one, for
  // instance by falseVar or refParam.
  Exp* e = makeIdentExp(arena_, name);
  e->as<IdentExp>()->info.assign(boolTy(), VarIdent{});
  return e;
}

Exp* ObserverNodes::notFlag(const std::string& name) {
  Exp* e = makeUnopExp(arena_, Unop{UnopCode::Not, 0}, flag(name));
  // flag has typed only the operand; the "not" node needs its own type.
  e->typeSlot()->type = boolTy();
  return e;
}

Exp* ObserverNodes::ref(const std::string& name) {
  Exp* e = makeRefExp(arena_, name);
  e->typeSlot()->type = boolTy();
  return e;
}

PortDecl ObserverNodes::syncPorts(std::initializer_list<const char*> names) {
  return PortDecl{*observerChannel(), idents(names)};
}

std::vector<Ident> ObserverNodes::idents(std::initializer_list<const char*> names) {
  std::vector<Ident> out;
  out.reserve(names.size());
  for (const char* n : names) out.push_back(ident(n));
  return out;
}

ParamDecl ObserverNodes::refParam(const std::string& name) {
  return ParamDecl{boolTy(), {}, {ParamName{ByRefName{ident(name)}}}};
}

VarDecl ObserverNodes::falseVar(const std::string& name) {
  return VarDecl{boolExp(false), boolTy(), {ident(name)}};
}

LocalPortDecl ObserverNodes::probePort(const std::string& name, Probe* probe) {
  return LocalPortDecl{probePortInterval(), probe, PortDecl{*observerChannel(), {ident(name)}}};
}

LocalPortDecl ObserverNodes::timerPort(const std::string& name, double d) {
  // The interval depends on d, so unlike that of the probe ports it is made in the arena for each
  // port.
  const TimeInterval* interval = arena_.make<TimeInterval>(TimeInterval{TimeBound{Closed{d}}, TimeBound{Closed{d}}});
  return LocalPortDecl{interval, nullptr, PortDecl{*observerChannel(), {ident(name)}}};
}

Composition* ObserverNodes::par(std::vector<Composition*> instances) {
  ParComp p;
  p.position = kNowhere;
  for (Composition* c : instances) p.branches.push_back(ParBranch{c, noSyncPorts()});
  return arena_.make<Composition>(Composition{std::move(p)});
}

// The arguments carry no parameter names, so ports and refs must be listed in the order in which
// the process declares them.
Composition* ObserverNodes::instance(const std::string& process, std::initializer_list<const char*> ports,
                                     std::initializer_list<const char*> refs) {
  InstanceComp i;
  i.name = ident(process);
  for (const char* p : ports) i.portArgs.emplace_back(p);
  for (const char* r : refs) i.valueArgs.push_back(ref(r));
  return arena_.make<Composition>(Composition{std::move(i)});
}

const Decl* ObserverNodes::process(const std::string& name, std::vector<PortDecl> ports,
                                   std::vector<ParamDecl> params, std::vector<Ident> states,
                                   std::vector<Transition*> transitions) {
  ProcessDecl p;
  p.position = kNowhere;
  p.name = ident(name);
  p.ports = std::move(ports);
  p.params = std::move(params);
  p.states = std::move(states);
  p.transitions = std::move(transitions);
  return decl(std::move(p));
}

const Decl* ObserverNodes::component(const std::string& name, std::vector<VarDecl> vars,
                                     std::vector<LocalPortDecl> ports, std::vector<PriorityDecl> priorities,
                                     Composition* body) {
  ComponentDecl c;
  c.position = kNowhere;
  c.name = ident(name);
  c.vars = std::move(vars);
  c.localPorts = std::move(ports);
  c.priorities = std::move(priorities);
  c.body = body;
  return decl(std::move(c));
}

// The roots are entered in the order given; duplicates are not removed here.
const Decl* ObserverNodes::main(const std::string& component, const std::vector<std::string>& roots) {
  MainDecl m;
  m.mainName = ident(component);
  m.propertyNames.reserve(roots.size());
  for (const std::string& r : roots) m.propertyNames.push_back(ident(r));
  return decl(std::move(m));
}

const Decl* ObserverNodes::property(const std::string& name, Property* formula) {
  return decl(PropertyDecl{kNowhere, ident(name), formula});
}

Property* ObserverNodes::ltl(Property* formula) { return prop(LtlProperty{formula}); }
Property* ObserverNodes::globally(Property* operand) { return prop(GloballyProperty{operand}); }
Property* ObserverNodes::eventually(Property* operand) { return prop(EventuallyProperty{operand}); }
Property* ObserverNodes::negation(Property* operand) { return prop(NotProperty{operand}); }
Property* ObserverNodes::implies(Property* left, Property* right) { return prop(ImpliesProperty{left, right}); }
Property* ObserverNodes::conjunction(Property* left, Property* right) { return prop(AndProperty{left, right}); }
Property* ObserverNodes::atom(Probe* p) { return prop(ProbeProperty{p}); }
// A link by name only: nothing here checks that a property of that name is declared.
Property* ObserverNodes::reference(const std::string& name) { return prop(PropertyRef{kNowhere, name}); }

// Only instance 1 can be reached this way, so the process whose state decides the verdict must be
// that instance. eventProbe leaves the index list empty to mean the component itself.
Probe* ObserverNodes::stateProbe(const std::string& component, const std::string& state) {
  return probe(StateProbe{AccessPath{{1}, component}, state});
}

Probe* ObserverNodes::valueProbe(const std::string& component, const std::string& variable) {
  // The variable goes through flag and so has to be a bool.
  return probe(ValueProbe{AccessPath{{1}, component}, flag(variable)});
}

Probe* ObserverNodes::eventProbe(const std::string& component, const std::string& port) {
  return probe(EventProbe{AccessPath{{}, component}, port});
}

Probe* ObserverNodes::notProbe(Probe* operand) { return probe(NotProbe{operand}); }

Probe* ObserverNodes::orProbe(Probe* left, Probe* right) { return probe(OrProbe{left, right}); }

}  // namespace velc
