#pragma once
// The observables of the properties, renamed from the source's instance
// paths to the flat names of the composed model.
//
// Entry points:
//   ProbeRenaming(entries, tree, declarations, arena, phase)
//     built once all sections are composed: entries are the compose entries
//     (each section's key is its main component's name, in compose order),
//     tree the instance tree that the unfolding left (one root record per
//     section, in the same order), declarations every normalised declaration
//     of the program.
//   resolveInstance(path, cx)   (renameProbe.instance)
//     the instance a path designates: the root's record, one part per
//     instance number; a root made around a process main ("_main" N) stands
//     for that process's instance. An unknown root, a number out of range or
//     a number below a process writes "unexpected failure
//     (renameProbe.instance), please report it" and stops the run.
//   renameProbe(observable, cx)
//     the observable over flat names, with I the prefix of the instance its
//     path designates: state s -> I "_s" s, event p -> I "_p" p, tag t ->
//     I "_" t, value e -> e with its variables renamed I "_v" x, except the
//     by-reference parameters of the process, which become the shared
//     variables passed for them. Paths are kept: their roots, the section
//     keys, tell the translation which section an atom belongs to.
//   flattenProperty(formula, cx)
//     the formula with every observable through renameProbe; time bounds,
//     property references and deadlockfree unchanged.
//
//   flattenPortObservables(process, cx)
//     the composed process with the observables of its port declarations
//     (ports bound to probes, which replacePorts turns into guards) through
//     renameProbe; a probe may name another section's instances, so this
//     runs once every section is composed.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/arena.h"
#include "base/phase_context.h"
#include "compile/convert/compose_entry.h"
#include "compile/instantiate/unfold.h"
#include "compile/instantiate/unfold_cells.h"
#include "compile/norm/norm_property.h"

namespace velc {

class ProbeRenaming {
 public:
  ProbeRenaming(const std::vector<ComposeEntry>& entries, const std::vector<InstanceRecord>& tree,
                const NormDeclList& declarations, Arena& arena, const PhaseContext& phase);
  ProbeRenaming(const ProbeRenaming&) = delete;
  ProbeRenaming& operator=(const ProbeRenaming&) = delete;

  // The root record of a section key; nullptr when no section has it.
  const InstanceRecord* root(std::string_view key) const;
  const DeclarationIndex& declarations() const { return declarations_; }
  Arena& arena() const { return arena_; }
  const PhaseContext& phase() const { return phase_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, const InstanceRecord*, Hash, std::equal_to<>> roots_;
  DeclarationIndex declarations_;
  Arena& arena_;
  PhaseContext phase_;
};

struct ResolvedInstance {
  const InstanceRecord* record = nullptr;
  // The process or component declaration of the instance; nullptr for an
  // anonymous group.
  const NormDecl* declaration = nullptr;
};

ResolvedInstance resolveInstance(const AccessPath& path, const ProbeRenaming& cx);
NormObsRef renameProbe(const NormObservable& observable, const ProbeRenaming& cx);
NormPropRef flattenProperty(NormPropRef formula, const ProbeRenaming& cx);
norm::ProcessDef flattenPortObservables(norm::ProcessDef process, const ProbeRenaming& cx);

}  // namespace velc
