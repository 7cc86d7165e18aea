#include "driver/compose_step.h"

#include <algorithm>
#include <iterator>

#include "compile/compose/composition.h"
#include "compile/instantiate/instantiate.h"
#include "compile/instantiate/unfold.h"
#include "driver/phase_guard.h"

namespace velc {

namespace {

NormDeclRef findComponent(const NormDeclList& all, const std::string& name) {
  for (NormDeclRef d : all) {
    if (const auto* c = d->as<norm::ComponentDef>(); c && c->name == name) return d;
    if (const auto* p = d->as<norm::ProcessDef>(); p && p->name == name) return d;
  }
  return nullptr;
}

template <class T>
void append(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

template <class T>
void moveAppend(std::vector<T>& to, std::vector<T>& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  from.clear();
}

}  // namespace

void composeSections(ConvertedProgram& program, PipelineContext& ctx, CompilationCells& cells) {
  const PhaseContext& phase = ctx.phase;
  Arena& arena = *ctx.arena;
  auto fail = [&]() { reportUnexpectedFailure("compose", phase); };
  const std::size_t entryCount = program.entries.size();
  const DeclarationIndex index(program.allDeclarations);
  for (ComposeEntry& entry : program.entries) {
    if (entry.sectionKey == kPropertiesKey) continue;
    const auto* main = entry.declaration ? entry.declaration->as<norm::MainDef>() : nullptr;
    if (!main) fail();
    NormDeclList kept;
    for (NormDeclRef d : entry.declarations)
      if (d->is<norm::ExternDef>() || d->is<norm::FunctionDef>()) kept.push_back(d);
    NormDeclRef component = findComponent(program.allDeclarations, main->name);
    if (!component) fail();
    // A single section keeps the main's own names.
    if (entryCount > 1) component = instantiate(*component, cells.unfold, arena, phase);
    if (!component->is<norm::ComponentDef>()) fail();
    NormDeclRef unfolded = guardPhase("unfoldProgram", phase, [&] {
      return unfoldProgram(*component, index, cells.unfold, arena, phase, ctx.options->detail);
    });
    const auto* u = unfolded ? unfolded->as<norm::ComponentDef>() : nullptr;
    if (!u || !u->body) fail();
    NormDeclRef composed = guardPhase("composition", phase, [&] {
      return makeComposition(*u->body, cells.unfold.unfoldedNewestFirst(), *ctx.options, phase, arena);
    });
    const auto* p = composed ? composed->as<norm::ProcessDef>() : nullptr;
    if (!p) fail();
    // A process the composition made for the step alone (in the arena, not
    // const) is taken over rather than copied; one of the unfolded
    // instances, which later steps read, is copied.
    const NormDeclList& instances = cells.unfold.unfolded;
    norm::ProcessDef model = std::find(instances.begin(), instances.end(), composed) != instances.end()
                                 ? *p
                                 : std::move(std::get<norm::ProcessDef>(const_cast<NormDecl*>(composed)->node));
    model.consts.clear();
    model.priorities.clear();
    // The unfolding made the main component's node for this step; later
    // steps read only its body, so its declarations move into the model.
    auto& mainNode = std::get<norm::ComponentDef>(const_cast<NormDecl*>(unfolded)->node);
    moveAppend(model.tmps, mainNode.tmps);
    moveAppend(model.vars, mainNode.vars);
    moveAppend(model.portDecls, mainNode.localPorts);
    entry.declaration = arena.make<NormDecl>(NormDecl{std::move(model)});
    entry.declarations = std::move(kept);
    entry.sectionKey = main->name;
    // The pairs of later sections come first.
    InterSectionPairs pairs;
    for (const std::string& o : main->above) pairs.emplace_back(o, main->name);
    append(pairs, cells.interPriorities);
    cells.interPriorities = std::move(pairs);
  }
}

}  // namespace velc
