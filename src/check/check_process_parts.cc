/*
 * Turns the ports, parameters and variables of a declaration into checked copies and binds their
 * names in the caller's local scope as it goes. Ports and parameters are bound item by item, while
 * variables are first all typed and then all bound. The guards sit at different depths, so what
 * one error skips depends on the part.
 */
#include "check/check_process_parts.h"

#include "check/declaration_routines.h"

namespace velc {

std::vector<PortDecl> checkHeaderPorts(const std::vector<PortDecl>& ports, ExpContext& cx,
                                       Location position) {
  std::vector<PortDecl> checked;
  checked.reserve(ports.size());
  for (const PortDecl& item : ports) checked.push_back(declarePorts(item, cx, position));
  return checked;
}

std::vector<ParamDecl> checkParams(const std::vector<ParamDecl>& params, ExpContext& cx,
                                   Location position) {
  std::vector<ParamDecl> checked;
  checked.reserve(params.size());
  for (const ParamDecl& item : params) {
    // This call is outside the guard below, so an abandoned type ends the whole parameter list and
    // not just one name.
    const TypeExp* t = checkType(item.type, cx, cx.global(), position);
    // A faulty name stays counted; the other names are still declared.
    for (const ParamName& n : item.names) {
      try {
        declareVars(t, n, item.attrs, 0, cx, position);
      } catch (const TypeAbandon&) {
      }
    }
    checked.push_back(ParamDecl{t, item.attrs, item.names});
  }
  return checked;
}

std::vector<VarDecl> checkVariables(const std::vector<VarDecl>& vars, bool byReference,
                                    ExpContext& cx, Location position) {
  std::vector<VarDecl> checked;
  checked.reserve(vars.size());
  for (const VarDecl& item : vars) {
    // A faulty item is kept as written and its names are still declared.
    try {
      // An item must have at least one name, because its errors are placed at the first one.
      const Location at = item.names.front().location;
      const TypeExp* t = checkType(item.type, cx, *cx.local, at);
      if (item.init) checkExp(item.init, cx, at, t);
      checked.push_back(VarDecl{item.init, t, item.names});
    } catch (const TypeAbandon&) {
      checked.push_back(item);
    }
  }
  // This pass has no guard: an exception from declareVars goes to the caller and leaves the
  // remaining names unbound.
  for (const VarDecl& item : checked)
    for (const Ident& n : item.names) {
      ParamName name = byReference ? ParamName{ByRefName{n}} : ParamName{ByValueName{n}};
      declareVars(item.type, name, {}, 1, cx, position);
    }
  return checked;
}

}  // namespace velc
