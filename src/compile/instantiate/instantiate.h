#pragma once
// Instantiation: one instance of a process or component declaration, every
// name that belongs to the instance replaced by its flat name.
//
// Entry point:
//   instantiate(decl, cells, arena, phase, binding)
//     decl   a ProcessDef or ComponentDef of the normalised program
//     cells  the run-wide cells; their instance counter numbers the instance
//     binding optional, for a process: the actions of its transitions also
//            get the binding's ports and shared variables (as renamePortsStm
//            would give them), in the same walk; its formal ports are left out
//     result a declaration of the same kind named by the instance prefix I
//            (mangleName of the name up to its first ":", "_", the number):
//            variables (by-value parameters, tmps, vars) become I "_v" x,
//            states I "_s" s, transitions I "_t" l (label parts and lower
//            lists), local ports of a component I "_p" p (also in its
//            composition and priority pairs). Formal ports and by-reference
//            parameters keep their names: the unfolding binds them.
//     initArena optional, for a process: where its renamed init statement
//            goes when no value it assigns names a variable, so that the
//            caller can drop it once it has run it (the values it leaves
//            are then nodes of decl or of the evaluation, never of the copy)
//     suffixes optional, for a process: its member names, made on the first
//            call and read on the next ones (always for the same decl)
//     keepInit for a process: its init statement is left as the
//            declaration's own, unrenamed (the caller runs it on the
//            declared names, and renames it by renameInstanceInit if it
//            must run it on the flat ones)
// A declaration of another kind, or a failure while renaming, writes
// "unexpected failure (instantiate), please report it" and stops the run;
// an instance number that would overflow throws UnfoldFailure for the
// phase's guard.
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "base/arena.h"
#include "base/phase_context.h"
#include "compile/instantiate/renaming.h"
#include "compile/instantiate/unfold_cells.h"
#include "compile/norm/norm_decl.h"

namespace velc {

// Which entry of a process instance gives a declared variable its flat
// name: the last by-value parameter, tmp or var of that name.
struct VariableSlot {
  enum class List : std::uint8_t { Params, Tmps, Vars };
  List list = List::Vars;
  std::size_t index = 0;
};
// The slots of a declaration's variables by their declared names (views of
// the declaration's own).
using VariableSlots = std::unordered_map<std::string_view, VariableSlot>;

// The mangled names of a process's members with their kind ("_v" x for its
// parameters and variables, "_s" s, "_t" l for the transition names in the
// order the transitions list them): an instance's flat names are its
// prefix followed by these, made at the first instance and kept for the
// next ones of the same declaration.
struct MemberSuffixes {
  bool made = false;
  std::vector<std::string> params;
  std::vector<std::string> tmps;
  std::vector<std::string> vars;
  std::vector<std::string> states;
  std::vector<std::string> transitions;
  // For a declaration with many variables, where their flat names are.
  VariableSlots variables;
};

NormDeclRef instantiate(const NormDecl& decl, UnfoldCells& cells, Arena& arena, const PhaseContext& phase,
                        const InstanceBinding* binding = nullptr, Arena* initArena = nullptr,
                        MemberSuffixes* suffixes = nullptr, bool keepInit = false);

// Whether the process's init statement gives the same run on its declared
// names as on an instance's flat names: it is made of the statements the
// init evaluation runs, assigns constants only, and holds nothing that
// renaming refuses (so renaming it later fails no differently).
bool initRunsOnDeclaredNames(const norm::ProcessDef& p);

// Whether every declared variable of the process has a constant initial
// value, one that reads no variable.
bool initialValuesAreConstant(const norm::ProcessDef& p);

// The init statement of `declared` renamed for `made`, an instance of it
// that instantiate made with keepInit, as instantiate would have renamed it.
NormStmRef renameInstanceInit(const norm::ProcessDef& declared, const norm::ProcessDef& made, Arena& arena,
                              const PhaseContext& phase);

}  // namespace velc
