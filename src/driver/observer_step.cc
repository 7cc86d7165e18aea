/*
 * Gives each declaration a list of its own and joins the lists in order at the end, so the
 * observers made for a property stand directly before it. Declarations that are not properties,
 * and properties without a formula, pass through as they are.
 */
#include "driver/observer_step.h"

#include <vector>

#include "compile/convert/compilation_entry.h"
#include "driver/phase_guard.h"

namespace velc {

DeclList expandObservers(const DeclList& decls, const PhaseContext& phase, ObserverCounter& counter,
                         const Options& options, Arena& arena) {
  std::vector<DeclList> lists;
  lists.reserve(decls.size());
  for (const Decl* d : decls) {
    const auto* property = d->as<PropertyDecl>();
    if (!property || !property->formula) {
      lists.push_back(DeclList{d});
      continue;
    }
    DeclList generated;
    Property* formula = guardPhase("observers", phase, [&] {
      return makeObservers(property->formula, generated, phase, counter, options.obsDebug != 0, arena);
    });
    // Getting the same pointer back lets the original declaration be reused; otherwise a new one
    // is made in the arena, with the position and name kept.
    if (formula != property->formula)
      generated.push_back(arena.make<Decl>(Decl{PropertyDecl{property->position, property->name, formula}}));
    else
      generated.push_back(d);
    lists.push_back(std::move(generated));
  }
  return concatSections(lists);
}

}  // namespace velc
