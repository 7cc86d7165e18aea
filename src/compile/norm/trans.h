#pragma once
// A transition of a process or of the composed model.
#include <string>
#include <vector>

#include "compile/norm/norm_stm.h"
#include "syntax/tree/time_bound.h"

namespace velc {

struct TransLabel {
  // Tag names at first; composition joins them; the section key leads
  // once priorities are set.
  std::vector<std::string> comms;
  std::string port;                // "" for none
  std::vector<std::string> parts;  // the local transitions composed here
};

struct Trans {
  std::vector<std::string> lower;  // transitions this one has priority over
  TimeInterval interval;
  NormStmRef action = nullptr;
  std::vector<std::string> sources;  // a name may end in the marker "?"
  TransLabel label;
};

}  // namespace velc
