#pragma once
// The state the converters share for one run: made by the driver, handed
// to every conversion of the run.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/arena.h"
#include "base/options.h"
#include "base/phase_context.h"
#include "compile/convert/instance_tree.h"
#include "compile/convert/interval_table.h"
#include "compile/norm/norm_exp.h"
#include "compile/norm/time_scale.h"

namespace velc {

struct TypeExp;

// The components made around processes used as main, newest last.
struct WrapperTable {
  std::vector<std::pair<std::string, std::string>> entries;  // (wrapper, process)
  std::unordered_map<std::string, std::string> byProcess;   // the newest wrapper

  void add(std::string wrapper, const std::string& process) {
    byProcess.insert_or_assign(process, wrapper);
    entries.emplace_back(std::move(wrapper), process);
  }
  // The newest wrapper of the process, or the name itself.
  const std::string& rename(const std::string& name) const {
    auto it = byProcess.find(name);
    return it == byProcess.end() ? name : it->second;
  }
};

// Reset for each process declaration.
struct ProcessConversion {
  std::int32_t alternativeCounter = 0;
  std::int32_t transitionCounter = -1;
  std::unordered_map<std::string, std::string> alternativeNumbers;  // name -> number
  std::vector<std::string> states;
  std::unordered_map<std::string, std::int32_t> stateIndex;
};

struct ConversionContext {
  ConversionContext(PhaseContext phase, Arena& arena, const Options& options, TimeDigits& digits)
      : phase(phase), arena(&arena), options(&options), digits(&digits) {}

  PhaseContext phase;
  Arena* arena;
  const Options* options;  // properties, obs and json, read at the moment of use
  TimeDigits* digits;

  std::unordered_map<std::string, NormExpRef> constants;
  IntervalTable intervals;
  WrapperTable wrappers;
  ProcessConversion process;

  // The JSON step's lists; null without "-j".
  const TransitionLocations* locations = nullptr;
  TransitionRanges* ranges = nullptr;
  std::unordered_set<std::string> rangedProcesses;

  // Converted types by checked type node, so that a type used by many
  // expressions is converted once and shared.
  std::unordered_map<const TypeExp*, NormTypeRef> types;

  // The control state is kept in a variable when properties or "-obs" ask;
  // the driver leaves it out of an optimised tts whose program reads none.
  bool controlStates = true;
  bool controlStateVariable() const { return controlStates && (options->properties || options->obs); }

  template <class T>
  NormExpRef exp(T node) {
    return arena->make<NormExp>(NormExp{std::move(node)});
  }
  template <class T>
  NormStmRef stm(T node) {
    return arena->make<NormStm>(NormStm{std::move(node)});
  }
  template <class T>
  NormTypeRef type(T node) {
    return arena->make<NormType>(NormType{std::move(node)});
  }
};

}  // namespace velc
