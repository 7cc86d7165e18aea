#pragma once
// What every step of the composition shares: the program's declarations by
// name, the option cells it reads, the phase context and the arena that
// owns the nodes it builds.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/arena.h"
#include "base/name_index.h"
#include "base/options.h"
#include "base/phase_context.h"
#include "compile/compose/composition_refusal.h"
#include "compile/convert/conversion_context.h"
#include "compile/norm/norm_decl.h"
#include "compile/norm/time_scale.h"

namespace velc {

class CompositionContext {
 public:
  // `declarations` is the unfolded program; the first process or component
  // of each name is the one an instance names.
  CompositionContext(const NormDeclList& declarations, const Options& options, PhaseContext phase,
                     Arena& arena)
      : options(&options), phase(phase), arena(&arena), patterns_(phase, arena, options, digits_) {
    names_ = NameIndex(declarations.size());
    declarations_.reserve(declarations.size());
    for (NormDeclRef d : declarations) {
      const auto* p = d->as<norm::ProcessDef>();
      const auto* c = d->as<norm::ComponentDef>();
      if (p == nullptr && c == nullptr) continue;
      if (names_.insert(p != nullptr ? p->name : c->name).second) declarations_.push_back(d);
    }
  }
  CompositionContext(const CompositionContext&) = delete;
  CompositionContext& operator=(const CompositionContext&) = delete;

  const Options* options;  // unsafe and checkShared, read when used
  PhaseContext phase;
  Arena* arena;

  NormDeclRef declaration(const std::string& name) const {
    const std::size_t k = names_.find(name);
    return k == NameIndex::kNone ? nullptr : declarations_[k];
  }

  // The pattern matching of the statement conversion allocates through a
  // conversion context; it uses nothing else of it.
  ConversionContext& patterns() { return patterns_; }

  // The parts that each reassembled action was made of: an enclosing
  // composition that splits it again takes them from here, so a transition
  // that stays through many levels of nesting is not rebuilt at each.
  struct ActionParts {
    NormStmRef before;
    NormStmRef comm;
    NormStmRef after;
    NormStmRef to;
  };
  std::unordered_map<const NormStm*, ActionParts> reassembled;
  // Off while composing the outermost parallel composition: nothing splits
  // its transitions again.
  bool keepParts = true;

  // The transition split's leaves, kept from one transition to the next.
  NormStmList leafBuffer;

  template <class T>
  NormExpRef exp(T node) {
    return arena->make<NormExp>(NormExp{std::move(node)});
  }
  template <class T>
  NormStmRef stm(T node) {
    return arena->make<NormStm>(NormStm{std::move(node)});
  }

 private:
  NameIndex names_;  // of the processes and components, held by their declarations
  std::vector<NormDeclRef> declarations_;  // by number in names_
  TimeDigits digits_;
  ConversionContext patterns_;
};

}  // namespace velc
