#include "driver/postcompose_step.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "compile/compose/instrumentation.h"
#include "compile/compose/replace_ports.h"
#include "compile/compose/set_priorities.h"
#include "compile/properties/property_translation_flatten.h"
#include "driver/phase_guard.h"
#include "driver/property_steps.h"

namespace velc {

namespace {

// The probe ports of a section process, their observables over the flat
// names of the model.
std::vector<LocalPortEntry> probePortsOf(const norm::ProcessDef& p, const ProbeRenaming& renaming) {
  std::vector<LocalPortEntry> probePorts;
  for (const LocalPortEntry& d : p.portDecls) {
    if (!d.observable) continue;
    probePorts.push_back(d);
    probePorts.back().observable = renameProbe(*d.observable, renaming);
  }
  return probePorts;
}

// Only probe ports read the control states, and most models have none:
// the table of every state of the program is made on first use.
class ControlStatesOnDemand {
 public:
  explicit ControlStatesOnDemand(const UnfoldCells& unfold) : unfold_(unfold) {}
  const ControlStates& get() {
    if (!states_) states_ = ControlStates::of(unfold_.unfoldedNewestFirst());
    return *states_;
  }

 private:
  const UnfoldCells& unfold_;
  std::optional<ControlStates> states_;
};

// Priorities, then the probe ports turned into guards; the process keeps
// only its probe ports and no consts.
norm::ProcessDef sectionProcess(norm::ProcessDef composed, const std::string& key,
                                PipelineContext& ctx, CompilationCells& cells, ControlStatesOnDemand& states,
                                const ProbeRenaming& renaming) {
  const PhaseContext& phase = ctx.phase;
  norm::ProcessDef p = applyPortIntervals(std::move(composed));
  p = guardPhase("setPriorities", phase, [&] {
    return setPriorities(std::move(p), key, ctx.options->json != 0, cells.json.gTransitions, cells.json.gLowers, phase);
  });
  std::vector<LocalPortEntry> probePorts = probePortsOf(p, renaming);
  const ControlStates* probed = probePorts.empty() ? nullptr : &states.get();
  if (probed != nullptr) p = withProbedControlStates(std::move(p), *probed, *ctx.arena);
  guardPhase("replacePorts", phase, [&] {
    ProbeContext probes{ctx.arena, phase, &cells.translation.instrumentation, &cells.copyCounter, probed};
    ReplacePortsContext rp(probePorts, probes);
    for (Trans& t : p.transitions) t.action = replacePorts(t.action, rp);
  });
  p.consts.clear();
  p.portDecls = std::move(probePorts);
  return p;
}

}  // namespace

AssembledModel postcompose(ConvertedProgram& program, PipelineContext& ctx, CompilationCells& cells,
                           ConversionContext& cx) {
  const PhaseContext& phase = ctx.phase;
  Arena& arena = *ctx.arena;
  const Options& options = *ctx.options;
  ControlStatesOnDemand states(cells.unfold);
  const ProbeRenaming renaming(program.entries, cells.unfold.instanceTree, program.allDeclarations, arena, phase);
  // The section processes made here, which the steps below take over.
  std::vector<NormDecl*> made(program.entries.size(), nullptr);
  for (std::size_t i = 0; i < program.entries.size(); ++i) {
    ComposeEntry& e = program.entries[i];
    if (!e.declaration->is<norm::ProcessDef>()) continue;
    // The compose step made the section's process for this step alone (in
    // the arena, not const): it is taken over rather than copied.
    auto& composed = std::get<norm::ProcessDef>(const_cast<NormDecl*>(e.declaration)->node);
    made[i] = arena.make<NormDecl>(NormDecl{sectionProcess(std::move(composed), e.sectionKey, ctx, cells, states, renaming)});
    e.declaration = made[i];
  }
  if (options.json) {
    // Both lists are read newest first.
    std::reverse(cells.json.gTransitions.begin(), cells.json.gTransitions.end());
    std::reverse(cells.json.gLowers.begin(), cells.json.gLowers.end());
  }
  translateProperties(program, ctx, cells);
  // The property translation was the last to read the instances'
  // transitions, which the sections hold in their composed form.
  std::vector<const ComposeEntry*> sections;
  for (std::size_t i = 0; i < program.entries.size(); ++i) {
    ComposeEntry& entry = program.entries[i];
    if (made[i] == nullptr) continue;
    // The property translation has read the processes; nothing else holds
    // them, so the one made above is taken over.
    norm::ProcessDef p = entry.declaration == made[i] ? std::move(std::get<norm::ProcessDef>(made[i]->node))
                                                      : *entry.declaration->as<norm::ProcessDef>();
    if (options.properties || options.obs)
      p = guardPhase("instrument", phase, [&] { return instrument(std::move(p), entry.sectionKey, cells.translation, cx); });
    p = guardPhase("normGuards", phase, [&] { return normGuards(std::move(p), cx); });
    entry.declaration = arena.make<NormDecl>(NormDecl{std::move(p)});
    sections.push_back(&entry);
  }
  if (sections.empty()) {
    phase.err() << "cannot compile: no main specified\n";
    phase.stop();
  }
  // The sections in the reverse of the compose order.
  std::reverse(sections.begin(), sections.end());
  AssembledModel model =
      guardPhase("assemble", phase, [&] { return assemble(sections, cells.translation, arena, phase); });
  if (!cells.interPriorities.empty())
    model.model = guardPhase("setInterPriorities", phase,
                             [&] { return setInterPriorities(model.model, cells.interPriorities, phase); });
  return model;
}

}  // namespace velc
