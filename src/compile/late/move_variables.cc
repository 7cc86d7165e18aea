#include "compile/late/move_variables.h"

#include <optional>
#include <unordered_set>

#include "base/internal_failure.h"
#include "compile/convert/norm_alloc.h"
#include "compile/instantiate/static_eval.h"
#include "compile/instantiate/substitution.h"
#include "compile/late/simplify_stm.h"
#include "compile/late/sort_names.h"
#include "compile/late/stm_var_uses.h"
#include "compile/convert/var_uses.h"

namespace velc {

namespace {

// The summary of the transitions so far (a) with one more transition (b).
std::uint8_t combineUses(std::uint8_t a, std::uint8_t b) {
  using namespace var_use;
  switch (b) {
    case kUnused:
      return a;
    case kTemporary:
      return a == kState || a == kRead ? kState : kTemporary;
    case kPartlyWritten:
    case kWritten:
      if (a == kUnused) return b;
      return a == kRead ? kState : a;
    case kRead:
      return a == kRead || a == kUnused ? kRead : kState;
    default:
      return kState;
  }
}

// Types whose initial value may stand for the variable in expressions.
bool isScalar(NormTypeRef t) {
  return t && (t->is<norm::Int>() || t->is<norm::Nat>() || t->is<norm::Bool>() || t->is<norm::Enum>() ||
               t->is<norm::Union>() || t->is<norm::Interval>() || t->is<norm::UnsignedShort>() ||
               t->is<norm::Short>() || t->is<norm::UnsignedChar>() || t->is<norm::Char>());
}

class VariablePass {
 public:
  VariablePass(const std::vector<std::string>& protectedNames, const MoveVariablesSettings& settings,
               DeadTransitionList& dead, DeadNameList& deadNames, Arena& arena, const PhaseContext& phase)
      : protected_(protectedNames.begin(), protectedNames.end()),
        settings_(settings),
        dead_(dead),
        deadNames_(deadNames),
        arena_(arena),
        phase_(phase) {}

  norm::ProcessDef round(norm::ProcessDef p, bool& changed) {
    std::vector<const VarEntry*> declared;
    for (const auto* list : {&p.consts, &p.tmps, &p.vars})
      for (const VarEntry& v : *list) declared.push_back(&v);

    // A protected variable is state from the start, with or without
    // transitions; the others start unused and are tracked per transition.
    VarUseStart summary;
    VarUseStart tracked;
    for (const VarEntry* v : declared) {
      bool isProtected = protected_.count(v->name) != 0;
      summary.try_emplace(v->name, isProtected ? var_use::kState : var_use::kUnused);
      if (!isProtected) tracked.try_emplace(v->name, var_use::kUnused);
    }
    for (const Trans& t : p.transitions) {
      VarUses uses(tracked);
      stmVarUses(*t.action, uses);
      for (const auto& [name, kind] : uses.touched()) {
        std::uint8_t& a = summary.find(name)->second;
        a = combineUses(a, kind);
      }
    }

    // The variables and transitions are sorted out below; the rest is
    // taken over.
    norm::ProcessDef out;
    out.name = std::move(p.name);
    out.ports = std::move(p.ports);
    out.params = std::move(p.params);
    out.states = std::move(p.states);
    out.portDecls = std::move(p.portDecls);
    out.priorities = std::move(p.priorities);
    ValueStore known;
    ReadsNames removed;
    for (const VarEntry* v : declared) {
      switch (summary.find(v->name)->second) {
        case var_use::kState:
          out.vars.push_back(*v);
          break;
        case var_use::kTemporary:
          out.tmps.push_back(*v);
          break;
        case var_use::kRead:
          if (isScalar(v->type))
            known.add(v->name, v->value);
          else
            out.consts.push_back(*v);
          break;
        default:
          removed.names.insert(v->name);
          break;
      }
    }

    const auto* init = p.init ? p.init->as<norm::To>() : nullptr;
    if (!init) reportUnexpectedFailure("moveVariables", phase_);
    out.init = makeStm(arena_, norm::To{sortNames(init->targets)});

    const VarQuery removedQuery{std::move(removed)};
    const EvalContext eval{&arena_, phase_, settings_.detail, false};
    const SimplifyContext simplify{known, removedQuery, settings_.keepTrans, changed, eval};
    out.transitions.reserve(p.transitions.size());
    for (Trans& t : p.transitions) {
      std::optional<NormStmRef> action = simplifyStm(t.action, simplify);
      if (!action) {
        if (t.label.parts.size() != 1) reportUnexpectedFailure("moveVariables", phase_);
        changed = true;
        dead_.pushFront(t.label.parts.front(), t.lower);
        if (settings_.properties) deadNames_.push_front(t.label.parts.front());
        continue;
      }
      out.transitions.push_back(
          Trans{std::move(t.lower), t.interval, *action, sortNames(t.sources), std::move(t.label)});
    }
    return out;
  }

 private:
  std::unordered_set<std::string> protected_;
  const MoveVariablesSettings& settings_;
  DeadTransitionList& dead_;
  DeadNameList& deadNames_;
  Arena& arena_;
  const PhaseContext& phase_;
};

}  // namespace

std::vector<std::string> protectedVariables(const TranslationLists& lists) {
  std::vector<std::string> names;
  for (const InstrumentationEntry& e : lists.instrumentation) names.push_back(e.first);
  // A state observer's expression is also evaluated over the initial state
  // and the observer views, outside every transition.
  for (const ValueProbeEntry& e : lists.valueProbes) {
    names.push_back(e.variable);
    if (e.value != nullptr) readVarsExp(*e.value, names);
  }
  names.insert(names.end(), lists.observedVariables.begin(), lists.observedVariables.end());
  return names;
}

norm::ProcessDef moveVariables(norm::ProcessDef model, const std::vector<std::string>& protectedNames,
                               const MoveVariablesSettings& settings, DeadTransitionList& dead,
                               DeadNameList& deadNames, Arena& arena, const PhaseContext& phase) {
  VariablePass pass(protectedNames, settings, dead, deadNames, arena, phase);
  for (;;) {
    bool changed = false;
    model = pass.round(std::move(model), changed);
    if (!changed) return model;
  }
}

}  // namespace velc
