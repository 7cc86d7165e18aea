#include "compile/instantiate/unfold.h"

#include <algorithm>
#include <limits>
#include <ostream>

#include "compile/convert/flat_names.h"
#include "compile/convert/norm_alloc.h"
#include "compile/instantiate/instantiate.h"
#include "compile/instantiate/renaming.h"
#include "compile/instantiate/static_eval.h"
#include "compile/instantiate/static_eval_init.h"
#include "compile/instantiate/static_eval_store.h"
#include "compile/instantiate/substitution.h"

namespace velc {

DeclarationIndex::DeclarationIndex(const NormDeclList& program) {
  for (NormDeclRef d : program) {
    if (!d) continue;
    if (const auto* p = d->as<norm::ProcessDef>()) byName_.try_emplace(p->name, d);
    else if (const auto* c = d->as<norm::ComponentDef>()) byName_.try_emplace(c->name, d);
  }
}

const NormDecl* DeclarationIndex::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

namespace {

// What the walk over one component's composition needs.
struct UnfoldEnv {
  const ValueStore& store;     // the component's values, falling back on the enclosing ones
  const RenamingList& ports;   // (actual port, formal port) of the component instance
  const RenamingList& shared;  // (shared variable, by-reference parameter)
  std::vector<PriorityPair> priorities;
  // What the component instances met in the walk hand up to the component,
  // so that the model keeps their variables and local ports.
  std::vector<VarEntry> tmps;
  std::vector<VarEntry> vars;
  std::vector<LocalPortEntry> localPorts;
};

// The unfolded variables of one instance: its by-value parameters, then
// its declared variables, each store falling back on the one before.
struct InstanceValues {
  explicit InstanceValues(const ValueStore* enclosing) : tmps(enclosing), vars(&tmps) {}
  InstanceValues(const InstanceValues&) = delete;
  InstanceValues& operator=(const InstanceValues&) = delete;
  ValueStore tmps;
  ValueStore vars;
};

class Unfolder {
  // What the instances of one process declaration share.
  struct ProcessFacts {
    // Its member names, for its next instances.
    MemberSuffixes suffixes;
    // Whether its instances run its own init statement on the declared
    // names rather than a renamed copy; decided at the first instance.
    bool decided = false;
    bool initOnDeclaredNames = false;
    // Whether its variables' initial values are constants besides.
    bool constantValues = false;
    // Its variables under their declared names, in the order of the
    // instance's stores: each instance sets the values before its run.
    InstanceValues named{nullptr};
  };

  // Without by-reference parameters an instance's variables are its own:
  // no shared variable stands for one, and no name can meet another.
  static bool runsOnDeclaredNames(const norm::ProcessDef& p, ProcessFacts& facts) {
    if (!facts.decided) {
      bool byRef = false;
      for (const ParamEntry& param : p.params) byRef = byRef || param.kind == ParamKind::ByRef;
      facts.initOnDeclaredNames = !byRef && initRunsOnDeclaredNames(p);
      facts.decided = true;
      facts.constantValues = facts.initOnDeclaredNames && initialValuesAreConstant(p);
      if (facts.initOnDeclaredNames) {
        for (const VarEntry& t : p.tmps) facts.named.tmps.add(t.name, nullptr);
        for (const VarEntry& x : p.vars) facts.named.vars.add(x.name, nullptr);
      }
    }
    return facts.initOnDeclaredNames;
  }

 public:
  Unfolder(const DeclarationIndex& program, UnfoldCells& cells, Arena& arena, const PhaseContext& phase,
           std::int32_t detail)
      : program_(program),
        cells_(cells),
        arena_(arena),
        phase_(phase),
        eval_{&arena, phase, detail, false},
        silentStreams_{&silent_, &silent_, phase.streams ? phase.streams->in : nullptr},
        silentEval_{&arena, PhaseContext{&silentStreams_}, detail, false} {}

  NormDeclRef unfold(const NormDecl& d, const ValueStore& values, const RenamingList& ports,
                     const RenamingList& shared, const ValueStore* enclosing) {
    if (const auto* p = d.as<norm::ProcessDef>()) {
      norm::ProcessDef copy(*p);
      return process(copy, values, ports, shared, enclosing, nullptr, nullptr, nullptr);
    }
    if (const auto* c = d.as<norm::ComponentDef>()) return component(*c, values, ports, shared, enclosing);
    throw UnfoldFailure{"neither a process nor a component"};
  }

 private:
  // By-value parameters take the values of the instance's arguments; the
  // declared variables keep their initial values, folded in order.
  void setValues(InstanceValues& v, const std::vector<VarEntry>& tmps, const std::vector<VarEntry>& vars,
                 const ValueStore& values, const RenamingList& shared) {
    const RenameNames sharedNames{&shared};
    for (const VarEntry& t : tmps) {
      NormExpRef value = values.find(t.name);
      if (!value) throw UnfoldFailure{"temporary without a value"};
      v.tmps.add(t.name, value);
    }
    // Without by-reference parameters there is nothing to substitute.
    const bool renames = !shared.empty();
    for (const VarEntry& x : vars)
      v.vars.add(x.name, evalExp(renames ? substExp(x.value, sharedNames, arena_) : x.value, v.vars, eval_));
  }

  // Then the init statement runs on both.
  std::vector<std::string> evaluate(InstanceValues& v, const std::vector<VarEntry>& tmps,
                                    const std::vector<VarEntry>& vars, NormStmRef init, const ValueStore& values,
                                    const RenamingList& shared) {
    setValues(v, tmps, vars, values, shared);
    return runInit(v, init, shared);
  }

  std::vector<std::string> runInit(InstanceValues& v, NormStmRef init, const RenamingList& shared) {
    const RenameNames sharedNames{&shared};
    return evalInitStatement(shared.empty() ? init : substStm(init, sharedNames, arena_), v.tmps, v.vars, eval_);
  }

  // Whether the declared names fit the instance p: one per variable and
  // state, and none of its variables' flat names held by the enclosing
  // stores, which are read before the instance's own.
  static bool declaredNamesFit(const norm::ProcessDef& declared, const InstanceValues& named,
                               const norm::ProcessDef& p, const ValueStore* enclosing) {
    if (named.tmps.entries().size() != p.tmps.size() || named.vars.entries().size() != p.vars.size() ||
        declared.states.size() != p.states.size())
      return false;
    if (enclosing)
      for (const VarEntry& x : p.vars)
        if (enclosing->find(x.name)) return false;
    return true;
  }

  // setValues into the declared names' stores, for initial values that are
  // constants: they read no variable, so the names do not matter, and an
  // error quotes them as setValues would.
  void setDeclaredValues(InstanceValues& named, const norm::ProcessDef& p, const ValueStore& values) {
    for (std::size_t i = 0; i < p.tmps.size(); ++i) {
      NormExpRef value = values.find(p.tmps[i].name);
      if (!value) throw UnfoldFailure{"temporary without a value"};
      named.tmps.replaceAt(i, value);
    }
    for (std::size_t i = 0; i < p.vars.size(); ++i) named.vars.replaceAt(i, evalExp(p.vars[i].value, named.vars, eval_));
  }

  static void copyValues(const InstanceValues& v, InstanceValues& named) {
    for (std::size_t i = 0; i < v.tmps.entries().size(); ++i) named.tmps.replaceAt(i, v.tmps.entries()[i].value);
    for (std::size_t i = 0; i < v.vars.entries().size(); ++i) named.vars.replaceAt(i, v.vars.entries()[i].value);
  }

  // Runs the declaration's own init statement for the instance p on the
  // declared names, whose stores hold the instance's values, and gives the
  // targets' flat names. Any failure, silent here, answers false: the
  // caller then runs the renamed statement, which reports it.
  bool runOnDeclaredNames(const norm::ProcessDef& declared, InstanceValues& named, const norm::ProcessDef& p,
                          std::vector<std::string>& targets) {
    try {
      targets = evalInitStatement(declared.init, named.tmps, named.vars, silentEval_);
    } catch (const Bye&) {
      return false;
    }
    const FlatStates states{&declared.states, &p.states};
    for (std::string& t : targets) t = flatStateOf(states, p.name, t);
    return true;
  }

  // Empties the list and frees its room (an assignment of {} would keep it).
  template <class T>
  static void release(std::vector<T>& list) {
    std::vector<T>().swap(list);
  }

  static std::vector<VarEntry> withValues(std::vector<VarEntry> declared, const ValueStore& store) {
    for (std::size_t i = 0; i < declared.size(); ++i) declared[i].value = store.entries()[i].value;
    return declared;
  }

  // Takes the instance p over: it becomes the unfolded one.
  // `made`: the node holding p, which the instantiation made for this
  // walk alone; it then holds the result, and the instantiation
  // already gave the actions their ports and shared variables.
  // `declared`: the declaration of p (and what its instances share) when
  // the instantiation kept its init statement unrenamed, to be run on the
  // declared names.
  NormDeclRef process(norm::ProcessDef& p, const ValueStore& values, const RenamingList& ports,
                      const RenamingList& shared, const ValueStore* enclosing, NormDecl* made,
                      const norm::ProcessDef* declared, ProcessFacts* facts) {
    InstanceValues v(enclosing);
    bool valuesSet = false;
    std::vector<std::string> targets;
    const InstanceValues* left = &v;
    if (declared && declaredNamesFit(*declared, facts->named, p, enclosing)) {
      if (facts->constantValues) {
        setDeclaredValues(facts->named, p, values);
      } else {
        setValues(v, p.tmps, p.vars, values, shared);
        valuesSet = true;
        copyValues(v, facts->named);
      }
      if (runOnDeclaredNames(*declared, facts->named, p, targets)) left = &facts->named;
    }
    if (left == &v) {
      // Initial values evaluated once already evaluate again without a word.
      if (!valuesSet) setValues(v, p.tmps, p.vars, values, shared);
      NormStmRef init = declared ? renameInstanceInit(*declared, p, initScratch_, phase_) : p.init;
      targets = runInit(v, init, shared);
    }
    // Run once, the init statement is not kept: a renamed copy made in the
    // scratch arena goes now.
    initScratch_.reset();
    InstanceRecord record{InstanceRecord::Kind::Process, p.name, {}, p.states, {}};
    for (const ParamEntry& param : p.params)
      if (param.kind == ParamKind::ByRef) record.sharedVariables.push_back(lookupRenaming(shared, param.name));

    // The unfolded process is p itself, with its values and the init's
    // targets, and without the ports, parameters and constants now bound.
    release(p.ports);
    release(p.params);
    release(p.consts);
    p.tmps = withValues(std::move(p.tmps), left->tmps);
    p.vars = withValues(std::move(p.vars), left->vars);
    p.init = makeStm(arena_, norm::To{std::move(targets)});
    if (!made) {
      const RenameNames sharedNames{&shared};
      for (Trans& t : p.transitions) t.action = renamePortsStm(t.action, ports, sharedNames, arena_);
    }
    NormDeclRef result = made ? made : makeDecl(arena_, std::move(p));
    cells_.unfolded.push_back(result);
    cells_.instanceTree.push_back(std::move(record));
    return result;
  }

  NormDeclRef component(const norm::ComponentDef& c, const ValueStore& values, const RenamingList& ports,
                        const RenamingList& shared, const ValueStore* enclosing) {
    InstanceValues v(enclosing);
    std::vector<std::string> targets = evaluate(v, c.tmps, c.vars, c.init, values, shared);
    UnfoldEnv env{v.vars, ports, shared, {}, {}, {}, {}};
    env.priorities.reserve(c.priorities.size());
    for (const PriorityPair& pair : c.priorities) env.priorities.push_back(renamePriorityPair(pair, ports));

    NormCompRef body = composition(c.body, env);
    if (const auto* par = c.body->as<norm::Par>()) group(c.name, par->branches.size());

    norm::ComponentDef out;
    out.name = c.name;
    out.ports = c.ports;
    out.params = c.params;
    out.tmps = withValues(c.tmps, v.tmps);
    out.tmps.insert(out.tmps.end(), env.tmps.begin(), env.tmps.end());
    out.vars = withValues(c.vars, v.vars);
    out.vars.insert(out.vars.end(), env.vars.begin(), env.vars.end());
    out.localPorts = c.localPorts;
    out.localPorts.insert(out.localPorts.end(), env.localPorts.begin(), env.localPorts.end());
    out.init = makeStm(arena_, norm::To{std::move(targets)});
    out.body = body;
    NormDeclRef result = makeDecl(arena_, std::move(out));
    cells_.unfolded.push_back(result);
    return result;
  }

  // Replaces the last `count` records of the instance tree by one
  // component record holding them.
  void group(std::string name, std::size_t count) {
    std::vector<InstanceRecord>& tree = cells_.instanceTree;
    if (count > tree.size()) throw UnfoldFailure{"instance tree shorter than the branches"};
    InstanceRecord record{InstanceRecord::Kind::Component, std::move(name), {}, {}, {}};
    const auto first = tree.end() - static_cast<std::ptrdiff_t>(count);
    record.parts.assign(std::make_move_iterator(first), std::make_move_iterator(tree.end()));
    tree.erase(first, tree.end());
    tree.push_back(std::move(record));
  }

  // Room for at least the records of `count` more branches, grown as
  // push_back would grow it: a wide composition moves no record.
  void reserveRecords(std::size_t count) {
    std::vector<InstanceRecord>& tree = cells_.instanceTree;
    if (tree.capacity() - tree.size() < count) tree.reserve(std::max(tree.size() + count, 2 * tree.capacity()));
  }

  NormCompRef composition(NormCompRef c, UnfoldEnv& env) {
    if (const auto* inst = c->as<norm::Instantiation>()) return instance(*inst, env);
    const auto* par = c->as<norm::Par>();
    if (!par) throw UnfoldFailure{"composition form"};
    norm::Par out;
    out.branches.reserve(par->branches.size());
    reserveRecords(par->branches.size());
    for (const norm::ParBranch& b : par->branches) {
      std::vector<std::string> sync;
      sync.reserve(b.syncPorts.size());
      for (const std::string& p : b.syncPorts) sync.push_back(lookupRenaming(env.ports, p));
      NormCompRef unfolded;
      if (const auto* nested = b.composition->as<norm::Par>()) {
        if (cells_.anonymous == std::numeric_limits<std::int32_t>::max()) throw UnfoldFailure{"anonymous counter"};
        std::string name = anonGroupName(++cells_.anonymous);
        unfolded = composition(b.composition, env);
        group(std::move(name), nested->branches.size());
      } else {
        unfolded = composition(b.composition, env);
      }
      out.branches.push_back(norm::ParBranch{unfolded, std::move(sync)});
    }
    return makeComp(arena_, norm::Priority{env.priorities, makeComp(arena_, std::move(out))});
  }

  static const std::vector<PortEntry>& formalPorts(const NormDecl& d) {
    if (const auto* p = d.as<norm::ProcessDef>()) return p->ports;
    return std::get<norm::ComponentDef>(d.node).ports;
  }

  static const std::vector<ParamEntry>& parameters(const NormDecl& d) {
    if (const auto* p = d.as<norm::ProcessDef>()) return p->params;
    return std::get<norm::ComponentDef>(d.node).params;
  }
  static std::vector<ParamEntry>& parameters(NormDecl& d) {
    if (auto* p = std::get_if<norm::ProcessDef>(&d.node)) return p->params;
    return std::get<norm::ComponentDef>(d.node).params;
  }

  NormCompRef instance(const norm::Instantiation& inst, UnfoldEnv& env) {
    const NormDecl* decl = program_.find(inst.name);
    if (!decl) throw UnfoldFailure{"instance of an unknown declaration"};
    const std::vector<PortEntry>& formal = formalPorts(*decl);
    if (formal.size() != inst.portArgs.size()) throw UnfoldFailure{"port argument count"};
    // Instantiation keeps the formal ports and the by-reference parameters,
    // so their binding is known before the instance is made.
    const std::vector<ParamEntry>& declared = parameters(*decl);
    if (declared.size() != inst.valueArgs.size()) throw UnfoldFailure{"value argument count"};

    // A process instance, which makes no instance of its own, fills the
    // lists kept for every process instance instead of new ones.
    const auto* declaredProcess = decl->as<norm::ProcessDef>();
    const bool isProcess = declaredProcess != nullptr;
    RenamingList componentPorts;
    ValueStore componentValues;
    RenamingList& ports = isProcess ? processPorts_ : componentPorts;
    ValueStore& values = isProcess ? processValues_ : componentValues;
    ports.clear();
    values.clear();

    // The ports passed down are the ports of this component instance as
    // its own instance renamed them.
    ports.reserve(0, formal.size());
    for (std::size_t i = 0; i < formal.size(); ++i)
      ports.pushBack(lookupRenaming(env.ports, inst.portArgs[i]), formal[i].name);
    RenamingList shared;
    for (std::size_t i = 0; i < declared.size(); ++i)
      if (declared[i].kind == ParamKind::ByRef)
        if (const auto* ref = inst.valueArgs[i]->as<norm::Ref>())
          shared.pushBack(lookupRenaming(env.shared, ref->name), declared[i].name);

    // A process instance gets its ports and shared variables while it is
    // renamed, in the same walk over its actions.
    const InstanceBinding binding{&ports, &shared};
    ProcessFacts* facts = isProcess ? &facts_[decl] : nullptr;
    const bool keepInit = facts && runsOnDeclaredNames(*declaredProcess, *facts);
    NormDeclRef made = instantiate(*decl, cells_, arena_, phase_, isProcess ? &binding : nullptr,
                                   isProcess ? &initScratch_ : nullptr, facts ? &facts->suffixes : nullptr,
                                   keepInit);
    // The instance was made for this walk alone (in the arena, not const).
    NormDecl* own = const_cast<NormDecl*>(made);
    std::vector<ParamEntry>& params = parameters(*own);
    if (params.size() != inst.valueArgs.size()) throw UnfoldFailure{"value argument count"};

    const RenameNames sharedNames{&env.shared};
    for (std::size_t i = 0; i < params.size(); ++i) {
      ParamEntry& param = params[i];
      NormExpRef arg = inst.valueArgs[i];
      if (param.kind == ParamKind::ByValue) {
        NormExpRef value = evalExp(env.shared.empty() ? arg : substExp(arg, sharedNames, arena_), env.store, eval_);
        // The unfolded process drops its parameters: their names can move.
        values.add(isProcess ? std::move(param.name) : param.name, value);
        continue;
      }
      const auto* ref = arg->as<norm::Ref>();
      if (!ref) throw UnfoldFailure{"reference argument that is no Ref"};
      if (!env.store.find(lookupRenaming(env.shared, ref->name))) {
        phase_.err() << "cannot compile: shared variable " << lookupRenaming(env.shared, ref->name)
                     << " must be initialized\n";
        phase_.stop();
      }
    }

    // A process instance is taken over rather than copied.
    NormDeclRef unfolded =
        isProcess ? process(std::get<norm::ProcessDef>(own->node), values, ports, shared, &env.store, own,
                            keepInit ? declaredProcess : nullptr, facts)
                  : unfold(*made, values, ports, shared, &env.store);
    if (const auto* p = unfolded->as<norm::ProcessDef>())
      return makeComp(arena_, norm::Instantiation{p->name, {}, {}});
    const auto& c = std::get<norm::ComponentDef>(unfolded->node);
    env.tmps.insert(env.tmps.end(), c.tmps.begin(), c.tmps.end());
    env.vars.insert(env.vars.end(), c.vars.begin(), c.vars.end());
    env.localPorts.insert(env.localPorts.end(), c.localPorts.begin(), c.localPorts.end());
    return c.body;
  }

  const DeclarationIndex& program_;
  UnfoldCells& cells_;
  Arena& arena_;
  const PhaseContext& phase_;
  EvalContext eval_;
  // The evaluation of an init statement on declared names writes nowhere:
  // what it would report is reported by the renamed statement's run.
  std::ostream silent_{nullptr};
  StreamCells silentStreams_;
  EvalContext silentEval_;
  // Where an instance's init statement is renamed when what it leaves
  // cannot point into it; emptied once the statement has run.
  Arena initScratch_;
  // The ports and parameter values of the process instance being unfolded,
  // kept from one instance to the next for their room.
  RenamingList processPorts_;
  ValueStore processValues_;
  std::unordered_map<const NormDecl*, ProcessFacts> facts_;
};

}  // namespace

NormDeclRef unfoldProgram(const NormDecl& main, const DeclarationIndex& program, UnfoldCells& cells,
                          Arena& arena, const PhaseContext& phase, std::int32_t detail) {
  const ValueStore noValues;
  const RenamingList none;
  return Unfolder(program, cells, arena, phase, detail).unfold(main, noValues, none, none, nullptr);
}

NormDeclRef unfoldProgram(const NormDecl& main, const NormDeclList& program, UnfoldCells& cells, Arena& arena,
                          const PhaseContext& phase, std::int32_t detail) {
  return unfoldProgram(main, DeclarationIndex(program), cells, arena, phase, detail);
}

}  // namespace velc
