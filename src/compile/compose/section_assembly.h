#pragma once
// Merging the composed sections into the one model every writer reads,
// and the priorities between sections.
#include <string>
#include <utility>
#include <vector>

#include "base/arena.h"
#include "base/phase_context.h"
#include "compile/compose/translation_lists.h"
#include "compile/convert/compose_entry.h"
#include "compile/norm/norm_decl.h"

namespace velc {

struct AssembledModel {
  norm::ProcessDef model;
  NormDeclList declarations;  // the sections' other declarations, compose order
};

// `entries` are the sections in reverse compose order. Two sections that
// make the same flat name stop the run: "cannot compile: name NAME defined
// in two sections".
AssembledModel assemble(const std::vector<const ComposeEntry*>& entries,
                        const TranslationLists& lists, Arena& arena, const PhaseContext& phase);

// (o, m): every transition of section m gets priority over those of o.
using InterSectionPairs = std::vector<std::pair<std::string, std::string>>;

norm::ProcessDef setInterPriorities(const norm::ProcessDef& model, const InterSectionPairs& pairs,
                                    const PhaseContext& phase);

}  // namespace velc
