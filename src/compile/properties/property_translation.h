#pragma once
// The properties translated onto the composed model, in the phase
// "postcompose" (after the ports are replaced, before the instrumentation).
//
// Entry points:
//   TranslationContext(sections, unfolded, lists, copyCounter, arena, phase)
//     sections     the instance table: each section's composed process
//                  (after its priorities and port replacement) with its
//                  section key; an atom belongs to the section named by the
//                  root of its path
//     unfolded     every unfolded declaration (UnfoldCells::unfolded): the
//                  local transitions and their tags
//     lists        the run's translation lists, which the translation
//                  extends: saved copies (instrumentation), state observers
//                  (value probes, new ones in front) and observed variables
//     copyCounter  the run's counter of saved copies, shared with replacePorts
//     Made once for all the property declarations of the run: it numbers the
//     state observers.
//   translateProperties(formula, cx)
//     the flattened formula over the composed model. A pattern with a time
//     bound, or a "lasting" pattern, writes "cannot compile: unexpected
//     property in translateProperties, please report it" and stops the run
//     (the observers have replaced the timed patterns they support).
//   translateObservable(observable, cx)
//     state      unchanged (the state is a place of the net)
//     value e    a simple predicate (property_translation_predicates.h) stays,
//                its variables joining the observed variables; any other e
//                becomes the boolean variable of a state observer R "_w" N
//                (R the root of the path, N the run's observer count), one per
//                distinct expression
//     enter p    (not p over the saved copies) and p
//     leave p    (p over the saved copies) and not p
//     event, tag the disjunction, right-nested in transition order, of the
//                transitions they stand for (property_translation_events.h),
//                each an atom of that name with an empty path; one that no
//                transition stands for never fires, the atom "F" (false)
//   Value atoms made here have an empty path. A root that no section has
//   writes "unexpected failure (postcompose), please report it" and stops
//   the run.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/arena.h"
#include "base/phase_context.h"
#include "compile/compose/replace_ports.h"
#include "compile/compose/translation_lists.h"
#include "compile/norm/norm_decl.h"
#include "compile/properties/property_translation_events.h"

namespace velc {

// A named boolean expression over the composed model that the model keeps
// up to date after every transition of its section.
using StateObserver = ValueProbeEntry;

struct SectionProcess {
  const norm::ProcessDef* process = nullptr;
  std::string key;
};

class TranslationContext {
 public:
  TranslationContext(std::vector<SectionProcess> sections, const NormDeclList& unfolded, TranslationLists& lists,
                     std::int32_t& copyCounter, Arena& arena, const PhaseContext& phase);
  TranslationContext(const TranslationContext&) = delete;
  TranslationContext& operator=(const TranslationContext&) = delete;

  Arena& arena() { return arena_; }
  const PhaseContext& phase() const { return phase_; }
  TranslationLists& lists() { return lists_; }
  ProbeContext& savedCopies() { return copies_; }
  TransitionIndex& transitions() { return transitions_; }

  // The composed process of the section; stops the run when none has the key.
  const norm::ProcessDef& section(const std::string& key) const;
  // The name of the state observer of e, made on first use.
  std::string stateObserver(NormExpRef e, const std::string& root);
  void observe(const std::vector<std::string>& variables);

 private:
  Arena& arena_;
  PhaseContext phase_;
  TranslationLists& lists_;
  ProbeContext copies_;
  TransitionIndex transitions_;
  std::unordered_map<std::string, const norm::ProcessDef*> sections_;
  // State observers by a hash of their expression.
  std::unordered_multimap<std::size_t, std::pair<NormExpRef, std::string>> observers_;
  std::int32_t observerCounter_ = 0;
  std::unordered_set<std::string> observed_;
};

NormPropRef translateProperties(NormPropRef formula, TranslationContext& cx);
NormObsRef translateObservable(const NormObservable& observable, TranslationContext& cx);

}  // namespace velc
