#pragma once
// The initialisation and reachability analysis, run over the checked
// program once the checks have passed: warns about variables that may be
// read before they hold a value, about process states no path enters, and
// about component instances whose arguments read unset variables. It only
// warns; the program is left as it is.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "check/diagnostics.h"
#include "check/init_stm.h"
#include "base/options.h"
#include "base/phase_context.h"
#include "syntax/tree/decl.h"

namespace velc {

// One parameter name of a process or component, with the rights its item
// writes (empty when none).
struct InitParamEntry {
  std::vector<ParamAttr> rights;
  ParamName name;
};

using ParamTable = std::map<std::string, std::vector<InitParamEntry>, std::less<>>;

// Every process and component in list order, between the "-v" progress
// lines. An internal failure is reported as such and stops the run.
void checkInitialization(const DeclList& decls, const Options& options, PhaseContext phase);

void checkInitProcess(const ProcessDecl& process, const PrintEnv& env);
void checkInitComponent(const ComponentDecl& component, const ParamTable& params,
                        const PrintEnv& env);

// Merges a statement's jumps into the worklist: a state not analysed yet
// takes the set as it comes; an analysed one keeps what both sets share,
// and is queued again only when its set shrinks.
void mergeNameSets(const StmResult& result, std::set<std::string, std::less<>>& work,
                   StmResult& entry, const std::set<std::string, std::less<>>& analysed);

}  // namespace velc
