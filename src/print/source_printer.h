#pragma once
// The Velmor source output ("-f", "-vlm", "-F", "-Fd", "-e"): every
// declaration of a list written back as source text that reads back with
// the same meaning.
#include <cstdint>
#include <ostream>
#include <vector>

#include "base/options.h"
#include "base/phase_context.h"
#include "print/print_context.h"
#include "syntax/tree/decl.h"

namespace velc {

// The whole output on phase.out(): for each declaration "\n", its text and
// "\n"; then one more "\n" (so an empty list gives "\n" alone); then a
// flush. The caller writes nothing after it. An impossible shape of the
// tree is reported on phase.err() and stops the run.
void printDeclarations(const DeclList& decls, const PhaseContext& phase,
                       const Options& options);

// One declaration, starting with "\n" and ending with "\n".
void printDeclaration(const PrintContext& ctx, const Decl& decl);

// The construct printers, each writing one construct at the current
// position.
void printPorts(const PrintContext& ctx, const PortDecl& port);
void printParams(const PrintContext& ctx, const ParamDecl& param);
// "\n    var " and the items joined by ",\n        "; nothing when empty.
void printVarDecls(const PrintContext& ctx, const std::vector<VarDecl>& vars);
// Unless inline, a composition starts on a new line at `indent`.
void printComposition(const PrintContext& ctx, bool inlineFirst,
                      const Composition& comp, std::int32_t indent);

}  // namespace velc
