/*
 * Rewrites the observables of a formula so that they speak of the composed model's transitions,
 * places and variables. translateProperties gives rebuildProperty a Translator for the observables
 * and refuseTimed for the patterns; the overloads of node choose the rewriting by variant and
 * recurse into operands. The Translator keeps no results itself: state observers, saved copies and
 * observed variables gather in the TranslationContext and the run's lists. One context must
 * therefore serve all formulas, or observer names would repeat.
 */
#include "compile/properties/property_translation.h"

#include <limits>
#include <type_traits>

#include "base/internal_failure.h"
#include "compile/compose/composition_refusal.h"
#include "compile/convert/norm_alloc.h"
#include "compile/instantiate/substitution.h"
#include "compile/properties/property_translation_predicates.h"
#include "compile/properties/property_translation_walk.h"

namespace velc {

namespace {

constexpr std::string_view kFailure = "postcompose";

// The order of the calls matters, so a - b and b - a normally get different hashes.
void mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

// A hash that structurally equal expressions share: the variant, the
// names and values, and the sub-expressions; types are left to the
// equality test.
std::size_t expHash(const NormExp& e) {
  // Each "requires" below asks whether this kind of node has that member, so one body serves all
  // variants. A kind with none of these members hashes by its index alone, which costs more
  // comparisons in stateObserver but no wrong match.
  std::size_t h = e.node.index();
  std::hash<std::string> text;
  std::visit(
      [&](const auto& n) {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, norm::IntConst>) mix(h, static_cast<std::size_t>(n.value));
        if constexpr (requires { n.name; }) mix(h, text(n.name));
        if constexpr (requires { n.constructor; }) mix(h, text(n.constructor));
        if constexpr (requires { n.field; }) mix(h, text(n.field));
        if constexpr (requires { n.function; }) mix(h, text(n.function));
        if constexpr (requires { n.code; }) mix(h, static_cast<std::size_t>(n.code));
        if constexpr (requires { n.operand; }) mix(h, expHash(*n.operand));
        if constexpr (requires { n.left; }) {
          mix(h, expHash(*n.left));
          mix(h, expHash(*n.right));
        }
        if constexpr (requires { n.argument; })
          if (n.argument) mix(h, expHash(*n.argument));
        // IntConst holds a number in value, mixed in above; elsewhere value is a sub-expression
        // and may be null.
        if constexpr (requires { n.value; } && !std::is_same_v<T, norm::IntConst>)
          if (n.value) mix(h, expHash(*n.value));
        if constexpr (requires { n.record; }) mix(h, expHash(*n.record));
        if constexpr (requires { n.array; }) {
          mix(h, expHash(*n.array));
          mix(h, expHash(*n.index));
        }
        if constexpr (requires { n.condition; }) {
          mix(h, expHash(*n.condition));
          mix(h, expHash(*n.ifTrue));
          mix(h, expHash(*n.ifFalse));
        }
        if constexpr (requires { n.args; })
          for (NormExpRef a : n.args) mix(h, expHash(*a));
        if constexpr (requires { n.elements; })
          for (NormExpRef a : n.elements) mix(h, expHash(*a));
      },
      e.node);
  return h;
}

class Translator {
 public:
  explicit Translator(TranslationContext& cx) : cx_(cx) {}

  NormObsRef observable(const NormObservable& o) {
    // The original node goes along with its variant, so a state atom can be returned as it is
    // instead of being copied.
    return std::visit([&](const auto& n) { return node(&o, n); }, o.node);
  }

 private:
  template <class T>
  NormObsRef make(T n) {
    return cx_.arena().make<NormObservable>(NormObservable{std::move(n)});
  }
  NormObsRef valueAtom(NormExpRef e) { return make(norm::ObsValue{{}, e}); }

  NormObsRef node(NormObsRef o, const norm::ObsState&) { return o; }
  NormObsRef node(NormObsRef, const norm::ObsNot& n) { return make(norm::ObsNot{observable(*n.operand)}); }
  template <class T>
  NormObsRef binary(const T& n) {
    // The left operand is translated in a statement of its own, so new observers are numbered from
    // left to right.
    NormObsRef left = observable(*n.left);
    return make(T{left, observable(*n.right)});
  }
  NormObsRef node(NormObsRef, const norm::ObsImplies& n) { return binary(n); }
  NormObsRef node(NormObsRef, const norm::ObsOr& n) { return binary(n); }
  NormObsRef node(NormObsRef, const norm::ObsAnd& n) { return binary(n); }

  NormObsRef node(NormObsRef, const norm::ObsEnter& n) {
    // probeVarCond gets the operand untranslated and states it over the saved copies; the other
    // half is the usual translation of the same operand. If p is x > 3 and x goes from 2 to 5, the
    // saved 2 makes "not p" true and the present 5 makes p true. From 4 to 5 the first half is
    // false.
    NormObsRef before = make(norm::ObsNot{valueAtom(probeVarCond(*n.operand, cx_.savedCopies()))});
    return make(norm::ObsAnd{before, observable(*n.operand)});
  }
  NormObsRef node(NormObsRef, const norm::ObsLeave& n) {
    // The mirror of enter: p held over the saved values and no longer holds over the present ones.
    NormObsRef before = valueAtom(probeVarCond(*n.operand, cx_.savedCopies()));
    return make(norm::ObsAnd{before, make(norm::ObsNot{observable(*n.operand)})});
  }

  NormObsRef node(NormObsRef, const norm::ObsValue& n) {
    if (isSimplePredicate(*n.condition)) {
      // The atom reads these variables directly, so they are recorded here. The variable of a
      // state observer is not, since stateObserver enters it in the value probes.
      cx_.observe(predicateVariables(*n.condition));
      return valueAtom(n.condition);
    }
    const std::string name = cx_.stateObserver(n.condition, n.path.root);
    return valueAtom(makeExp(cx_.arena(), norm::Var{name, normBool()}));
  }

  NormObsRef node(NormObsRef, const norm::ObsEvent& n) {
    // An unknown root stops the run in section; a known section without such a transition gives an
    // empty list.
    return disjunction<norm::ObsEvent>(cx_.transitions().onPort(cx_.section(n.path.root), n.port));
  }
  NormObsRef node(NormObsRef, const norm::ObsTag& n) {
    return disjunction<norm::ObsTag>(cx_.transitions().tagged(cx_.section(n.path.root), n.tag));
  }

  // Built from the last name back, so a long list costs no recursion. An
  // event or tag that no transition makes never fires: its atom names "F",
  // the checkers' constant false, as a removed transition's name stands
  // for false.
  template <class Atom>
  NormObsRef disjunction(const std::vector<std::string>& names) {
    if (names.empty()) return make(Atom{{}, "F"});
    // For the names a, b, c this starts with c and wraps it to b or c, then to a or (b or c).
    NormObsRef out = make(Atom{{}, names.back()});
    for (auto it = names.rbegin() + 1; it != names.rend(); ++it) out = make(norm::ObsOr{make(Atom{{}, *it}), out});
    return out;
  }

  TranslationContext& cx_;
};

template <class T>
void refuseTimed(const T& pattern, const PhaseContext& phase) {
  bool timed = false;
  // A pattern without this member skips the test at compile time. The "lasting" kinds below are
  // refused whatever their fields hold.
  if constexpr (requires { pattern.interval.has_value(); }) timed = pattern.interval.has_value();
  if constexpr (requires { pattern.duration.has_value(); }) timed = pattern.duration.has_value();
  if constexpr (std::is_same_v<T, norm::AlwaysLasting> || std::is_same_v<T, norm::AbsentLasting> ||
                std::is_same_v<T, norm::PresentLasting>)
    timed = true;
  if (timed) refuseCompilation("unexpected property in translateProperties, please report it", phase);
}

}  // namespace

TranslationContext::TranslationContext(std::vector<SectionProcess> sections, const NormDeclList& unfolded,
                                       TranslationLists& lists, std::int32_t& copyCounter, Arena& arena,
                                       const PhaseContext& phase)
    : arena_(arena),
      phase_(phase),
      lists_(lists),
      copies_{&arena, phase, &lists.instrumentation, &copyCounter, nullptr, kFailure},
      transitions_(unfolded, phase) {
  // Of two sections with the same key the first is kept. The process pointers are stored without
  // ownership, so the processes must outlive the context.
  for (const SectionProcess& s : sections) sections_.try_emplace(s.key, s.process);
  // Names already in the list are entered first, so observe does not append them a second time.
  for (const std::string& v : lists.observedVariables) observed_.insert(v);
}

const norm::ProcessDef& TranslationContext::section(const std::string& key) const {
  auto it = sections_.find(key);
  if (it == sections_.end() || it->second == nullptr) reportUnexpectedFailure(kFailure, phase_);
  return *it->second;
}

std::string TranslationContext::stateObserver(NormExpRef e, const std::string& root) {
  const std::size_t h = expHash(*e);
  auto [first, last] = observers_.equal_range(h);
  // Equal hashes do not prove equal expressions, so each candidate is compared in full. The root
  // takes no part in the search: an expression met again gets the name from its first use.
  for (auto it = first; it != last; ++it)
    if (sameNormExp(*it->second.first, *e)) return it->second.second;
  // Tested before the increment, because overflow of a signed counter is undefined.
  if (observerCounter_ == std::numeric_limits<std::int32_t>::max()) reportUnexpectedFailure(kFailure, phase_);
  // One counter serves all roots: a first observer under "a" is "a_w1", and the next one under "b"
  // is "b_w2".
  std::string name = root + "_w" + std::to_string(++observerCounter_);
  StateObserver observer;
  observer.value = e;
  observer.variable = name;
  observer.key = root;
  lists_.valueProbes.insert(lists_.valueProbes.begin(), std::move(observer));
  observers_.emplace(h, std::make_pair(e, name));
  return name;
}

void TranslationContext::observe(const std::vector<std::string>& variables) {
  // insert reports true only for a new name, so the list grows in the order of first use and
  // without repeats.
  for (const std::string& v : variables)
    if (observed_.insert(v).second) lists_.observedVariables.push_back(v);
}

NormObsRef translateObservable(const NormObservable& observable, TranslationContext& cx) {
  return Translator(cx).observable(observable);
}

NormPropRef translateProperties(NormPropRef formula, TranslationContext& cx) {
  Translator translator(cx);
  return rebuildProperty(
      formula, cx.arena(), [&](NormObsRef o) { return translator.observable(*o); },
      [&](const auto& pattern) { refuseTimed(pattern, cx.phase()); });
}

}  // namespace velc
