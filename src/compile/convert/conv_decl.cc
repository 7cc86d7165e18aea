/*
 * Builds the normalised node for one declaration, choosing the path by its kind. A process takes
 * the longest one: ProcessConverter resets the per-process state in the context, converts the
 * header and the initial statement, then splits each transition into alternatives and numbers
 * them. Constants produce no node but fill cx.constants, where identifier conversion looks them
 * up, so a constant has to be converted before the declarations that use it.
 */
#include "compile/convert/conv_decl.h"

#include <limits>

#include "base/internal_failure.h"
#include "compile/convert/alternatives.h"
#include "compile/convert/conv_composition.h"
#include "compile/convert/conv_exp.h"
#include "compile/convert/conv_property.h"
#include "compile/convert/conv_stm.h"
#include "syntax/tree/transition.h"

namespace velc {

namespace {

// The type comes first because a missing initialiser is replaced by that type's default. The names
// of one item share a single value node.
std::vector<VarEntry> convVars(const std::vector<VarDecl>& items, ConversionContext& cx) {
  std::vector<VarEntry> out;
  for (const VarDecl& item : items) {
    NormTypeRef t = convType(item.type, cx);
    NormExpRef value = item.init ? convExp(item.init, cx) : defaultValue(t, cx);
    for (const Ident& n : item.names) out.push_back(VarEntry{value, t, n.name});
  }
  return out;
}

std::vector<PortEntry> convPorts(const std::vector<PortDecl>& items, ConversionContext& cx) {
  std::vector<PortEntry> out;
  for (const PortDecl& item : items) {
    NormTypeList profile;
    for (const TypeExp* t : item.channel.profile) profile.push_back(convType(t, cx));
    for (const Ident& n : item.names) out.push_back(PortEntry{profile, n.name});
  }
  return out;
}

// By-value and by-reference names may be mixed within one item, so the kind is decided for each
// name while the type is shared.
std::vector<ParamEntry> convParams(const std::vector<ParamDecl>& items, ConversionContext& cx) {
  std::vector<ParamEntry> out;
  for (const ParamDecl& item : items) {
    NormTypeRef t = convType(item.type, cx);
    for (const ParamName& n : item.names) {
      if (const auto* v = std::get_if<ByValueName>(&n)) out.push_back(ParamEntry{t, ParamKind::ByValue, v->ident.name});
      else out.push_back(ParamEntry{t, ParamKind::ByRef, std::get<ByRefName>(n).ident.name});
    }
  }
  return out;
}

// One temporary per by-value parameter, standing for its argument.
std::vector<VarEntry> parameterTemporaries(const std::vector<ParamEntry>& params, ConversionContext& cx) {
  // By-reference parameters get none. The value stored here is the type's default, not the
  // argument.
  std::vector<VarEntry> out;
  for (const ParamEntry& p : params)
    if (p.kind == ParamKind::ByValue) out.push_back(VarEntry{defaultValue(p.type, cx), p.type, p.name});
  return out;
}

std::vector<std::string> names(const std::vector<Ident>& ids) {
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (const Ident& i : ids) out.push_back(i.name);
  return out;
}

template <class T>
NormDeclRef make(T node, ConversionContext& cx) {
  return cx.arena->make<NormDecl>(NormDecl{std::move(node)});
}

// Converts one process and is good for a single convert() call, since finishRanges moves the
// collected ranges away. It holds references, so the declaration and the context must outlive it.
class ProcessConverter {
 public:
  ProcessConverter(const ProcessDecl& d, ConversionContext& cx) : d_(d), cx_(cx) {}

  NormDeclRef convert() {
    ProcessConversion& pc = cx_.process;
    // The counters, the state table and the alternative names all belong to one process. Resetting
    // them first keeps names left by the previous process from being matched in numberLowerLists.
    pc = ProcessConversion{};
    pc.states = names(d_.states);
    // try_emplace keeps the first position should a state name occur twice.
    for (std::size_t i = 0; i < pc.states.size(); ++i)
      pc.stateIndex.try_emplace(pc.states[i], static_cast<std::int32_t>(i));

    norm::ProcessDef p;
    p.name = d_.name.name;
    p.ports = convPorts(d_.ports, cx_);
    p.params = convParams(d_.params, cx_);
    p.states = pc.states;
    p.vars = convVars(d_.vars, cx_);
    p.tmps = parameterTemporaries(p.params, cx_);
    p.init = initial(p);
    if (cx_.controlStateVariable()) {
      // The control state starts at the index of the initial state.
      std::int32_t start = initialIndex(p.init);
      // With states idle and busy, no init, and a first transition leaving busy, initial() gives a
      // To busy and this variable starts at 1. It is placed in front of the declared variables.
      p.vars.insert(p.vars.begin(), VarEntry{cx_.exp(norm::IntConst{start, normNat()}), normNat(), "states"});
    }
    startRanges();
    for (const Transition* t : d_.transitions) transition(*t, p.transitions);
    // Has to wait until every transition is done, when alternativeNumbers is complete.
    numberLowerLists(p.transitions);
    finishRanges();
    return make(std::move(p), cx_);
  }

 private:
  // Needs p.states to be filled. An explicit init is followed by a jump to the first declared
  // state; without one the source of the first transition is taken, then the sole state if there
  // is just one. Anything else stops the compilation.
  NormStmRef initial(const norm::ProcessDef& p) {
    if (d_.init) {
      if (p.states.empty()) reportUnexpectedFailure("toTTS", cx_.phase);
      NormStmRef s = convInitStm(d_.init->stm, cx_);
      return cx_.stm(norm::Seq{s, cx_.stm(norm::To{{p.states.front()}})});
    }
    if (!d_.transitions.empty()) return cx_.stm(norm::To{{d_.transitions.front()->source.name}});
    if (p.states.size() == 1) return cx_.stm(norm::To{{p.states.front()}});
    cx_.phase.err() << "cannot compile: cannot determine initial state\n";
    cx_.phase.stop();
  }

  // Reads the target back from the two shapes initial() builds, a bare To or a Seq whose second
  // half is a To. A target that is not a known state gives index 0.
  std::int32_t initialIndex(NormStmRef init) {
    const norm::To* to = init->as<norm::To>();
    if (const auto* s = init->as<norm::Seq>()) to = s->second->as<norm::To>();
    if (!to || to->targets.empty()) return 0;
    auto it = cx_.process.stateIndex.find(to->targets.front());
    return it == cx_.process.stateIndex.end() ? 0 : it->second;
  }

  // One source transition yields one Trans per alternative, each with its own number, interval and
  // locations.
  void transition(const Transition& t, std::vector<Trans>& out) {
    NormStmRef body = convStm(t.body, cx_);
    for (Alternative& a : splitAlternatives(body, cx_)) {
      std::vector<Location> locations;
      NormStmRef s = normSequence(seqList(a.statements, cx_), locations, cx_);
      // Fresh for each alternative, because stmInterval only narrows the interval and leaves the
      // flag alone when there is no To.
      std::int32_t endsInLoop = 0;
      TimeInterval interval = unboundedInterval();
      s = stmInterval(s, endsInLoop, interval, cx_);
      std::int32_t& counter = cx_.process.transitionCounter;
      if (counter == std::numeric_limits<std::int32_t>::max()) reportUnexpectedFailure("toTTS", cx_.phase);
      std::string number = std::to_string(++counter);
      // Ties the alternative's name to its final number. With both counters at 0, two ranked
      // choices before a common leaf are named 1_3 and 2_3 and become transitions 1 and 2; the
      // second one's lower list, {1_3}, later turns into {1}.
      cx_.process.alternativeNumbers.try_emplace(a.name, number);
      recordRanges(counter, locations);
      std::string source = t.source.name;
      // An alternative whose last To has no target is marked by a "?" behind its source state.
      if (endsInLoop) source += "?";
      out.push_back(Trans{std::move(a.lower), interval, s, {std::move(source)},
                          TransLabel{std::move(a.tags), "", {number}}});
    }
  }

  // Replaces alternative names by transition numbers in place. A name without a number is an
  // internal failure, as the lists may hold only names of alternatives that became transitions.
  void numberLowerLists(std::vector<Trans>& transitions) {
    for (Trans& t : transitions)
      for (std::string& l : t.lower) {
        auto it = cx_.process.alternativeNumbers.find(l);
        if (it == cx_.process.alternativeNumbers.end()) reportUnexpectedFailure("toTTS", cx_.phase);
        l = it->second;
      }
  }

  // The source ranges of each transition's statements, for the JSON
  // description; recorded the first time a process name is met.
  void startRanges() {
    const std::string& name = d_.name.name;
    // Recording needs the JSON option and a list to write to; names beginning with an underscore
    // are passed over.
    if (!cx_.options->json || !cx_.ranges || name.starts_with("_")) return;
    if (!cx_.rangedProcesses.insert(name).second) return;
    recording_ = true;
    // Without locations for this process the index stays empty but recording stays on, so
    // finishRanges still adds an entry, with no transitions in it.
    if (cx_.locations)
      if (const ProcessLocations* pl = findProcessLocations(*cx_.locations, name))
        index_.emplace(*pl);
  }

  void recordRanges(std::int32_t number, const std::vector<Location>& locations) {
    if (!recording_ || !index_) return;
    TransitionRange entry{number, {}};
    for (Location l : locations) {
      // The ranges keep the order in which normSequence met the locations. A location the index
      // does not know is an internal failure.
      const SourceRange* r = index_->find(l);
      if (!r) reportUnexpectedFailure("toTTS", cx_.phase);
      entry.ranges.push_back(*r);
    }
    ranges_.transitions.push_back(std::move(entry));
  }

  void finishRanges() {
    if (!recording_) return;
    ranges_.process = d_.name.name;
    // Inserting at the front leaves the processes in the reverse of the order they were converted
    // in.
    cx_.ranges->insert(cx_.ranges->begin(), std::move(ranges_));
  }

  const ProcessDecl& d_;
  ConversionContext& cx_;
  bool recording_ = false;
  std::optional<LocationIndex> index_;
  ProcessRanges ranges_;
};

// Interval, probe and profile are converted once per local port declaration and copied to each of
// its names. A port without an interval gets the unbounded one, one without an observable a null
// pointer, and a component without init starts with Null.
NormDeclRef convComponent(const ComponentDecl& d, ConversionContext& cx) {
  norm::ComponentDef c;
  c.name = d.name.name;
  c.ports = convPorts(d.ports, cx);
  c.params = convParams(d.params, cx);
  c.tmps = parameterTemporaries(c.params, cx);
  c.vars = convVars(d.vars, cx);
  std::size_t localNames = 0;
  for (const LocalPortDecl& lp : d.localPorts) localNames += lp.port.names.size();
  c.localPorts.reserve(localNames);
  for (const LocalPortDecl& lp : d.localPorts) {
    TimeInterval interval = lp.interval ? convTimeInterval(*lp.interval, cx)
                                        : convTimeInterval(unboundedInterval(), cx);
    NormObsRef observable = lp.observable ? convProbe(lp.observable, cx) : nullptr;
    NormTypeList profile;
    for (const TypeExp* t : lp.port.channel.profile) profile.push_back(convType(t, cx));
    for (const Ident& n : lp.port.names) c.localPorts.push_back(LocalPortEntry{interval, observable, profile, n.name});
  }
  for (const PriorityDecl& p : d.priorities) c.priorities.push_back(PriorityPair{names(p.after), names(p.before)});
  c.init = d.init ? convInitStm(d.init->stm, cx) : normNull();
  c.body = convComp(d.body, cx);
  return make(std::move(c), cx);
}

NormDeclRef convFunction(const FunctionDecl& d, ConversionContext& cx) {
  norm::FunctionDef f;
  f.name = d.name.name;
  for (const FunParam& item : d.params) {
    NormTypeRef t = convType(item.type, cx);
    for (const Ident& n : item.names) f.params.push_back(FunParamEntry{t, n.name});
  }
  f.result = convType(d.resultType, cx);
  f.locals = convVars(d.vars, cx);
  // The declaration's line is handed on to the conversion of the body.
  f.body = convFStm(d.body, d.position.line, cx);
  return make(std::move(f), cx);
}

}  // namespace

NormDeclRef convDecl(const Decl* decl, ConversionContext& cx) {
  if (const auto* a = decl->as<AssertDecl>()) return make(norm::AssertDef{a->name.name, a->onTrue, a->onFalse}, cx);
  if (const auto* p = decl->as<PropertyDecl>())
    return make(norm::PropertyDef{p->name.name, convProperty(p->formula, cx)}, cx);
  if (const auto* c = decl->as<ComponentDecl>()) return convComponent(*c, cx);
  if (const auto* p = decl->as<ProcessDecl>()) return ProcessConverter(*p, cx).convert();
  if (const auto* e = decl->as<ExternDecl>()) {
    NormTypeList args;
    for (const TypeExp* t : e->paramTypes) args.push_back(convType(t, cx));
    return make(norm::ExternDef{e->externalName, std::move(args), convType(e->resultType, cx)}, cx);
  }
  if (const auto* f = decl->as<FunctionDecl>()) return convFunction(*f, cx);
  if (const auto* k = decl->as<ConstDecl>()) {
    // The value is converted at once, so it can use only constants already in the table. A later
    // constant of the same name replaces the earlier one.
    cx.constants.insert_or_assign(k->name.name, convExp(k->value, cx));
    return nullptr;
  }
  return nullptr;  // main, channel, type
}

}  // namespace velc
