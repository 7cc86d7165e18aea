#pragma once
// The parallel composition of composed branches: every admissible
// combination of partner transitions on a synchronised port becomes one
// transition, the others are kept as they are.
#include <cstddef>
#include <string>
#include <vector>

#include "compile/compose/composition_context.h"

namespace velc {

struct ComposedBranch {
  const norm::ProcessDef* process = nullptr;
  const std::vector<std::string>* syncPorts = nullptr;
  // Set when the process is one the composition made and nothing reads
  // after it (not a declaration of the program): the headers of the
  // transitions it keeps are then moved, not copied.
  bool owned = false;
};

// The process of a parallel composition: its name joins the branches'
// names last branch first, its states are the branches' states reversed as
// a whole, its init jumps to the branches' initial states last branch
// first, and its transitions are the synchronised ones (port by port)
// followed by the kept ones (branch by branch).
NormDeclRef composePar(const std::vector<ComposedBranch>& branches, CompositionContext& cx);

// Calls visit(indices) for every combination of one index below each size,
// the first position varying fastest; none without sizes or when a size
// is 0. `indices` is the caller's buffer, kept from one call to the next.
template <class Visit>
void forEachCombination(const std::vector<std::size_t>& sizes, std::vector<std::size_t>& indices, Visit&& visit) {
  if (sizes.empty()) return;
  for (std::size_t n : sizes)
    if (n == 0) return;
  indices.assign(sizes.size(), 0);
  for (;;) {
    visit(static_cast<const std::vector<std::size_t>&>(indices));
    std::size_t k = 0;
    while (k < sizes.size() && ++indices[k] == sizes[k]) indices[k++] = 0;
    if (k == sizes.size()) return;
  }
}

}  // namespace velc
