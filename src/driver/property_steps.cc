/*
 * Rewrites the formulas of the program's property entry and the statements of the value probes,
 * with new nodes made in the run's arena. Flattening comes first, because translation works on the
 * formulas it leaves; translation is handed cells.translation, whose value probes the last step
 * then rewrites in place. A program without a property entry passes through the first two steps
 * unchanged.
 */
#include "driver/property_steps.h"

#include "compile/late/struct_temporaries.h"
#include "compile/properties/property_translation.h"
#include "compile/properties/property_translation_flatten.h"
#include "driver/phase_guard.h"

namespace velc {

namespace {

ComposeEntry* propertyEntry(ConvertedProgram& program) {
  for (ComposeEntry& e : program.entries)
    if (e.sectionKey == kPropertiesKey) return &e;
  return nullptr;
}

// Puts a new arena node in the entry's list and leaves the old node as it was; declarations that
// are not properties keep theirs.
template <class F>
void rewriteProperties(ComposeEntry& entry, Arena& arena, F&& rewrite) {
  for (NormDeclRef& d : entry.declarations)
    if (const auto* p = d->as<norm::PropertyDef>())
      d = arena.make<NormDecl>(NormDecl{norm::PropertyDef{p->name, rewrite(p->formula)}});
}

}  // namespace

void flattenProperties(ConvertedProgram& program, PipelineContext& ctx, CompilationCells& cells) {
  ComposeEntry* entry = propertyEntry(program);
  if (!entry) return;
  Arena& arena = *ctx.arena;
  const ProbeRenaming renaming(program.entries, cells.unfold.instanceTree, program.allDeclarations, arena,
                               ctx.phase);
  rewriteProperties(*entry, arena, [&](NormPropRef f) { return flattenProperty(f, renaming); });
}

void translateProperties(ConvertedProgram& program, PipelineContext& ctx, CompilationCells& cells) {
  ComposeEntry* entry = propertyEntry(program);
  if (!entry || !ctx.options->properties) return;
  std::vector<SectionProcess> sections;
  // Each SectionProcess points into its entry's declaration, so the processes must stay in place
  // until the rewriting below is done.
  for (const ComposeEntry& e : program.entries)
    if (const auto* p = e.declaration->as<norm::ProcessDef>()) sections.push_back(SectionProcess{p, e.sectionKey});
  TranslationContext cx(std::move(sections), cells.unfold.unfolded, cells.translation, cells.copyCounter,
                        *ctx.arena, ctx.phase);
  rewriteProperties(*entry, *ctx.arena, [&](NormPropRef f) { return velc::translateProperties(f, cx); });
}

void normaliseValueProbes(PipelineContext& ctx, CompilationCells& cells) {
  Arena& arena = *ctx.arena;
  for (ValueProbeEntry& v : cells.translation.valueProbes) {
    // The probe points at its statement reference, so the result is written back through that
    // pointer.
    if (!*v.statement) continue;
    TemporaryScope scope;
    NormStmRef s = guardPhase("normStructures", ctx.phase, [&] {
      return normStructuresStm(arena, *v.statement, cells.naming.temporaries, scope, ctx.phase);
    });
    if (!scope.empty()) s = arena.make<NormStm>(NormStm{norm::Block{std::move(scope), s}});
    *v.statement = s;
  }
}

}  // namespace velc
