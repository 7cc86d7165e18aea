#pragma once
// The phase "replacePorts": the communications left in the composed
// transitions disappear, and a synchronisation on a port that a component
// binds to an observable (a probe port) becomes a guard on the observable.
//
//   ControlStates::of(declarations)
//     the flat name of every state of every process of the unfolded
//     program, with its process's control-state variable (prefix
//     "_vstates") and its position in that process's state list.
//   withProbedControlStates(process, states, arena)
//     the composed process with a control-state variable for every process
//     whose state a probe port tests and that has none (the conversion
//     makes them only with properties or "-obs"): declared after the vars,
//     starting at the initial state's index, and assigned the target
//     state's index before the To of every transition.
//   ReplacePortsContext(probePorts, probes)
//     probePorts: the port declarations of the composed process that carry
//     an observable; probes: the cells of probeCond below.
//   replacePorts(action, context)
//     the action rewritten: Sync on a probe port -> On(probeCond), any
//     other Sync and every Send -> Null, a Receive or a waiting Comm -> the
//     binding of its targets to the constant found at each position.
//     Refusals: "cannot compile: unsupported open output on port P" (a
//     sent "any") and "cannot compile: unsupported open input on port P"
//     (a position without constant).
//   probeCond(observable, probes), probeVarCond(observable, probes)
//     the boolean condition of an observable over the current values, and
//     over the saved copies of the values (entries of the instrumentation
//     list, made on first use and named R "_c" N and R "_p" N after the
//     root R of the observable's path and the run's copy counter N).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/arena.h"
#include "base/options.h"
#include "base/phase_context.h"
#include "compile/compose/translation_lists.h"
#include "compile/convert/conversion_context.h"
#include "compile/norm/norm_decl.h"
#include "compile/norm/time_scale.h"

namespace velc {

// Where a process state is held: the control-state variable of its
// process and its position in the process's state list.
struct ControlState {
  std::string variable;
  std::int32_t index = 0;
};

class ControlStates {
 public:
  // The processes of the list; a state name met twice keeps its first.
  static ControlStates of(const NormDeclList& declarations);
  void add(const norm::ProcessDef& process);
  const ControlState* find(std::string_view state) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, ControlState, Hash, std::equal_to<>> states_;
};

struct ProbeContext {
  Arena* arena = nullptr;
  PhaseContext phase;
  std::vector<InstrumentationEntry>* savedCopies = nullptr;  // new entries go to the front
  std::int32_t* copyCounter = nullptr;                        // run-wide, before each new name
  const ControlStates* controlStates = nullptr;
  // The guard that reports an overflow of the copy counter.
  std::string_view overflowGuard = "postcompose";
};

NormExpRef probeCond(const NormObservable& observable, ProbeContext& cx);
NormExpRef probeVarCond(const NormObservable& observable, ProbeContext& cx);

norm::ProcessDef withProbedControlStates(norm::ProcessDef process, const ControlStates& states,
                                         Arena& arena);

class ReplacePortsContext {
 public:
  ReplacePortsContext(const std::vector<LocalPortEntry>& probePorts, ProbeContext probes);
  ReplacePortsContext(const ReplacePortsContext&) = delete;
  ReplacePortsContext& operator=(const ReplacePortsContext&) = delete;

  ProbeContext probes;

  NormObsRef probeOf(const std::string& port) const {
    auto it = probePorts_.find(port);
    return it == probePorts_.end() ? nullptr : it->second;
  }
  // The pattern matching of the statement conversion allocates through a
  // conversion context and reads none of its options.
  ConversionContext& patterns() { return patterns_; }

 private:
  std::unordered_map<std::string, NormObsRef> probePorts_;
  Options options_;
  TimeDigits digits_;
  ConversionContext patterns_;
};

NormStmRef replacePorts(NormStmRef action, ReplacePortsContext& cx);

}  // namespace velc
