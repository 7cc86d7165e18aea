#include "compile/instantiate/instantiate.h"

#include "base/internal_failure.h"
#include "compile/convert/flat_names.h"
#include "compile/convert/norm_alloc.h"
#include "compile/convert/seq_walk.h"
#include "compile/instantiate/renaming.h"

namespace velc {

namespace {

// Whether a value is built of constants alone. Renaming hands such a part
// back as it is, so what the init statement assigns is then a node of the
// declaration, or one the evaluation makes, and never one of the copy.
bool isConstantValue(NormExpRef e) {
  InlineStack<NormExpRef, 16> pending;
  pending.push_back(e);
  while (!pending.empty()) {
    const NormExp& x = *pending.back();
    pending.pop_back();
    if (x.is<norm::True>() || x.is<norm::False>() || x.is<norm::IntConst>() || x.is<norm::EnumConst>() ||
        x.is<norm::UnionConst>())
      continue;
    if (const auto* n = x.as<norm::Construct>()) pending.push_back(n->argument);
    else if (const auto* n = x.as<norm::Unary>()) pending.push_back(n->operand);
    else if (const auto* n = x.as<norm::Binary>()) {
      pending.push_back(n->left);
      pending.push_back(n->right);
    } else if (const auto* n = x.as<norm::ArrayLit>()) {
      for (NormExpRef y : n->elements) pending.push_back(y);
    } else if (const auto* n = x.as<norm::QueueLit>()) {
      for (NormExpRef y : n->elements) pending.push_back(y);
    } else if (const auto* n = x.as<norm::RecordLit>())
      for (const norm::FieldValue& f : n->fields) pending.push_back(f.value);
    else return false;
  }
  return true;
}

// Whether the init statement is made of the statements its evaluation
// runs (null, jumps, assignments, sequences, conditionals and loops) and
// `accepts` each of them.
template <class Accepts>
bool initStatementsAll(NormStmRef init, Accepts&& accepts) {
  InlineStack<NormStmRef, 16> pending;
  pending.push_back(init);
  while (!pending.empty()) {
    const NormStm& s = *pending.back();
    pending.pop_back();
    if (!accepts(s)) return false;
    if (s.is<norm::Null>() || s.is<norm::To>() || s.is<norm::Assign>()) continue;
    if (const auto* n = s.as<norm::Seq>()) {
      pending.push_back(n->first);
      pending.push_back(n->second);
    } else if (const auto* n = s.as<norm::If>()) {
      pending.push_back(n->thenPart);
      pending.push_back(n->elsePart);
    } else if (const auto* n = s.as<norm::While>()) {
      pending.push_back(n->body);
    } else if (const auto* n = s.as<norm::Foreach>()) {
      pending.push_back(n->body);
    } else {
      return false;
    }
  }
  return true;
}

bool assignsConstant(const NormStm& s) {
  const auto* n = s.as<norm::Assign>();
  return !n || isConstantValue(n->value);
}

// Whether every value the init statement assigns is constant; the
// conditions it tests may read anything, since they are only decided.
bool assignsConstantsOnly(NormStmRef init) { return initStatementsAll(init, assignsConstant); }

// Whether an expression holds a LetExp, which renaming refuses.
bool holdsLetExp(NormExpRef e) {
  InlineStack<NormExpRef, 16> pending;
  pending.push_back(e);
  auto all = [&pending](const NormExpList& xs) {
    for (NormExpRef x : xs) pending.push_back(x);
  };
  while (!pending.empty()) {
    const NormExp& x = *pending.back();
    pending.pop_back();
    if (x.is<norm::LetExp>()) return true;
    if (const auto* n = x.as<norm::Construct>()) pending.push_back(n->argument);
    else if (const auto* n = x.as<norm::Matches>()) pending.push_back(n->value);
    else if (const auto* n = x.as<norm::Destr>()) pending.push_back(n->value);
    else if (const auto* n = x.as<norm::Field>()) pending.push_back(n->record);
    else if (const auto* n = x.as<norm::Unary>()) pending.push_back(n->operand);
    else if (const auto* n = x.as<norm::Index>()) {
      pending.push_back(n->array);
      pending.push_back(n->index);
    } else if (const auto* n = x.as<norm::Binary>()) {
      pending.push_back(n->left);
      pending.push_back(n->right);
    } else if (const auto* n = x.as<norm::QueueBinary>()) {
      pending.push_back(n->first);
      pending.push_back(n->second);
    } else if (const auto* n = x.as<norm::Cond>()) {
      pending.push_back(n->condition);
      pending.push_back(n->ifTrue);
      pending.push_back(n->ifFalse);
    } else if (const auto* n = x.as<norm::Call>()) all(n->args);
    else if (const auto* n = x.as<norm::ExternCall>()) all(n->args);
    else if (const auto* n = x.as<norm::QueueLit>()) all(n->elements);
    else if (const auto* n = x.as<norm::ArrayLit>()) all(n->elements);
    else if (const auto* n = x.as<norm::RecordLit>())
      for (const norm::FieldValue& f : n->fields) pending.push_back(f.value);
  }
  return false;
}

std::string suffix(std::string_view kind, std::string_view name) {
  std::string out(kind);
  out += mangleName(name);
  return out;
}

template <class Entry>
std::vector<std::string> variableSuffixes(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(suffix("_v", e.name));
  return out;
}

// Past this many variables a name is found through the slots.
constexpr std::size_t kScannedVariables = 8;

bool hasManyVariables(const norm::ProcessDef& p) {
  return p.params.size() + p.tmps.size() + p.vars.size() > kScannedVariables;
}

// The renaming's order: by-value parameters, then tmps, then vars, a later
// entry overriding an earlier one of the same name.
VariableSlots variableSlots(const norm::ProcessDef& p) {
  using List = VariableSlot::List;
  VariableSlots out;
  for (std::size_t i = 0; i < p.params.size(); ++i)
    if (p.params[i].kind == ParamKind::ByValue) out.insert_or_assign(p.params[i].name, VariableSlot{List::Params, i});
  for (std::size_t i = 0; i < p.tmps.size(); ++i) out.insert_or_assign(p.tmps[i].name, VariableSlot{List::Tmps, i});
  for (std::size_t i = 0; i < p.vars.size(); ++i) out.insert_or_assign(p.vars[i].name, VariableSlot{List::Vars, i});
  return out;
}

// The renaming of a process instance's variables, read in place: a declared
// name gives the flat name of the instance entry made for it, so that no
// name is copied into a list of pairs. As in that list, the entries renamed
// last win: vars, then tmps, then by-value parameters.
class FlatVariables final : public VariableAliases {
 public:
  // `made` holds the entries of `declared` renamed, in the same order;
  // `slots` are declared's, or nullptr for a scan.
  FlatVariables(const norm::ProcessDef& declared, const norm::ProcessDef& made, const VariableSlots* slots)
      : declared_(declared), made_(made), slots_(slots) {}

  const std::string* find(std::string_view name) const override {
    if (slots_) {
      auto it = slots_->find(name);
      return it == slots_->end() ? nullptr : &slotName(it->second);
    }
    for (std::size_t i = declared_.vars.size(); i-- > 0;)
      if (declared_.vars[i].name == name) return &made_.vars[i].name;
    for (std::size_t i = declared_.tmps.size(); i-- > 0;)
      if (declared_.tmps[i].name == name) return &made_.tmps[i].name;
    for (std::size_t i = declared_.params.size(); i-- > 0;)
      if (declared_.params[i].kind == ParamKind::ByValue && declared_.params[i].name == name)
        return &made_.params[i].name;
    return nullptr;
  }

 private:
  const std::string& slotName(const VariableSlot& slot) const {
    switch (slot.list) {
      case VariableSlot::List::Params:
        return made_.params[slot.index].name;
      case VariableSlot::List::Tmps:
        return made_.tmps[slot.index].name;
      case VariableSlot::List::Vars:
        break;
    }
    return made_.vars[slot.index].name;
  }

  const norm::ProcessDef& declared_;
  const norm::ProcessDef& made_;
  const VariableSlots* slots_;
};

void makeSuffixes(const norm::ProcessDef& p, MemberSuffixes& m) {
  m.params = variableSuffixes(p.params);
  m.tmps = variableSuffixes(p.tmps);
  m.vars = variableSuffixes(p.vars);
  m.states.reserve(p.states.size());
  for (const std::string& s : p.states) m.states.push_back(suffix("_s", s));
  for (const Trans& t : p.transitions) {
    for (const std::string& l : t.lower) m.transitions.push_back(suffix("_t", l));
    for (const std::string& l : t.label.parts) m.transitions.push_back(suffix("_t", l));
  }
  if (hasManyVariables(p)) m.variables = variableSlots(p);
  m.made = true;
}

// Whether the names were made for a declaration of p's shape.
bool fits(const MemberSuffixes& m, const norm::ProcessDef& p) {
  std::size_t transitionNames = 0;
  for (const Trans& t : p.transitions) transitionNames += t.lower.size() + t.label.parts.size();
  return m.params.size() == p.params.size() && m.tmps.size() == p.tmps.size() && m.vars.size() == p.vars.size() &&
         m.states.size() == p.states.size() && m.transitions.size() == transitionNames;
}

class Instantiator {
 public:
  Instantiator(std::string prefix, const InstanceBinding* binding, Arena& arena, Arena* initArena,
               const PhaseContext& phase)
      : prefix_(std::move(prefix)), binding_(binding), arena_(arena), initArena_(initArena), phase_(phase) {}

  NormDeclRef process(const norm::ProcessDef& p, MemberSuffixes* suffixes, bool keepInit) {
    if (suffixes && !suffixes->made) makeSuffixes(p, *suffixes);
    if (suffixes && !fits(*suffixes, p)) suffixes = nullptr;
    suffixes_ = suffixes;
    // Built in its node: a process definition is large to move.
    NormDecl* made = arena_.make<NormDecl>(NormDecl{norm::ProcessDef{}});
    norm::ProcessDef& out = std::get<norm::ProcessDef>(made->node);
    out.name = prefix_;
    // Bound formal ports are left out: nothing reads them any more.
    if (!binding_) out.ports = p.ports;
    out.params = params(p.params);
    out.tmps = variables(p.tmps, suffixes ? &suffixes->tmps : nullptr);
    out.vars = variables(p.vars, suffixes ? &suffixes->vars : nullptr);
    // The entries are complete: the renaming reads their names from here on.
    VariableSlots ownSlots;
    const VariableSlots* slots = nullptr;
    if (hasManyVariables(p)) {
      if (!suffixes) ownSlots = variableSlots(p);
      slots = suffixes ? &suffixes->variables : &ownSlots;
    }
    const FlatVariables aliases(p, out, slots);
    renameValues(out.tmps, aliases);
    renameValues(out.vars, aliases);
    out.states.reserve(p.states.size());
    for (std::size_t i = 0; i < p.states.size(); ++i)
      out.states.push_back(suffixes ? member(suffixes->states[i]) : flatState(prefix_, p.states[i]));
    out.portDecls = p.portDecls;
    out.priorities = p.priorities;
    const FlatStates states{&p.states, &out.states};
    if (keepInit) {
      out.init = p.init;
    } else {
      Arena& initTo = initArena_ && assignsConstantsOnly(p.init) ? *initArena_ : arena_;
      out.init = renameBoundStm(p.init, aliases, prefix_, states, nullptr, initTo, phase_);
    }
    out.transitions.reserve(p.transitions.size());
    RenamedLeaves leaves;
    for (const Trans& t : p.transitions) transition(t, aliases, states, leaves, out.transitions.emplace_back());
    return made;
  }

  NormDeclRef component(const norm::ComponentDef& c) {
    norm::ComponentDef out;
    out.name = prefix_;
    out.ports = c.ports;
    out.params = params(c.params);
    out.tmps = variables(c.tmps);
    out.vars = variables(c.vars);
    // The variables' renaming, in the order a process's has.
    RenamingList aliases;
    aliases.reserve(out.params.size() + out.tmps.size() + out.vars.size(), 0);
    for (std::size_t i = 0; i < c.params.size(); ++i)
      if (c.params[i].kind == ParamKind::ByValue) aliases.pushFront(out.params[i].name, c.params[i].name);
    for (std::size_t i = 0; i < c.tmps.size(); ++i) aliases.pushFront(out.tmps[i].name, c.tmps[i].name);
    for (std::size_t i = 0; i < c.vars.size(); ++i) aliases.pushFront(out.vars[i].name, c.vars[i].name);
    renameValues(out.tmps, aliases);
    renameValues(out.vars, aliases);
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
    out.init = renameStm(c.init, aliases, prefix_, arena_, phase_);
    out.body = renameComposition(c.body, localPorts, aliases, arena_, phase_);
    return makeDecl(arena_, std::move(out));
  }

 private:
  // By-value parameters enter the variable renaming; by-reference ones
  // keep their names for the unfolding to bind.
  std::vector<ParamEntry> params(const std::vector<ParamEntry>& in) {
    std::vector<ParamEntry> out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      const ParamEntry& p = in[i];
      if (p.kind != ParamKind::ByValue) {
        out.push_back(p);
        continue;
      }
      std::string flat = suffixes_ ? member(suffixes_->params[i]) : flatVariable(prefix_, p.name);
      out.push_back(ParamEntry{p.type, p.kind, std::move(flat)});
    }
    return out;
  }

  // The names first, so that every initial value sees the whole renaming;
  // the values are renamed by renameValues.
  std::vector<VarEntry> variables(const std::vector<VarEntry>& in, const std::vector<std::string>* suffixes = nullptr) {
    std::vector<VarEntry> out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      const VarEntry& v = in[i];
      std::string flat = suffixes ? member((*suffixes)[i]) : flatVariable(prefix_, v.name);
      out.push_back(VarEntry{v.value, v.type, std::move(flat)});
    }
    return out;
  }

  void renameValues(std::vector<VarEntry>& vars, const VariableAliases& aliases) {
    for (VarEntry& v : vars) v.value = aliasvExp(v.value, aliases, arena_, phase_);
  }

  // The prefix followed by a mangled member name: the member's flat name.
  std::string member(const std::string& suffix) const {
    std::string out;
    out.reserve(prefix_.size() + suffix.size());
    out.append(prefix_).append(suffix);
    return out;
  }

  std::vector<std::string> transitionNames(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& n : names)
      out.push_back(suffixes_ ? member(suffixes_->transitions[nextTransition_++]) : flatTransition(prefix_, n));
    return out;
  }

  // Fills `out`, a new entry of the instance's transitions, so that the
  // transition is built in place rather than moved there.
  void transition(const Trans& t, const VariableAliases& aliases, const FlatStates& states, RenamedLeaves& leaves,
                  Trans& out) {
    if (t.label.parts.size() != 1) reportUnexpectedFailure("instantiate", phase_);
    out.lower = transitionNames(t.lower);
    out.interval = t.interval;
    out.action = renameBoundStm(t.action, aliases, prefix_, states, binding_, arena_, phase_, &leaves);
    out.sources.reserve(t.sources.size());
    for (const std::string& s : t.sources) out.sources.push_back(flatStateOf(states, prefix_, s));
    out.label.comms = t.label.comms;
    out.label.port = t.label.port;
    out.label.parts = transitionNames(t.label.parts);
  }

  std::string prefix_;
  const InstanceBinding* binding_;
  Arena& arena_;
  Arena* initArena_;
  const PhaseContext& phase_;
  const MemberSuffixes* suffixes_ = nullptr;
  std::size_t nextTransition_ = 0;  // the next of suffixes_->transitions
};

}  // namespace

NormDeclRef instantiate(const NormDecl& decl, UnfoldCells& cells, Arena& arena, const PhaseContext& phase,
                        const InstanceBinding* binding, Arena* initArena, MemberSuffixes* suffixes,
                        bool keepInit) {
  const auto* process = decl.as<norm::ProcessDef>();
  const auto* component = decl.as<norm::ComponentDef>();
  if (!process && !component) reportUnexpectedFailure("instantiate", phase);
  const std::string& name = process ? process->name : component->name;
  std::optional<std::int32_t> number = cells.instances.next(name);
  if (!number) throw UnfoldFailure{"instance number overflow"};
  try {
    Instantiator instance(instancePrefix(name, *number), binding, arena, initArena, phase);
    return process ? instance.process(*process, suffixes, keepInit) : instance.component(*component);
  } catch (const Bye&) {
    throw;
  } catch (...) {
    reportUnexpectedFailure("instantiate", phase);
  }
}

bool initRunsOnDeclaredNames(const norm::ProcessDef& p) {
  return initStatementsAll(p.init, [](const NormStm& s) {
    if (const auto* n = s.as<norm::Assign>()) return isConstantValue(n->value) && !holdsLetExp(n->target);
    if (const auto* n = s.as<norm::If>()) return !holdsLetExp(n->condition);
    if (const auto* n = s.as<norm::While>()) return !holdsLetExp(n->condition);
    if (const auto* n = s.as<norm::Foreach>()) return !holdsLetExp(n->variable);
    return true;
  });
}

bool initialValuesAreConstant(const norm::ProcessDef& p) {
  for (const VarEntry& x : p.vars)
    if (!x.value || !isConstantValue(x.value)) return false;
  return true;
}

NormStmRef renameInstanceInit(const norm::ProcessDef& declared, const norm::ProcessDef& made, Arena& arena,
                              const PhaseContext& phase) {
  if (declared.params.size() != made.params.size() || declared.tmps.size() != made.tmps.size() ||
      declared.vars.size() != made.vars.size() || declared.states.size() != made.states.size())
    reportUnexpectedFailure("instantiate", phase);
  // The renaming instantiate made.
  const bool many = hasManyVariables(declared);
  const VariableSlots slots = many ? variableSlots(declared) : VariableSlots{};
  const FlatVariables aliases(declared, made, many ? &slots : nullptr);
  const FlatStates states{&declared.states, &made.states};
  try {
    return renameBoundStm(declared.init, aliases, made.name, states, nullptr, arena, phase);
  } catch (const Bye&) {
    throw;
  } catch (...) {
    reportUnexpectedFailure("instantiate", phase);
  }
}

}  // namespace velc
