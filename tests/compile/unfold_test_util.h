/*
 * Converts a source text, then unfolds the component a test names and prints declarations or
 * statements as text. The lookup in decl and the unfolding read the program left by the last
 * conversion, so a source must be converted before decl can find anything. A Bye thrown while
 * unfolding does not leave the helper: it sets the stopped flag and gives a null result.
 */
#pragma once
// Converts a source text and instantiates or unfolds its declarations.
#include <string>

#include "compile/instantiate/instantiate.h"
#include "compile/instantiate/unfold.h"
#include "convert_test_util.h"

namespace velc {

struct UnfoldRun : ConvertRun {
  UnfoldCells cells;
  PhaseContext phase{&streams};

  // The converted process or component of that name.
  const NormDecl& decl(const std::string& name) {
    for (NormDeclRef d : program.allDeclarations) {
      if (!d) continue;
      if (const auto* p = d->as<norm::ProcessDef>(); p && p->name == name) return *d;
      if (const auto* c = d->as<norm::ComponentDef>(); c && c->name == name) return *d;
    }
    // A missing name fails the test but does not end it, so the caller still needs something to
    // refer to; the static declaration outlives the call.
    ADD_FAILURE() << "no declaration " << name;
    static const NormDecl none{norm::MainDef{}};
    return none;
  }

  // The unfolded main component, or nullptr when the run stopped.
  NormDeclRef unfold(const std::string& source, const std::string& main) {
    if (!convert(source)) return nullptr;
    try {
      return unfoldProgram(decl(main), program.allDeclarations, cells, arena, phase);
    } catch (const Bye&) {
      stopped = true;
      return nullptr;
    }
  }

  const norm::ProcessDef* unfolded(const std::string& name) const {
    for (NormDeclRef d : cells.unfolded)
      if (const auto* p = d->as<norm::ProcessDef>(); p && p->name == name) return p;
    return nullptr;
  }

  std::string print(const NormDecl& d) {
    std::ostringstream text;
    printNormDecl(NormPrintContext{&text, 0, digits.value, phase}, d);
    return text.str();
  }
  std::string print(const NormStm& s) {
    std::ostringstream text;
    print_Statement(NormPrintContext{&text, 0, digits.value, phase}, s, -1);
    return text.str();
  }
};

}  // namespace velc
