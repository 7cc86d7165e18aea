#pragma once
// The run-wide lists that the property translation fills and the
// postcompose phase and the writers read.
#include <memory>
#include <string>
#include <vector>

#include "compile/norm/norm_stm.h"

namespace velc {

// Two boolean variables kept up to date with a condition over the state.
struct InstrumentationEntry {
  NormExpRef condition = nullptr;
  std::string first;
  std::string second;
  std::string key;  // the section it belongs to
};

struct ValueProbeEntry {
  // The probe's initialisation, filled by the instrumentation; shared with
  // the late passes and the C writer, which read it later.
  std::shared_ptr<NormStmRef> statement = std::make_shared<NormStmRef>(nullptr);
  NormExpRef value = nullptr;
  std::string variable;
  std::string key;
};

struct TranslationLists {
  std::vector<InstrumentationEntry> instrumentation;  // list order
  std::vector<ValueProbeEntry> valueProbes;           // list order
  std::vector<std::string> observedVariables;
};

}  // namespace velc
