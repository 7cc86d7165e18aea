#pragma once
// The C functions through which the toolbox runs a transition of the
// composed model: pre_<i>, whether transition i is enabled in state s, and
// act_<i>, the key of the state reached by firing it; the "-tags" line of
// a tagged transition; and the independence relation.
//
// Entry points (i is the transition's index in the model's list):
//   ModelTemporaries(model.tmps)        the model's temporaries, made once
//       (it keeps a reference to the list)
//   printPreFunction(ctx, i, t, tmps)   writes pre_<i> when the action starts,
//       through blocks and first parts of sequences, with a guard; the
//       blocks passed declare their temporaries (added to ctx.localNames)
//       around the guard lines. The guard reads "v->" paths, or "new." ones
//       on a copy of the state when evaluating it writes state.
//   printActFunction(ctx, i, t, tmps)   writes act_<i> when the action writes
//       state: the whole action after its guards, on "new." paths, with the
//       temporaries of every block it enters declared (and added to
//       ctx.localNames) around it.
//   printTagsLine(tagsOut, t, phase)  the part name, " ->" and " " before each tag,
//       then "\n", when t carries tags besides its section key
//   printTransitionFunctions(ctx, model, tagsOut)  every pre_, then for each
//       transition its "-tags" line (tagsOut null without "-tags") and act_
//   printIndependence(out)     the constant relation "independant"
//   displayName(t, phase)      the part name, then ":" and the port if any
// Both functions declare the model's temporaries that their text names, in
// the order of the model's list (a model of many instances has many
// temporaries, each used by few transitions), and end on the error label:
// a guard that fails answers 0, an action its input state.
// A label without exactly one part name, or with no comms entry, stops the
// run as an unexpected failure of "emit c".
#include <cstddef>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/c/c_exp_text.h"
#include "backend/text_out.h"
#include "compile/norm/norm_decl.h"

namespace velc {

class ModelTemporaries {
 public:
  explicit ModelTemporaries(const std::vector<VarEntry>& tmps);

  const CNameSet& names() const { return names_; }
  // The entries of the names found, in list order.
  std::vector<const VarEntry*> inOrder(const CNameSet& found) const;

 private:
  const std::vector<VarEntry>& tmps_;
  CNameSet names_;
  std::unordered_map<std::string, std::size_t> position_;
};

std::string displayName(const Trans& t, const PhaseContext& phase);
void printPreFunction(CExpContext& ctx, std::size_t index, const Trans& t, const ModelTemporaries& tmps);
void printActFunction(CExpContext& ctx, std::size_t index, const Trans& t, const ModelTemporaries& tmps);
void printTagsLine(std::ostream& tagsOut, const Trans& t, const PhaseContext& phase);
void printTransitionFunctions(CExpContext& ctx, const norm::ProcessDef& model, std::ostream* tagsOut);
void printIndependence(TextOut& out);

}  // namespace velc
