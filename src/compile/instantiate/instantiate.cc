#include "compile/instantiate/instantiate.h"

#include "base/internal_failure.h"
#include "compile/convert/flat_names.h"
#include "compile/convert/norm_alloc.h"
#include "compile/instantiate/renaming.h"

namespace velc {

namespace {

class Instantiator {
 public:
  Instantiator(std::string prefix, const InstanceBinding* binding, Arena& arena, const PhaseContext& phase)
      : prefix_(std::move(prefix)), binding_(binding), arena_(arena), phase_(phase) {}

  NormDeclRef process(const norm::ProcessDef& p) {
    norm::ProcessDef out;
    out.name = prefix_;
    // Bound formal ports are left out: nothing reads them any more.
    if (!binding_) out.ports = p.ports;
    out.params = params(p.params);
    out.tmps = variables(p.tmps);
    out.vars = variables(p.vars);
    out.tmps = values(std::move(out.tmps));
    out.vars = values(std::move(out.vars));
    out.states.reserve(p.states.size());
    for (const std::string& s : p.states) out.states.push_back(flatState(prefix_, s));
    out.portDecls = p.portDecls;
    out.priorities = p.priorities;
    const FlatStates states{&p.states, &out.states};
    out.init = renameBoundStm(p.init, aliases_, prefix_, states, nullptr, arena_, phase_);
    out.transitions.reserve(p.transitions.size());
    for (const Trans& t : p.transitions) out.transitions.push_back(transition(t, states));
    return makeDecl(arena_, std::move(out));
  }

  NormDeclRef component(const norm::ComponentDef& c) {
    norm::ComponentDef out;
    out.name = prefix_;
    out.ports = c.ports;
    out.params = params(c.params);
    out.tmps = variables(c.tmps);
    out.vars = variables(c.vars);
    out.tmps = values(std::move(out.tmps));
    out.vars = values(std::move(out.vars));
    RenamingList localPorts;
    out.localPorts.reserve(c.localPorts.size());
    for (const LocalPortEntry& lp : c.localPorts) {
      LocalPortEntry renamed = lp;
      renamed.name = flatLocalPort(prefix_, lp.name);
      localPorts.pushFront(renamed.name, lp.name);
      out.localPorts.push_back(std::move(renamed));
    }
    out.priorities.reserve(c.priorities.size());
    for (const PriorityPair& pair : c.priorities) out.priorities.push_back(renamePriorityPair(pair, localPorts));
    out.init = renameStm(c.init, aliases_, prefix_, arena_, phase_);
    out.body = renameComposition(c.body, localPorts, aliases_, arena_, phase_);
    return makeDecl(arena_, std::move(out));
  }

 private:
  // By-value parameters enter the variable renaming; by-reference ones
  // keep their names for the unfolding to bind.
  std::vector<ParamEntry> params(const std::vector<ParamEntry>& in) {
    std::vector<ParamEntry> out = in;
    for (ParamEntry& p : out) {
      if (p.kind != ParamKind::ByValue) continue;
      std::string flat = flatVariable(prefix_, p.name);
      aliases_.pushFront(flat, p.name);
      p.name = std::move(flat);
    }
    return out;
  }

  // The names first, so that every initial value sees the whole renaming.
  std::vector<VarEntry> variables(const std::vector<VarEntry>& in) {
    std::vector<VarEntry> out = in;
    for (VarEntry& v : out) {
      std::string flat = flatVariable(prefix_, v.name);
      aliases_.pushFront(flat, v.name);
      v.name = std::move(flat);
    }
    return out;
  }

  std::vector<VarEntry> values(std::vector<VarEntry> vars) {
    for (VarEntry& v : vars) v.value = aliasvExp(v.value, aliases_, arena_, phase_);
    return vars;
  }

  std::vector<std::string> transitionNames(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& n : names) out.push_back(flatTransition(prefix_, n));
    return out;
  }

  Trans transition(const Trans& t, const FlatStates& states) {
    if (t.label.parts.size() != 1) reportUnexpectedFailure("instantiate", phase_);
    Trans out;
    out.lower = transitionNames(t.lower);
    out.interval = t.interval;
    out.action = renameBoundStm(t.action, aliases_, prefix_, states, binding_, arena_, phase_);
    out.sources.reserve(t.sources.size());
    for (const std::string& s : t.sources) out.sources.push_back(flatStateOf(states, prefix_, s));
    out.label = TransLabel{t.label.comms, t.label.port, transitionNames(t.label.parts)};
    return out;
  }

  std::string prefix_;
  const InstanceBinding* binding_;
  Arena& arena_;
  const PhaseContext& phase_;
  RenamingList aliases_;
};

}  // namespace

NormDeclRef instantiate(const NormDecl& decl, UnfoldCells& cells, Arena& arena, const PhaseContext& phase,
                        const InstanceBinding* binding) {
  const auto* process = decl.as<norm::ProcessDef>();
  const auto* component = decl.as<norm::ComponentDef>();
  if (!process && !component) reportUnexpectedFailure("instantiate", phase);
  const std::string& name = process ? process->name : component->name;
  std::optional<std::int32_t> number = cells.instances.next(name);
  if (!number) throw UnfoldFailure{"instance number overflow"};
  try {
    Instantiator instance(instancePrefix(name, *number), binding, arena, phase);
    return process ? instance.process(*process) : instance.component(*component);
  } catch (const Bye&) {
    throw;
  } catch (...) {
    reportUnexpectedFailure("instantiate", phase);
  }
}

}  // namespace velc
