#include "compile/late/move_variables.h"

#include <optional>
#include <string_view>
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

// The variables of a model in the order the pass declares them.
std::vector<VarEntry*> declaredVariables(norm::ProcessDef& p) {
  std::vector<VarEntry*> declared;
  declared.reserve(p.consts.size() + p.tmps.size() + p.vars.size());
  for (auto* list : {&p.consts, &p.tmps, &p.vars})
    for (VarEntry& v : *list) declared.push_back(&v);
  return declared;
}

// Rounds only ever drop variables and transitions, so the tracked names
// are set up once, and each unprotected variable gets a number under which
// the rounds keep its summary. A round also keeps how each transition uses
// the variables: a transition whose action a round left as it was needs no
// new walk in the next one, and no new simplification unless it mentions a
// variable that the next round replaces or removes.
class VariablePass {
 public:
  VariablePass(norm::ProcessDef& model, const std::vector<std::string>& protectedNames,
               const MoveVariablesSettings& settings, DeadTransitionList& dead, DeadNameList& deadNames,
               Arena& arena, const PhaseContext& phase)
      : protected_(protectedNames.begin(), protectedNames.end()),
        settings_(settings),
        dead_(dead),
        deadNames_(deadNames),
        arena_(arena),
        phase_(phase) {
    std::vector<const std::string*> names;
    std::size_t length = 0;
    for (const VarEntry* v : declaredVariables(model)) {
      if (protected_.count(v->name)) continue;
      names.push_back(&v->name);
      length += v->name.size() + 1;
    }
    // One text for all names, never reallocated: the table views it, and
    // each name's number is found at the place where its text starts.
    text_.reserve(length);
    idAt_.assign(length, 0);
    tracked_.reserve(names.size());
    for (const std::string* name : names) {
      if (tracked_.find(*name) != nullptr) continue;
      std::size_t at = text_.size();
      text_ += *name;
      text_ += '\0';  // an empty name still gets a place of its own
      idAt_[at] = static_cast<std::uint32_t>(tracked_.size());
      tracked_.add(std::string_view(text_.data() + at, name->size()), var_use::kUnused);
    }
  }

  norm::ProcessDef round(norm::ProcessDef p, bool& changed) {
    std::vector<VarEntry*> declared = declaredVariables(p);
    std::vector<std::uint8_t> summary = usesOf(p.transitions);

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
    // Each variable's place, found first so that every list is allocated
    // once at its size: the last round's lists stay to the end of the run.
    std::vector<std::optional<std::uint32_t>> ids;
    std::vector<Place> places;
    ids.reserve(declared.size());
    places.reserve(declared.size());
    std::size_t counts[kPlaces] = {};
    for (const VarEntry* v : declared) {
      ids.push_back(idOf(v->name));
      places.push_back(placeOf(*v, ids.back() ? summary[*ids.back()] : var_use::kState));
      ++counts[places.back()];
    }
    out.vars.reserve(counts[kStateVariable]);
    out.tmps.reserve(counts[kTemporaryVariable]);
    out.consts.reserve(counts[kConstant]);
    removed.names.reserve(counts[kRemoved]);
    // By number: whether the variable is replaced by its value or removed.
    std::vector<bool> leaves(tracked_.size(), false);
    for (std::size_t i = 0; i < declared.size(); ++i) {
      VarEntry& v = *declared[i];
      switch (places[i]) {
        case kStateVariable:
          out.vars.push_back(std::move(v));
          break;
        case kTemporaryVariable:
          out.tmps.push_back(std::move(v));
          break;
        case kConstant:
          out.consts.push_back(std::move(v));
          break;
        case kValue:
          leaves[*ids[i]] = true;
          known.add(std::move(v.name), v.value);
          break;
        case kRemoved:
          leaves[*ids[i]] = true;
          removed.names.insert(std::move(v.name));
          break;
      }
    }

    const auto* init = p.init ? p.init->as<norm::To>() : nullptr;
    if (!init) reportUnexpectedFailure("moveVariables", phase_);
    out.init = namesSorted(init->targets) ? p.init : makeStm(arena_, norm::To{sortNames(init->targets)});

    const VarQuery removedQuery{std::move(removed)};
    const EvalContext eval{&arena_, phase_, settings_.detail, false};
    const SimplifyContext simplify{known, removedQuery, settings_.keepTrans, changed, eval, &walk_};
    // The kept transitions move up in place.
    std::vector<Trans>& transitions = p.transitions;
    std::vector<std::size_t> kept;
    kept.reserve(transitions.size());
    for (std::size_t i = 0; i < transitions.size(); ++i) {
      Trans& t = transitions[i];
      std::optional<NormStmRef> action = t.action;
      if (!reusable_[i] || mentions(i, leaves)) action = simplifyStm(t.action, simplify);
      if (!action) {
        if (t.label.parts.size() != 1) reportUnexpectedFailure("moveVariables", phase_);
        changed = true;
        dead_.pushFront(t.label.parts.front(), t.lower);
        if (settings_.properties) deadNames_.push_front(t.label.parts.front());
        continue;
      }
      const std::size_t at = kept.size();
      kept.push_back(*action == t.action ? i : kChanged);
      t.action = *action;
      if (!namesSorted(t.sources)) t.sources = sortNames(std::move(t.sources));
      if (at != i) transitions[at] = std::move(t);
    }
    transitions.erase(transitions.begin() + static_cast<std::ptrdiff_t>(kept.size()), transitions.end());
    out.transitions = std::move(transitions);
    // Without a change this was the last round.
    if (changed) keepUsesOf(kept);
    return out;
  }

 private:
  struct Use {
    std::uint32_t id;
    std::uint8_t kind;
  };
  static constexpr std::size_t kChanged = static_cast<std::size_t>(-1);

  // What a round makes of a variable, by the summary of its uses.
  enum Place : std::uint8_t { kStateVariable, kTemporaryVariable, kConstant, kValue, kRemoved };
  static constexpr std::size_t kPlaces = 5;
  static Place placeOf(const VarEntry& v, std::uint8_t summary) {
    switch (summary) {
      case var_use::kState:
        return kStateVariable;
      case var_use::kTemporary:
        return kTemporaryVariable;
      case var_use::kRead:
        return isScalar(v.type) ? kValue : kConstant;
      default:
        return kRemoved;
    }
  }

  std::optional<std::uint32_t> idOf(std::string_view name) const {
    const VarUseStart::Entry* entry = tracked_.find(name);
    if (entry == nullptr) return std::nullopt;
    return trackedId(entry->name);
  }
  // The number of a name of tracked_, found by where its text is.
  std::uint32_t trackedId(std::string_view key) const {
    return idAt_[static_cast<std::size_t>(key.data() - text_.data())];
  }

  // The summary of the uses of every tracked variable over the
  // transitions, by number; the uses of each transition are kept in uses_.
  std::vector<std::uint8_t> usesOf(const std::vector<Trans>& transitions) {
    reusable_.resize(transitions.size(), false);
    std::vector<Use> uses;
    uses.reserve(uses_.size());
    std::vector<std::size_t> ends;
    ends.reserve(transitions.size());
    VarUses walked(tracked_);
    for (std::size_t i = 0; i < transitions.size(); ++i) {
      if (reusable_[i]) {
        uses.insert(uses.end(), uses_.begin() + static_cast<std::ptrdiff_t>(begin(i)),
                    uses_.begin() + static_cast<std::ptrdiff_t>(usesEnd_[i]));
      } else {
        walked.clear();
        stmVarUses(*transitions[i].action, walked);
        for (const auto& [name, kind] : walked.touched()) uses.push_back(Use{trackedId(name), kind});
      }
      ends.push_back(uses.size());
    }
    uses_ = std::move(uses);
    usesEnd_ = std::move(ends);

    std::vector<std::uint8_t> summary(tracked_.size(), var_use::kUnused);
    for (const Use& u : uses_) summary[u.id] = combineUses(summary[u.id], u.kind);
    return summary;
  }

  std::size_t begin(std::size_t i) const { return i == 0 ? 0 : usesEnd_[i - 1]; }

  // Whether transition i uses a variable that the round replaces or removes.
  bool mentions(std::size_t i, const std::vector<bool>& leaves) const {
    for (std::size_t k = begin(i); k < usesEnd_[i]; ++k)
      if (leaves[uses_[k].id]) return true;
    return false;
  }

  // Keeps the uses of the transitions that the round left as they were,
  // under their new positions; `kept` holds the old position of each
  // remaining transition, or kChanged.
  void keepUsesOf(const std::vector<std::size_t>& kept) {
    std::vector<Use> uses;
    std::vector<std::size_t> ends;
    ends.reserve(kept.size());
    reusable_.assign(kept.size(), false);
    for (std::size_t j = 0; j < kept.size(); ++j) {
      if (kept[j] != kChanged) {
        reusable_[j] = true;
        uses.insert(uses.end(), uses_.begin() + static_cast<std::ptrdiff_t>(begin(kept[j])),
                    uses_.begin() + static_cast<std::ptrdiff_t>(usesEnd_[kept[j]]));
      }
      ends.push_back(uses.size());
    }
    uses_ = std::move(uses);
    usesEnd_ = std::move(ends);
  }

  std::unordered_set<std::string> protected_;
  std::string text_;                 // the tracked names, each ended by a zero
  std::vector<std::uint32_t> idAt_;  // the number of the name starting at each place of text_
  VarUseStart tracked_;              // views text_
  std::vector<Use> uses_;            // of each transition in turn
  std::vector<std::size_t> usesEnd_;  // where the uses of each transition end
  std::vector<bool> reusable_;        // whether uses_ still describes the transition's action
  SeqTreeStack walk_;                 // the simplifications' stack, kept from one action to the next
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
  VariablePass pass(model, protectedNames, settings, dead, deadNames, arena, phase);
  for (;;) {
    bool changed = false;
    model = pass.round(std::move(model), changed);
    if (!changed) return model;
  }
}

}  // namespace velc
