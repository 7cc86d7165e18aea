#include "check/composition.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "check/type_relations.h"

namespace velc {

namespace {

using Names = std::vector<std::string>;

bool hasRight(const std::vector<ParamAttr>& rights, ParamAttr r) {
  return std::find(rights.begin(), rights.end(), r) != rights.end();
}

bool hasMode(const std::vector<PortMode>& modes, PortMode m) {
  return std::find(modes.begin(), modes.end(), m) != modes.end();
}

// A variable shared by reference must have the parameter's type exactly.
bool sameType(const TypeExp* a, const TypeExp* b) {
  return compatibleType(a, b) && compatibleType(b, a);
}

// The ports of a sort, viewed where they are kept.
using PortSpan = std::span<const std::string>;

// Port names to test membership in: searched in place when few (most
// branches offer a port or two, and hashing them would cost more than it
// saves), hashed otherwise.
class PortSet {
 public:
  explicit PortSet(PortSpan names) : names_(names) {
    if (names.size() > kLinearSearch) hashed_.insert(names.begin(), names.end());
  }

  bool has(std::string_view name) const {
    if (names_.size() > kLinearSearch) return hashed_.count(name) != 0;
    return std::find(names_.begin(), names_.end(), name) != names_.end();
  }

  static constexpr std::size_t kLinearSearch = 16;

 private:
  PortSpan names_;
  std::unordered_set<std::string_view> hashed_;
};

// The names of `wanted` that `offered` lacks, in wanted's order.
Names missing(const Names& wanted, PortSpan offered) {
  Names out;
  if (wanted.empty()) return out;
  const PortSet set(offered);
  for (const std::string& p : wanted)
    if (!set.has(p)) out.push_back(p);
  return out;
}

// Whether a short `offered` has every name of `wanted`: the check every
// branch passes, made without building a set or a list of what is missing.
// A long `offered` answers false and is left to missing().
bool offersAll(PortSpan offered, const Names& wanted) {
  if (offered.size() > PortSet::kLinearSearch) return wanted.empty();
  for (const std::string& p : wanted)
    if (std::find(offered.begin(), offered.end(), p) == offered.end()) return false;
  return true;
}

const Names& explicitNames(const SyncPorts& s) {
  static const Names kNone;
  const auto* l = std::get_if<SyncList>(&s);
  return l ? l->names : kNone;
}

// A checked branch. Its sort is an instance's port arguments, or for a
// parallel composition the names gathered from its own branches.
struct CheckedBranch {
  Composition* composition = nullptr;
  Names gathered;

  PortSpan sort() const {
    if (const auto* i = composition->as<InstanceComp>()) return i->portArgs;
    return gathered;
  }
};

class CompositionChecker {
 public:
  explicit CompositionChecker(ExpContext& cx) : cx_(cx), s_(cx.state) {}

  // The sort is gathered only where a parent composition asks for it.
  CheckedBranch check(Composition* c, bool wantSort) {
    if (auto* i = std::get_if<InstanceComp>(&c->node)) {
      try {
        instance(*i);
      } catch (const TypeAbandon&) {
      }
      return CheckedBranch{c, {}};
    }
    return parallel(*c, wantSort);
  }

 private:
  [[noreturn]] void fault(const InstanceComp& i, InstanceFault f) {
    reportError(s_, err::instanceError(i.name.name, std::move(f)), "composition", i.name.location);
  }

  void instance(InstanceComp& i) {
    const Location loc = i.name.location;
    const ProcessBinding* decl = process(i.name.name);
    if (!decl) reportError(s_, err::unbound("component", i.name.name), "composition", loc);
    const auto count = [](std::size_t n) { return static_cast<std::int32_t>(n); };
    if (i.portArgs.size() != decl->ports.size())
      fault(i, err::badPortParamCount(count(i.portArgs.size()), count(decl->ports.size())));
    if (i.valueArgs.size() != decl->params.size())
      fault(i, err::badArgCount(count(i.valueArgs.size()), count(decl->params.size())));
    for (std::size_t k = 0; k < i.valueArgs.size(); ++k) valueArgument(i, i.valueArgs[k], decl->params[k]);
    for (std::size_t k = 0; k < i.portArgs.size(); ++k) portArgument(i, i.portArgs[k], decl->ports[k]);
  }

  void valueArgument(const InstanceComp& i, Exp* arg, const VarBinding& param) {
    const Location loc = i.name.location;
    auto* ref = arg->as<RefExp>();
    if (!param.sharing) {
      if (ref) fault(i, err::expExpected(arg));
      const TypeExp* found = inferExp(arg, cx_, loc);
      if (!compatibleType(param.type, found))
        reportError(s_, err::illTyped(arg, found, param.type), "instance argument", loc);
      annotateExp(arg, param.type, cx_, loc);
      return;
    }
    if (!ref) fault(i, err::varRefExpected(arg));
    const auto* var = std::get_if<VarBinding>(&lookupVar("instance argument", ref->name, cx_, loc));
    if (!var) reportError(s_, err::unbound("variable", ref->name), "instance argument", loc);
    const std::vector<ParamAttr> rights = var->sharing ? *var->sharing : std::vector<ParamAttr>{};
    for (ParamAttr r : *param.sharing)
      if (!hasRight(rights, r))
        fault(i, err::sharedAccessError(ref->name, rights, *param.sharing));
    // The reference is typed as the variable it names, without read check.
    Exp* name = makeIdentExp(cx_.arena(), ref->name);
    const InitMode saved = s_.initMode;
    s_.initMode = InitMode::InstanceArg;
    const TypeExp* found = nullptr;
    try {
      found = inferExp(name, cx_, loc);
    } catch (...) {
      s_.initMode = saved;
      throw;
    }
    s_.initMode = saved;
    if (!sameType(found, param.type))
      fault(i, err::sharedTypeMismatch(ref->name, found, param.type));
    ref->type.type = param.type;
  }

  void portArgument(const InstanceComp& i, const std::string& name, const PortBinding& header) {
    const Location loc = i.name.location;
    const auto* arg = cx_.local ? lookupAs<PortBinding>(*cx_.local, key_(ns::port, name)) : nullptr;
    if (!arg) reportError(s_, err::unbound("port", name), "component instance", loc);
    bool fits = arg->profile().size() == header.profile().size();
    for (std::size_t k = 0; fits && k < header.profile().size(); ++k)
      fits = compatibleType(arg->profile()[k], header.profile()[k]);
    if (!fits)
      fault(i, err::profileMismatch(name, ProfileArg{arg->modes(), arg->profile()},
                                    ProfileArg{header.modes(), header.profile()}));
    for (PortMode m : header.modes())
      if (!hasMode(arg->modes(), m))
        fault(i, err::portAttrError(name, header.modes(), arg->modes()));
  }

  CheckedBranch parallel(Composition& c, bool wantSort) {
    ParComp& par = std::get<ParComp>(c.node);
    std::vector<CheckedBranch> branches;
    branches.reserve(par.branches.size());
    for (ParBranch& b : par.branches) branches.push_back(check(b.composition, true));
    return combine(c, branches, wantSort);
  }

  // Whether each branch of `par` keeps its own explicit set and its
  // composition as checked.
  static bool branchesAsWritten(const ParComp& par, const std::vector<CheckedBranch>& branches) {
    for (std::size_t k = 0; k < branches.size(); ++k)
      if (std::holds_alternative<SyncAll>(par.branches[k].sync) ||
          branches[k].composition != par.branches[k].composition)
        return false;
    return true;
  }

  // Kept apart from parallel, which recurses once per nested composition.
  CheckedBranch combine(Composition& c, const std::vector<CheckedBranch>& branches, bool wantSort) {
    const ParComp& par = std::get<ParComp>(c.node);
    const bool globalAll = std::holds_alternative<SyncAll>(par.sync);
    const Names& global = explicitNames(par.sync);
    for (std::size_t k = 0; k < branches.size(); ++k) {
      const SyncPorts& own = par.branches[k].sync;
      const PortSpan sort = branches[k].sort();
      if (!std::holds_alternative<SyncAll>(own)) notInSort(explicitNames(own), sort, par);
      if (!globalAll) notInSort(global, sort, par);
    }

    // A large composition is usually written in checked form already: it
    // is then kept, rather than copied with every branch's set.
    if (!globalAll && global.empty() && branchesAsWritten(par, branches))
      return CheckedBranch{&c, wantSort ? gatherSort(branches) : Names{}};

    std::vector<ParBranch> checked;
    checked.reserve(branches.size());
    const PortSet inGlobal(global);
    for (std::size_t k = 0; k < branches.size(); ++k) {
      const SyncPorts& own = par.branches[k].sync;
      Names ports;
      if (globalAll || std::holds_alternative<SyncAll>(own)) {
        const PortSpan sort = branches[k].sort();
        ports.assign(sort.begin(), sort.end());
      } else if (global.empty()) {
        ports = explicitNames(own);
      } else {
        ports.reserve(global.size() + explicitNames(own).size());
        ports = global;
        for (const std::string& p : explicitNames(own))
          if (!inGlobal.has(p)) ports.push_back(p);
      }
      checked.push_back(ParBranch{branches[k].composition, SyncList{std::move(ports)}});
    }

    auto* result =
        s_.store->make(Composition{ParComp{par.position, SyncList{}, std::move(checked)}});
    return CheckedBranch{result, wantSort ? gatherSort(branches) : Names{}};
  }

  // Abandons the component when `wanted` names a port outside `sort`.
  void notInSort(const Names& wanted, PortSpan sort, const ParComp& par) {
    if (offersAll(sort, wanted)) return;
    Names out = missing(wanted, sort);
    if (!out.empty())
      reportError(s_, err::syncPortsNotInSort(out, Names(sort.begin(), sort.end())), "composition",
                  par.position);
  }

  // Each branch's sort followed by what the branches before it offer beyond
  // it: gathered from the last branch backwards.
  static Names gatherSort(const std::vector<CheckedBranch>& branches) {
    std::size_t total = 0;
    for (const CheckedBranch& b : branches) total += b.sort().size();
    Names sort;
    sort.reserve(total);
    std::unordered_set<std::string_view> seen;
    seen.reserve(total);
    for (std::size_t k = branches.size(); k-- > 0;) {
      const PortSpan ports = branches[k].sort();
      for (const std::string& p : ports)
        if (!seen.count(p)) sort.push_back(p);
      seen.insert(ports.begin(), ports.end());
    }
    return sort;
  }

  // A large composition instantiates the same few processes over and over:
  // the last one found is kept (the check binds no process).
  const ProcessBinding* process(const std::string& name) {
    if (!lastProcess_ || name != lastName_) {
      lastProcess_ = lookupAs<ProcessBinding>(s_.global, key_(ns::process, name));
      lastName_ = name;
    }
    return lastProcess_;
  }

  ExpContext& cx_;
  CheckState& s_;
  EnvKeyBuffer key_;
  std::string lastName_;
  const ProcessBinding* lastProcess_ = nullptr;
};

}  // namespace

Composition* checkComposition(Composition* composition, ExpContext& cx) {
  return CompositionChecker(cx).check(composition, false).composition;
}

std::vector<const InstanceComp*> compositionLeaves(const Composition* composition) {
  std::vector<const InstanceComp*> leaves;
  std::vector<const Composition*> stack{composition};
  while (!stack.empty()) {
    const Composition* c = stack.back();
    stack.pop_back();
    if (const auto* i = c->as<InstanceComp>()) {
      leaves.push_back(i);
      continue;
    }
    const auto& branches = std::get<ParComp>(c->node).branches;
    for (auto it = branches.rbegin(); it != branches.rend(); ++it) stack.push_back(it->composition);
  }
  return leaves;
}

}  // namespace velc
