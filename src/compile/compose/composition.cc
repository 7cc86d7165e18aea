/*
 * Flattens a composition tree into one process declaration. makeComposition sets up the context
 * and a Composer, which visits the tree recursively: instantiations supply the processes,
 * renamings and priorities rewrite transitions, and parallel forms hand their composed branches to
 * composePar. Every step returns a Composed, whose owned flag tells the enclosing level whether it
 * may move parts out or has to copy them.
 */
#include "compile/compose/composition.h"

#include <unordered_map>
#include <utility>

#include "base/internal_failure.h"
#include "compile/compose/composition_context.h"
#include "compile/compose/composition_split.h"
#include "compile/compose/composition_sync_product.h"
#include "compile/instantiate/renaming.h"

namespace velc {

namespace {

const norm::ProcessDef& processOf(NormDeclRef d, CompositionContext& cx) {
  const auto* p = d->as<norm::ProcessDef>();
  // The dereference below relies on reportUnexpectedFailure not returning.
  if (p == nullptr) reportUnexpectedFailure("composition", cx.phase);
  return *p;
}

NormDeclRef rebuilt(const norm::ProcessDef& p, std::vector<Trans> transitions, CompositionContext& cx) {
  norm::ProcessDef out = p;
  out.transitions = std::move(transitions);
  return cx.arena->make<NormDecl>(NormDecl{std::move(out)});
}

// A composed process, and whether the composition made it: a declaration
// of the program is read again by later steps and must stay as it is,
// while a process made here (in the arena, not const) is read only by the
// level that encloses it, which may take its parts over.
struct Composed {
  NormDeclRef decl;
  bool owned;

  const norm::ProcessDef& process(CompositionContext& cx) const { return processOf(decl, cx); }
  // Moves out of an owned process, so call it at most once per result and do not read the process
  // afterwards. The cast is allowed because the arena object itself is not const.
  norm::ProcessDef taken(CompositionContext& cx) const {
    const norm::ProcessDef& p = process(cx);
    if (!owned) return p;
    return std::move(const_cast<norm::ProcessDef&>(p));
  }
};

class Composer {
 public:
  explicit Composer(CompositionContext& cx) : cx_(cx) {}

  Composed compose(const NormComposition& c) {
    return std::visit([&](const auto& form) { return (*this)(form); }, c.node);
  }

  Composed operator()(const norm::Instantiation& i) {
    NormDeclRef d = cx_.declaration(i.name);
    if (d == nullptr) reportUnexpectedFailure("composition", cx_.phase);
    const auto* component = d->as<norm::ComponentDef>();
    if (component == nullptr) return {d, false};
    // Nothing else reads the body's result, so its parts can be taken. The component's own
    // declarations then go behind those of the body.
    norm::ProcessDef p = compose(*component->body).taken(cx_);
    p.tmps.insert(p.tmps.end(), component->tmps.begin(), component->tmps.end());
    p.vars.insert(p.vars.end(), component->vars.begin(), component->vars.end());
    p.portDecls.insert(p.portDecls.end(), component->localPorts.begin(), component->localPorts.end());
    return {cx_.arena->make<NormDecl>(NormDecl{std::move(p)}), true};
  }

  // The ports of the body's transitions renamed, in their labels and in
  // their communications.
  Composed operator()(const norm::Renaming& r) {
    const Composed body = compose(*r.composition);
    const norm::ProcessDef& p = body.process(cx_);
    RenamingList pairs(r.pairs);
    std::vector<Trans> transitions = p.transitions;
    bool changed = false;
    for (Trans& t : transitions) {
      std::string port = lookupRenaming(pairs, t.label.port);
      // A transition whose port the pairs leave unchanged keeps its action too, and does not force
      // a rebuilt process.
      if (port == t.label.port) continue;
      changed = true;
      t.label.port = std::move(port);
      t.action = renameCommPorts(t.action, pairs, cx_);
    }
    return changed ? Composed{rebuilt(p, std::move(transitions), cx_), true} : body;
  }

  // Each pair gives the transitions on its higher ports priority over the
  // transitions on its lower ports.
  Composed operator()(const norm::Priority& pr) {
    const Composed body = compose(*pr.composition);
    const norm::ProcessDef& p = body.process(cx_);
    if (pr.pairs.empty()) return body;
    std::unordered_map<std::string, std::vector<std::size_t>> byPort;
    // Positions found in p also hold for the copy below, which has the same length and order.
    for (std::size_t k = 0; k < p.transitions.size(); ++k) byPort[p.transitions[k].label.port].push_back(k);
    auto onPort = [&](const std::string& port) -> const std::vector<std::size_t>* {
      auto it = byPort.find(port);
      return it == byPort.end() ? nullptr : &it->second;
    };

    std::vector<Trans> transitions = p.transitions;
    bool changed = false;
    for (const PriorityPair& pair : pr.pairs) {
      std::vector<std::string> lowerNames;
      for (const std::string& port : pair.lower)
        if (const auto* ks = onPort(port))
          for (std::size_t k : *ks) {
            // Names are read from p while only the copy is changed. With a above b, a at position
            // 0 and b at 1 and 2 with parts t1 and t2, transition 0 gets t1 and t2 added to its
            // lower list. Further pairs add to the same list.
            const std::vector<std::string>& parts = p.transitions[k].label.parts;
            lowerNames.insert(lowerNames.end(), parts.begin(), parts.end());
          }
      if (lowerNames.empty()) continue;
      for (const std::string& port : pair.higher)
        if (const auto* ks = onPort(port))
          for (std::size_t k : *ks) {
            std::vector<std::string>& lower = transitions[k].lower;
            lower.insert(lower.end(), lowerNames.begin(), lowerNames.end());
            changed = true;
          }
    }
    return changed ? Composed{rebuilt(p, std::move(transitions), cx_), true} : body;
  }

  Composed operator()(const norm::Par& par) {
    std::vector<Composed> composed;
    composed.reserve(par.branches.size());
    ++enclosingPars_;
    for (const norm::ParBranch& b : par.branches) composed.push_back(compose(*b.composition));
    --enclosingPars_;
    // Set only after the branches are composed, because a parallel form inside a branch sets the
    // same field for itself. The count is back to the forms around this one, so the outermost gets
    // false and a nested one true, also when it is reached through a component.
    cx_.keepParts = enclosingPars_ > 0;
    std::vector<ComposedBranch> branches;
    branches.reserve(par.branches.size());
    // The owned flag goes along so that composePar can tell a process made here from a declaration
    // of the program.
    for (std::size_t i = 0; i < composed.size(); ++i)
      branches.push_back(
          ComposedBranch{&composed[i].process(cx_), &par.branches[i].syncPorts, composed[i].owned});
    return {composePar(branches, cx_), true};
  }

 private:
  CompositionContext& cx_;
  int enclosingPars_ = 0;
};

}  // namespace

NormDeclRef makeComposition(const NormComposition& composition, const NormDeclList& declarations,
                            const Options& options, const PhaseContext& phase, Arena& arena) {
  CompositionContext cx(declarations, options, phase, arena);
  const Composed result = Composer(cx).compose(composition);
  // Called only for its check: a composition that merely instantiates a declaration returns it
  // untouched, and one that is not a process is reported here instead of reaching the caller.
  result.process(cx);
  return result.decl;
}

}  // namespace velc
