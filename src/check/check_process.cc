// The check of a process declaration: header, states, variables, init
// statement, then each transition under its own guard.
#include <unordered_set>

#include "check/check_process_parts.h"
#include "check/check_stm.h"
#include "check/declaration_checks.h"
#include "check/declaration_routines.h"
#include "syntax/tree/transition.h"

namespace velc {

namespace {

// A repeated state name is reported and ends the state list there.
void declareStates(const std::vector<Ident>& states, ExpContext& cx) {
  // The report leaves the loop, so for the states a, b, a, c the names a and b are bound and c is
  // not.
  try {
    for (const Ident& s : states) {
      std::string key = envKey(ns::state, s.name);
      if (lookupEnv(*cx.local, key))
        reportError(cx.state, err::declaredTwice("state", s.name), "state declaration",
                    s.location);
      insertEnv(*cx.local, std::move(key), StateBinding{});
    }
  } catch (const TypeAbandon&) {
  }
}

void checkTransition(Transition& t, std::unordered_set<std::string>& sources, StmContext& scx) {
  CheckState& state = scx.exp.state;
  const std::string& s = t.source.name;
  if (!lookupAs<StateBinding>(*scx.exp.local, envKey(ns::state, s)))
    reportError(state, err::unknown("source state", s), "transition", t.from);
  // A second transition from one state is abandoned here, before its body is looked at; an unknown
  // source has already left and is not put into the set.
  if (!sources.insert(s).second)
    reportError(state, err::severalTransitions(s), "transition", t.from);
  // A faulty statement counts as jumping in checkStm's result, so its error is not followed by
  // this warning as well. printWarning changes no counter, which is why the count is raised here.
  if (checkStm(t.body, scx).jumps < 1) {
    ++state.warningCount;
    printWarning(state, err::noTarget(s), "transition", t.from);
  }
}

}  // namespace

ProcessDecl checkProcessDecl(const ProcessDecl& decl, CheckState& state) {
  Env local;
  ExpContext cx{state, &local};
  std::vector<PortDecl> ports = checkHeaderPorts(decl.ports, cx, decl.position);
  std::vector<ParamDecl> params = checkParams(decl.params, cx, decl.position);
  declareStates(decl.states, cx);
  std::vector<VarDecl> vars = checkVariables(decl.vars, false, cx, decl.position);

  if (decl.init) {
    // The null tag set means that tags in the init statement are not recorded in the process's
    // scope.
    StmContext scx{cx, nullptr};
    std::int32_t jumps;
    {
      InitModeScope mode(state, InitMode::ProcessInit);
      jumps = checkStm(decl.init->stm, scx).jumps;
    }
    // No handler in this function surrounds this report: the exception leaves before the
    // transitions are checked and the process is declared.
    if (jumps < 1)
      reportError(state, err::noTarget(""), "process init statement", decl.init->location);
  }

  // The reference points into a vector that grows with each opened scope, so no other scope may be
  // opened until the transitions are done.
  TagScope& tags = state.openTagScope(decl.name.name);
  std::unordered_set<std::string> sources;
  for (Transition* t : decl.transitions) {
    StmContext scx{cx, &tags};
    try {
      checkTransition(*t, sources, scx);
    } catch (const TypeAbandon&) {
    }
  }

  declareProcess(decl.ports, decl.params, decl.name, cx, decl.position);
  ProcessDecl checked = decl;
  checked.ports = std::move(ports);
  checked.params = std::move(params);
  checked.vars = std::move(vars);
  return checked;
}

}  // namespace velc
