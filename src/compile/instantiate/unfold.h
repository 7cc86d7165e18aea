#pragma once
// Unfolding of the program: the main component instantiated, level by
// level, into one ProcessDef per process instance.
//
// Entry point:
//   unfoldProgram(main, program, cells, arena, phase, detail)
//     main     the (instantiated) main ComponentDef
//     program  the declarations that instances name: every normalised
//              declaration of the program (or its index, built once)
//     cells    the run-wide cells: instance counter, anonymous counter,
//              instance tree, unfolded declarations
//     detail   the printer's detail switch for expressions quoted in errors
//     result   the main ComponentDef unfolded: its variables with the values
//              its init statement leaves, no priorities, its init the "to"
//              reached, and as body a composition whose Instantiation leaves
//              name the process instances' flat names (a component instance
//              is replaced by its own unfolded composition, and its
//              variables are appended to the variables of the component
//              that holds it, so that the model keeps them).
//     effects  every unfolded ProcessDef (and ComponentDef) is appended to
//              cells.unfolded; the main's record is pushed on the instance
//              tree.
// Compilation errors ("cannot compile: ...") are written to the error
// stream and stop the run; impossible cases throw UnfoldFailure (or the
// evaluator's EvalAbandoned) for the "unfoldProgram" guard.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/arena.h"
#include "base/phase_context.h"
#include "compile/instantiate/unfold_cells.h"
#include "compile/norm/norm_decl.h"

namespace velc {

// The first ProcessDef or ComponentDef of each name.
class DeclarationIndex {
 public:
  explicit DeclarationIndex(const NormDeclList& program);
  const NormDecl* find(std::string_view name) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, const NormDecl*, Hash, std::equal_to<>> byName_;
};

NormDeclRef unfoldProgram(const NormDecl& main, const DeclarationIndex& program, UnfoldCells& cells,
                          Arena& arena, const PhaseContext& phase, std::int32_t detail = 0);
NormDeclRef unfoldProgram(const NormDecl& main, const NormDeclList& program, UnfoldCells& cells, Arena& arena,
                          const PhaseContext& phase, std::int32_t detail = 0);

}  // namespace velc
