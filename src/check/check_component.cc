// The check of a component declaration: header, variables shared by
// reference, local ports, priorities, init statement and composition.
#include <unordered_set>

#include "check/check_probe.h"
#include "check/check_property.h"
#include "check/check_process_parts.h"
#include "check/check_stm.h"
#include "check/composition.h"
#include "check/declaration_checks.h"
#include "check/declaration_routines.h"

namespace velc {

namespace {

// A faulty item is kept as written; the names it bound stay bound.
LocalPortDecl checkLocalPort(const LocalPortDecl& item, ExpContext& cx, Location position) {
  LocalPortDecl checked = item;
  checked.port = declarePorts(item.port, cx, position);
  const Location first = item.port.names.front().location;
  if (item.observable) {
    try {
      checked.observable = checkProbe(item.observable, cx.state, first);
    } catch (const TypeAbandon&) {
      checked.observable = item.observable;
    }
  }
  if (intervalIsEmpty(*item.interval))
    reportError(cx.state, err::badInterval(*item.interval), "port declaration", first);
  return checked;
}

void checkPriority(const PriorityDecl& item, const std::unordered_set<std::string>& localPorts,
                   ExpContext& cx) {
  auto bound = [&](const Ident& p) {
    if (!lookupEnv(*cx.local, envKey(ns::port, p.name)))
      reportError(cx.state, err::unbound("port", p.name), "priority declaration", p.location);
  };
  for (const Ident& p : item.before) {
    bound(p);
    if (!localPorts.count(p.name))
      reportError(cx.state, err::illegalPriority(p.name), "priority declaration", p.location);
  }
  for (const Ident& q : item.after) bound(q);
}

}  // namespace

ComponentDecl checkComponentDecl(const ComponentDecl& decl, CheckState& state) {
  Env local;
  ExpContext cx{state, &local};
  std::unordered_set<std::string> localPorts;
  for (const LocalPortDecl& item : decl.localPorts)
    for (const Ident& n : item.port.names) localPorts.insert(n.name);

  std::vector<PortDecl> ports = checkHeaderPorts(decl.ports, cx, decl.position);
  std::vector<ParamDecl> params = checkParams(decl.params, cx, decl.position);
  std::vector<VarDecl> vars = checkVariables(decl.vars, true, cx, decl.position);

  std::vector<LocalPortDecl> locals;
  locals.reserve(decl.localPorts.size());
  for (const LocalPortDecl& item : decl.localPorts) {
    try {
      locals.push_back(checkLocalPort(item, cx, decl.position));
    } catch (const TypeAbandon&) {
      locals.push_back(item);
    }
  }

  for (const PriorityDecl& item : decl.priorities) {
    try {
      checkPriority(item, localPorts, cx);
    } catch (const TypeAbandon&) {
    }
  }

  if (decl.init) {
    StmContext scx{cx, nullptr};
    InitModeScope mode(state, InitMode::ComponentInit);
    checkStm(decl.init->stm, scx);
  }

  CheckedComposition body = checkComposition(decl.body, cx);
  declareProcess(decl.ports, decl.params, decl.name, cx, decl.position);
  ComponentDecl checked = decl;
  checked.ports = std::move(ports);
  checked.params = std::move(params);
  checked.vars = std::move(vars);
  checked.localPorts = std::move(locals);
  checked.body = body.composition;
  return checked;
}

}  // namespace velc
