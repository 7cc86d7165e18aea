#include "compile/late/move_variables.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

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
    const std::vector<VarEntry*> declared = declaredVariables(model);
    std::size_t length = 0;
    std::size_t count = 0;
    for (const VarEntry* v : declared) {
      if (protected_.count(v->name)) continue;
      length += kIdBytes + v->name.size() + 1;
      ++count;
    }
    // One text for all names, never reallocated: the table views it, and
    // each name's number is written just before its text.
    text_.reserve(length);
    tracked_.reserve(count);
    // The first round declares the variables in this order: their numbers
    // are kept for it.
    firstIds_.reserve(declared.size());
    for (const VarEntry* v : declared) {
      if (protected_.count(v->name)) {
        firstIds_.push_back(std::nullopt);
        continue;
      }
      const std::size_t at = text_.size();
      const auto id = static_cast<std::uint32_t>(tracked_.size());
      text_.append(reinterpret_cast<const char*>(&id), kIdBytes);
      text_ += v->name;
      text_ += '\0';  // an empty name still gets a place of its own
      if (tracked_.add(std::string_view(text_.data() + at + kIdBytes, v->name.size()), var_use::kUnused)) {
        firstIds_.push_back(id);
      } else {
        text_.resize(at);  // a name declared twice keeps its first number
        firstIds_.push_back(idOf(v->name));
      }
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
    std::vector<std::optional<std::uint32_t>> ids = std::exchange(firstIds_, {});
    if (ids.empty()) {
      ids.reserve(declared.size());
      for (const VarEntry* v : declared) ids.push_back(idOf(v->name));
    }
    std::vector<Place> places;
    places.reserve(declared.size());
    std::size_t counts[kPlaces] = {};
    std::size_t namedRemoved = 0;
    for (std::size_t i = 0; i < declared.size(); ++i) {
      places.push_back(placeOf(*declared[i], ids[i] ? summary[*ids[i]] : var_use::kState));
      ++counts[places.back()];
      if (places.back() == kRemoved && summary[*ids[i]] != var_use::kUnused) ++namedRemoved;
    }
    out.vars.reserve(counts[kStateVariable]);
    out.tmps.reserve(counts[kTemporaryVariable]);
    out.consts.reserve(counts[kConstant]);
    removed.names.reserve(namedRemoved);
    // By number: whether the variable is replaced by its value or removed.
    std::vector<std::uint8_t> leaves(tracked_.size(), 0);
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
          leaves[*ids[i]] = kReplaced;
          known.add(std::move(v.name), v.value);
          break;
        case kRemoved:
          leaves[*ids[i]] = kGone;
          // The simplification looks up only the names that actions use.
          if (summary[*ids[i]] != var_use::kUnused) removed.names.insert(std::move(v.name));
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
      const std::uint8_t leaving = leavingUses(i, leaves);
      if (!reusable_[i] || leaving != 0)
        action = simplifyStm(t.action, simplify, ActionFacts{(leaving & kReplaced) != 0, (leaving & kGone) != 0});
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
  // How a variable leaves the model in a round, as bits.
  static constexpr std::uint8_t kReplaced = 1;
  static constexpr std::uint8_t kGone = 2;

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
    const std::optional<VarUseStart::Entry> entry = tracked_.find(name);
    if (!entry) return std::nullopt;
    return trackedId(entry->name);
  }
  // The number of a name of tracked_, written just before its text.
  static std::uint32_t trackedId(std::string_view key) {
    std::uint32_t id;
    std::memcpy(&id, key.data() - kIdBytes, kIdBytes);
    return id;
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

  // Of the variables that transition i uses, whether some are replaced
  // (kReplaced) and whether some are removed (kGone) by the round; uses_
  // holds every variable that the action names where it is simplified.
  std::uint8_t leavingUses(std::size_t i, const std::vector<std::uint8_t>& leaves) const {
    std::uint8_t leaving = 0;
    for (std::size_t k = begin(i); k < usesEnd_[i]; ++k) leaving |= leaves[uses_[k].id];
    return leaving;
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
  static constexpr std::size_t kIdBytes = sizeof(std::uint32_t);
  std::string text_;                 // the tracked names, each after its number and ended by a zero
  VarUseStart tracked_;              // views text_
  std::vector<std::optional<std::uint32_t>> firstIds_;  // of the variables as the first round declares them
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
