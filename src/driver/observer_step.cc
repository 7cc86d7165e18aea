#include "driver/observer_step.h"

#include <variant>
#include <vector>

#include "compile/compilation_entry.h"
#include "driver/phase_guard.h"
#include "syntax/tree/property.h"

namespace velc {

namespace {

// Whether a formula holds a timing ("within", "for", "lasting"), which only
// the observers of timed properties can express.
bool isTimed(const Property* root) {
  std::vector<const Property*> work{root};
  while (!work.empty()) {
    const Property* p = work.back();
    work.pop_back();
    if (!p) continue;
    bool timed = std::visit(
        [&work](const auto& n) {
          if constexpr (requires { n.duration.has_value(); }) {
            if (n.duration) return true;
          } else if constexpr (requires { n.duration; }) {
            return true;
          }
          if constexpr (requires { n.interval.has_value(); }) {
            if (n.interval) return true;
          }
          if constexpr (requires { n.inner; }) work.push_back(n.inner);
          if constexpr (requires { n.formula; }) work.push_back(n.formula);
          if constexpr (requires { n.operand; }) work.push_back(n.operand);
          if constexpr (requires { n.left; }) {
            work.push_back(n.left);
            work.push_back(n.right);
          }
          return false;
        },
        p->node);
    if (timed) return true;
  }
  return false;
}

}  // namespace

DeclList expandObservers(const DeclList& decls, const PhaseContext& phase) {
  std::vector<DeclList> lists;
  lists.reserve(decls.size());
  for (const Decl* d : decls) {
    const auto* property = d->as<PropertyDecl>();
    if (property) {
      guardPhase("observers", phase, [&] {
        if (isTimed(property->formula)) {
          phase.err() << "feature not supported yet (observers), sorry\n";
          phase.stop();
        }
      });
    }
    lists.push_back(DeclList{d});
  }
  return concatSections(lists);
}

}  // namespace velc
