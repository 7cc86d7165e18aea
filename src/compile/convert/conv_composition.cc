/*
 * Rebuilds a component's body as normalised nodes in the context's arena, recursing through
 * parallel branches down to the instances, whose value arguments go through convExp.
 */
#include "compile/convert/conv_composition.h"

#include "base/internal_failure.h"
#include "compile/convert/conv_exp.h"

namespace velc {

namespace {

NormCompRef make(norm::Par par, ConversionContext& cx) {
  return cx.arena->make<NormComposition>(NormComposition{std::move(par)});
}

}  // namespace

NormCompRef convComp(const Composition* c, ConversionContext& cx) {
  if (const auto* inst = c->as<InstanceComp>()) {
    NormExpList values;
    values.reserve(inst->valueArgs.size());
    for (const Exp* e : inst->valueArgs) values.push_back(convExp(e, cx));
    return cx.arena->make<NormComposition>(
        NormComposition{norm::Instantiation{inst->name.name, inst->portArgs, std::move(values)}});
  }
  const auto* par = c->as<ParComp>();
  const auto* global = par ? std::get_if<SyncList>(&par->sync) : nullptr;
  // Besides an instance, the only form accepted is a parallel whose global sync is an explicit,
  // empty list. When c is no parallel, global is null too, so one test covers both.
  if (!global || !global->names.empty()) reportUnexpectedFailure("ill-defined ParComp in convComp", cx.phase);
  norm::Par out;
  out.branches.reserve(par->branches.size());
  for (const ParBranch& b : par->branches) {
    const auto* ports = std::get_if<SyncList>(&b.sync);
    // A branch needs an explicit port list; any other form of sync is an internal failure.
    if (!ports) reportUnexpectedFailure("toTTS", cx.phase);
    out.branches.push_back(norm::ParBranch{convComp(b.composition, cx), ports->names});
  }
  return make(std::move(out), cx);
}

}  // namespace velc
