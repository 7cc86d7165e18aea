#pragma once
// Forcing the comma-separated name lists of headers and declarations (the
// types are in decl_items.h).
#include <cstddef>
#include <vector>

#include "syntax/deferred_action.h"
#include "base/location.h"
#include "syntax/tree/decl_items.h"

namespace velc {

// The number of cells of a list phrase (ELEMENT, or ELEMENT separator
// rest), so that its vector is reserved once.
std::size_t spineLength(const DeferredAction& a);

// Any list of the shape IDENT | IDENT separator list, each Ident with its
// own position: nameList (78, 79), identList (125, 126), stateNames (71,
// 72), barIdentList (87, 88).
std::vector<Ident> forceIdentList(const DeferredAction& a);
// paramNameList (rules 64, 65) of paramName (66, 67).
std::vector<ParamName> forceParamNames(const DeferredAction& a);
// paramModes (rules 68 to 70): every attribute in the order written.
std::vector<VarAttr> forceAttrList(const DeferredAction& a);

}  // namespace velc
