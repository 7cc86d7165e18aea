#pragma once
// Allocation of new normalised nodes in the run's arena, for the phases
// that rebuild the normalised form.
#include <utility>

#include "base/arena.h"
#include "compile/norm/norm_composition.h"
#include "compile/norm/norm_decl.h"
#include "compile/norm/norm_exp.h"
#include "compile/norm/norm_stm.h"
#include "compile/norm/norm_type.h"

namespace velc {

template <class T>
NormExpRef makeExp(Arena& arena, T node) {
  return arena.make<NormExp>(NormExp{std::move(node)});
}
template <class T>
NormStmRef makeStm(Arena& arena, T node) {
  return arena.make<NormStm>(NormStm{std::move(node)});
}
template <class T>
NormTypeRef makeType(Arena& arena, T node) {
  return arena.make<NormType>(NormType{std::move(node)});
}
template <class T>
NormCompRef makeComp(Arena& arena, T node) {
  return arena.make<NormComposition>(NormComposition{std::move(node)});
}
template <class T>
NormDeclRef makeDecl(Arena& arena, T node) {
  return arena.make<NormDecl>(NormDecl{std::move(node)});
}

}  // namespace velc
