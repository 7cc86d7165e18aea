#pragma once
// The ten observer templates, one per supported timed pattern. Each appends
// its declarations in the order processes, component, main, verdict
// property, and names them "_" stem "_" N.
#include <cstdint>
#include <string>

#include "base/phase_context.h"
#include "compile/properties/observers_nodes.h"
#include "syntax/tree/decl.h"

namespace velc {

enum class ObserverKind : std::uint8_t {
  PresentWithin,
  PresentLasting,
  PresentAfter,
  PresentBefore,
  AbsentWithin,
  AbsentAfter,
  AbsentBefore,
  LeadstoWithin,
  LeadstoBefore,
  LeadstoAfter,
};

// What one use of a template puts in: its number, the pattern's probes in
// source order (p, then q for leadsto, then the scope probe r; unused ones
// null), and its time values.
struct ObserverUse {
  std::string number;
  Probe* p = nullptr;
  Probe* q = nullptr;
  Probe* r = nullptr;
  double start = 0;   // the left bound of "within"
  double length = 0;  // the rounded length of "within", or the duration
};

// Appends the declarations of one use and returns the verdict's name.
std::string appendObserver(ObserverKind kind, const ObserverUse& use, ObserverNodes& nodes,
                           DeclList& collector, const PhaseContext& phase);

}  // namespace velc
