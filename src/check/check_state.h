#pragma once
// The state the checks share for the whole run: made once by the driver
// at start-up and handed to every check.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "check/check_error.h"
#include "check/diagnostics.h"
#include "check/env.h"
#include "base/options.h"
#include "base/phase_context.h"
#include "base/arena.h"
#include "syntax/tree/decl.h"
#include "syntax/tree/tree_store.h"
#include "syntax/tree/type_exp.h"

namespace velc {

struct RecordExp;

// The abandon signal of the checks (TYPE): raised after an error has been
// reported; the handler around the unit being checked keeps it as written.
struct TypeAbandon {};

// Raised by the constant evaluator for an expression without a
// compile-time value.
struct Undef {};

// Where the statements and expressions under check stand.
enum class InitMode : std::int32_t {
  Normal = 0,
  ProcessInit = 1,
  ComponentInit = 2,
  InstanceArg = 3,
};

// The tags met so far in one process's statements.
struct TagScope {
  std::set<std::string, std::less<>> tags;
  std::string process;
};

// What the probe checks look up in one process or component, gathered the
// first time a probe designates it.
struct ProbeTargets {
  std::set<std::string, std::less<>> names;  // a process's states, a component's local ports
  // A process's parameters and variables as the scope of its value probes,
  // and the number of global bindings other than properties when it was
  // declared: only those can change what the declarations report.
  std::optional<Env> valueScope;
  std::size_t valueScopeGlobals = 0;
};

// A record type's field of one name: the first item naming it, and whether
// no other item names it too.
struct FieldEntry {
  const NameGroup* item = nullptr;
  bool unique = true;
};

struct CheckState {
  CheckState(const Options& options, PhaseContext phase, Arena& arena)
      : options(&options), phase(phase), arena(&arena), store(arena.make<TreeStore>()),
        print{phase.streams, &options} {}

  const Options* options;
  PhaseContext phase;
  Arena* arena;
  // Where the checks put the expressions and types they make, in the arena.
  TreeStore* store;
  PrintEnv print;

  Env global;
  std::int32_t errorCount = 0;
  std::int32_t warningCount = 0;

  std::vector<std::string> mainNames;     // accepted mains, oldest first
  std::vector<const Decl*> checkedDecls;  // as checked or as written, oldest first
  // Name indexes of the two lists, for the probe checks: every accepted
  // main, and the process or component of each name checked last.
  std::set<std::string, std::less<>> mainSet;
  std::map<std::string, const Decl*, std::less<>> latestProcesses;
  const TypeExp* returnType = boolTy();   // of the function under check
  InitMode initMode = InitMode::Normal;
  std::vector<TagScope> tagScopes;        // latest last
  std::map<const Decl*, ProbeTargets> probeTargets;
  // The fields of each record type selected from, by name, so that
  // selections do not search the field list.
  std::map<const RecordTy*, std::map<std::string, FieldEntry, std::less<>>> fieldIndexes;
  // The field values of each wide record value selected from, by name (the
  // first field of a name), for constants that select from one record.
  std::map<const RecordExp*, std::map<std::string, Exp*, std::less<>>> fieldValueIndexes;
  // The scalar count of each composite constant value met, saturated above
  // the largest that 32-bit sizes hold.
  std::unordered_map<const Exp*, std::uint64_t> valueSizes;
  // The interval types lo..hi of literal bounds made so far, by (lo, hi):
  // types are never changed once made, so each pair is made once.
  std::unordered_map<std::uint64_t, const TypeExp*> literalIntervals;
  std::size_t propertyBindings = 0;       // property names in the global table
  // For each process name, the index of its latest scope in tagScopes.
  std::map<std::string, std::size_t, std::less<>> latestTagScopes;

  // Reading a shared variable sets sharedReadFlag to 1 while the switch is 0.
  std::int32_t sharedReadSwitch = 0;
  std::int32_t sharedReadFlag = 0;

  // The byte-wise greatest parameter or variable name declared so far.
  std::string greatestVarName;

  void recordMain(const std::string& name) {
    mainNames.push_back(name);
    mainSet.insert(name);
  }
  bool isMain(std::string_view name) const { return mainSet.find(name) != mainSet.end(); }

  // The type lo..hi with literal bounds (one node per pair of bounds).
  const TypeExp* literalInterval(std::int32_t lo, std::int32_t hi);

  // The new scope stays valid until the next one is opened.
  TagScope& openTagScope(const std::string& process);
  // nullptr when no process of that name opened a scope yet.
  const TagScope* latestTagScope(std::string_view process) const;

  // nullptr when the record type has no field of that name.
  const FieldEntry* findField(const RecordTy& record, std::string_view name);

  void recordChecked(const Decl* d);
  // nullptr when no process or component of that name was checked yet.
  const Decl* latestProcess(std::string_view name) const;
};

// Counts the error, prints it with severity "Error" and abandons the
// current unit with TypeAbandon.
[[noreturn]] void reportError(CheckState& state, const CheckError& error,
                              std::string_view context, Location location);

// Prints a warning; nothing is abandoned and no counter changes.
void printWarning(CheckState& state, const CheckError& error,
                  std::string_view context, Location location);

// Impossible shapes stop the run through reportUnexpectedCase
// (base/internal_failure.h). The checks below meet theirs inside one unit
// and report it through their own diagnostics instead, with this text:
// "unexpected case in ROUTINE, please report it".
std::string unexpectedCaseText(std::string_view routine);

// The report alone on the error stream, then the unit is abandoned with
// TypeAbandon; no error is counted and the checks go on.
[[noreturn]] void abandonUnexpectedCase(CheckState& state, std::string_view routine);

}  // namespace velc
