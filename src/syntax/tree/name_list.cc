/*
 * Flattens right-recursive list phrases into vectors, in source order, by loops instead of
 * recursion. A cell with three symbols has its element first and the rest at index 2; attribute
 * lists instead end in an empty phrase.
 */
#include "syntax/tree/name_list.h"

namespace velc {

std::size_t spineLength(const DeferredAction& a) {
  std::size_t n = 1;
  // Counts the steps to a further cell on top of the initial 1: "a, b, c" takes two steps and
  // gives 3.
  for (const DeferredAction* cur = &a; cur->rhs.size() >= 3; cur = &cur->sub(2)) ++n;
  return n;
}

std::vector<Ident> forceIdentList(const DeferredAction& a) {
  // IDENT, or IDENT separator rest: walk the right spine.
  std::vector<Ident> names;
  names.reserve(spineLength(a));
  const DeferredAction* cur = &a;
  while (true) {
    names.push_back(cur->ident(0));
    if (cur->rhs.size() < 3) return names;
    cur = &cur->sub(2);
  }
}

static ParamName forceParamName(const DeferredAction& a) {
  if (a.rhs.size() == 2) return ByRefName{a.ident(1)};  // "&" IDENT
  return ByValueName{a.ident(0)};
}

std::vector<ParamName> forceParamNames(const DeferredAction& a) {
  std::vector<ParamName> names;
  names.reserve(spineLength(a));
  const DeferredAction* cur = &a;
  while (true) {
    names.push_back(forceParamName(cur->sub(0)));
    if (cur->rhs.size() < 3) return names;
    cur = &cur->sub(2);
  }
}

std::vector<VarAttr> forceAttrList(const DeferredAction& a) {
  std::vector<VarAttr> attrs;
  // Repeated attributes are kept, and an empty phrase gives an empty vector.
  for (const DeferredAction* cur = &a; !cur->rhs.empty(); cur = &cur->sub(1))
    attrs.push_back(cur->rule == 69 ? VarAttr::Read : VarAttr::Write);
  return attrs;
}

}  // namespace velc
