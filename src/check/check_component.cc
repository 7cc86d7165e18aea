// The check of a component declaration: header, variables shared by
// reference, local ports, priorities, init statement and composition.
#include <memory_resource>
#include <string_view>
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
  LocalPortDecl checked{item.interval, item.observable, declarePorts(item.port, cx, position)};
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

void checkPriority(const PriorityDecl& item, const std::unordered_set<std::string_view>& localPorts,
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
  // The component's scope is dropped whole at the end: its nodes, one per
  // local port, come from one buffer and are not freed one by one.
  std::pmr::monotonic_buffer_resource scope;
  Env local(&scope);
  ExpContext cx{state, &local};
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

  // Only priorities ask which ports are local; a large component often has none.
  std::unordered_set<std::string_view> localPorts;
  if (!decl.priorities.empty())
    for (const LocalPortDecl& item : decl.localPorts)
      for (const Ident& n : item.port.names) localPorts.insert(n.name);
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

  Composition* body = checkComposition(decl.body, cx);
  declareProcess(decl.ports, decl.params, decl.name, cx, decl.position);
  return ComponentDecl{decl.position,     decl.name,       std::move(ports),
                       std::move(params), std::move(vars), std::move(locals),
                       decl.priorities,   decl.init,       body};
}

}  // namespace velc
