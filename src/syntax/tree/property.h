#pragma once
// Property formulas, LTL formulas and specification patterns, and the
// probes (observables) they speak about.
//
// Nodes are created in the run's arena and never change once built; a
// phase that transforms a tree builds new nodes. The variant order of
// Property and Probe is the order every reader switches over.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/location.h"
#include "syntax/tree/time_bound.h"

namespace velc {

struct Exp;
struct Probe;
struct Property;

// Where a probe looks: a root component or process, then the branch
// numbers (counted from 1) of the compositions below it, first written first.
struct AccessPath {
  std::vector<std::int32_t> instances;
  std::string root;
};

// ---- Probes. Variants 1 to 7 are built by the parser; 8 to 13 only by
// the static checks and the phases after them.

struct ThatProbe {      // ROOT "/" {N "/"} WORD target
  std::string word;
  AccessPath path;
  Exp* target = nullptr;  // a primary expression, as written
};
struct JuxtProbe {      // WORD p
  std::string word;
  Probe* operand = nullptr;
};
struct ParenProbe {     // "(" p ")"
  Probe* inner = nullptr;
};
struct NotProbe {       // "not" p
  Probe* operand = nullptr;
};
struct ImpliesProbe {   // p "=>" q
  Probe* left = nullptr;
  Probe* right = nullptr;
};
struct OrProbe {
  Probe* left = nullptr;
  Probe* right = nullptr;
};
struct AndProbe {
  Probe* left = nullptr;
  Probe* right = nullptr;
};
struct LeaveProbe {
  Probe* operand = nullptr;
};
struct EnterProbe {
  Probe* operand = nullptr;
};
struct TagProbe {
  AccessPath path;
  std::string tag;
};
struct EventProbe {
  AccessPath path;
  std::string port;
};
struct ValueProbe {
  AccessPath path;
  Exp* condition = nullptr;
};
struct StateProbe {
  AccessPath path;
  std::string state;
};

struct Probe {
  std::variant<ThatProbe, JuxtProbe, ParenProbe, NotProbe, ImpliesProbe,
               OrProbe, AndProbe, LeaveProbe, EnterProbe, TagProbe,
               EventProbe, ValueProbe, StateProbe>
      node;
};

// ---- Properties. Formula and LTL variants.

struct PropertyRef {          // NAME
  Location position;
  std::string name;
};
struct ParenProperty {        // "(" f ")"
  Property* inner = nullptr;
};
struct ReleaseProperty {      // f "release" g (LTL only)
  Property* left = nullptr;
  Property* right = nullptr;
};
struct UntilProperty {        // f "until" g (LTL only)
  Property* left = nullptr;
  Property* right = nullptr;
};
struct ProbeProperty {        // an observable as an LTL atom
  Probe* probe = nullptr;
};
struct LtlProperty {          // "ltl" f
  Property* formula = nullptr;
};
struct NextProperty {         // "()" f
  Property* operand = nullptr;
};
struct EventuallyProperty {   // "<>" f
  Property* operand = nullptr;
};
struct GloballyProperty {     // "[]" f
  Property* operand = nullptr;
};
struct NotProperty {          // "not" f
  Property* operand = nullptr;
};
struct ImpliesProperty {      // f "=>" g
  Property* left = nullptr;
  Property* right = nullptr;
};
struct OrProperty {
  Property* left = nullptr;
  Property* right = nullptr;
};
struct AndProperty {
  Property* left = nullptr;
  Property* right = nullptr;
};

// ---- Patterns. Fields follow the source form: p, then q (leadsto and
// precedes), then the scope probes r and s, then the timing.

struct PrecedesUntilPattern {    // p "precedes" q "after" r "until" s ["for" n]
  Probe* p = nullptr;
  Probe* q = nullptr;
  Probe* r = nullptr;
  Probe* s = nullptr;
  std::optional<Duration> duration;
};
struct PrecedesBetweenPattern {  // p "precedes" q "between" r "and" s ["for" n]
  Probe* p = nullptr;
  Probe* q = nullptr;
  Probe* r = nullptr;
  Probe* s = nullptr;
  std::optional<Duration> duration;
};
struct PrecedesAfterPattern {    // p "precedes" q "after" r ["for" n]
  Probe* p = nullptr;
  Probe* q = nullptr;
  Probe* r = nullptr;
  std::optional<Duration> duration;
};
struct PrecedesBeforePattern {   // p "precedes" q "before" r ["for" n]
  Probe* p = nullptr;
  Probe* q = nullptr;
  Probe* r = nullptr;
  std::optional<Duration> duration;
};
struct PrecedesPattern {         // p "precedes" q ["for" n]
  Probe* p = nullptr;
  Probe* q = nullptr;
  std::optional<Duration> duration;
};
struct AlwaysUntilPattern {      // "always" p "after" r "until" s
  Probe* p = nullptr;
  Probe* r = nullptr;
  Probe* s = nullptr;
  std::optional<TimeInterval> interval;  // no source form sets it
};
struct AlwaysBetweenPattern {    // "always" p "between" r "and" s
  Probe* p = nullptr;
  Probe* r = nullptr;
  Probe* s = nullptr;
  std::optional<TimeInterval> interval;  // no source form sets it
};
struct AlwaysBeforePattern {     // "always" p "before" r ["for" n]
  Probe* p = nullptr;
  Probe* r = nullptr;
  std::optional<Duration> duration;
};
struct AlwaysAfterPattern {      // "always" p "after" r ["for" n]
  Probe* p = nullptr;
  Probe* r = nullptr;
  std::optional<Duration> duration;
};
struct AlwaysLastingPattern {    // "always" p "lasting" n
  Probe* p = nullptr;
  Duration duration;
};
struct AlwaysPattern {           // "always" p ["within" I]
  Probe* p = nullptr;
  std::optional<TimeInterval> interval;
};
struct LeadstoUntilPattern {     // p "leadsto" q "after" r "until" s ["within" I]
  Probe* p = nullptr;
  Probe* q = nullptr;
  Probe* r = nullptr;
  Probe* s = nullptr;
  std::optional<TimeInterval> interval;
};
struct LeadstoBetweenPattern {   // p "leadsto" q "between" r "and" s ["within" I]
  Probe* p = nullptr;
  Probe* q = nullptr;
  Probe* r = nullptr;
  Probe* s = nullptr;
  std::optional<TimeInterval> interval;
};
struct LeadstoAfterPattern {     // p "leadsto" q "after" r ["within" I]
  Probe* p = nullptr;
  Probe* q = nullptr;
  Probe* r = nullptr;
  std::optional<TimeInterval> interval;
};
struct LeadstoBeforePattern {    // p "leadsto" q "before" r ["within" I]
  Probe* p = nullptr;
  Probe* q = nullptr;
  Probe* r = nullptr;
  std::optional<TimeInterval> interval;
};
struct LeadstoPattern {          // p "leadsto" q ["within" I]
  Probe* p = nullptr;
  Probe* q = nullptr;
  std::optional<TimeInterval> interval;
};
struct AbsentUntilPattern {      // "absent" p "after" r "until" s ["within" I]
  Probe* p = nullptr;
  Probe* r = nullptr;
  Probe* s = nullptr;
  std::optional<TimeInterval> interval;
};
struct AbsentBetweenPattern {    // "absent" p "between" r "and" s ["within" I]
  Probe* p = nullptr;
  Probe* r = nullptr;
  Probe* s = nullptr;
  std::optional<TimeInterval> interval;
};
struct AbsentBeforePattern {     // "absent" p "before" r ["for" n]
  Probe* p = nullptr;
  Probe* r = nullptr;
  std::optional<Duration> duration;
};
struct AbsentAfterPattern {      // "absent" p "after" r ["within" I]
  Probe* p = nullptr;
  Probe* r = nullptr;
  std::optional<TimeInterval> interval;
};
struct AbsentLastingPattern {    // "absent" p "lasting" n
  Probe* p = nullptr;
  Duration duration;
};
struct AbsentPattern {           // "absent" p ["within" I]
  Probe* p = nullptr;
  std::optional<TimeInterval> interval;
};
struct PresentUntilPattern {     // "present" p "after" r "until" s ["within" I]
  Probe* p = nullptr;
  Probe* r = nullptr;
  Probe* s = nullptr;
  std::optional<TimeInterval> interval;
};
struct PresentBetweenPattern {   // "present" p "between" r "and" s ["within" I]
  Probe* p = nullptr;
  Probe* r = nullptr;
  Probe* s = nullptr;
  std::optional<TimeInterval> interval;
};
struct PresentBeforePattern {    // "present" p "before" r ["within" I]
  Probe* p = nullptr;
  Probe* r = nullptr;
  std::optional<TimeInterval> interval;
};
struct PresentAfterPattern {     // "present" p "after" r ["within" I]
  Probe* p = nullptr;
  Probe* r = nullptr;
  std::optional<TimeInterval> interval;
};
struct PresentLastingPattern {   // "present" p "lasting" n
  Probe* p = nullptr;
  Duration duration;
};
struct PresentPattern {          // "present" p ["within" I]
  Probe* p = nullptr;
  std::optional<TimeInterval> interval;
};

// ---- One-probe properties and the constant.

struct LiveProperty {
  Probe* probe = nullptr;
};
struct MortalProperty {
  Probe* probe = nullptr;
};
struct InfinitelyOftenProperty {
  Probe* probe = nullptr;
};
struct DeadlockFreeProperty {};

struct Property {
  std::variant<
      PropertyRef, ParenProperty, ReleaseProperty, UntilProperty,
      ProbeProperty, LtlProperty, NextProperty, EventuallyProperty,
      GloballyProperty, NotProperty, ImpliesProperty, OrProperty, AndProperty,
      PrecedesUntilPattern, PrecedesBetweenPattern, PrecedesAfterPattern,
      PrecedesBeforePattern, PrecedesPattern, AlwaysUntilPattern,
      AlwaysBetweenPattern, AlwaysBeforePattern, AlwaysAfterPattern,
      AlwaysLastingPattern, AlwaysPattern, LeadstoUntilPattern,
      LeadstoBetweenPattern, LeadstoAfterPattern, LeadstoBeforePattern,
      LeadstoPattern, AbsentUntilPattern, AbsentBetweenPattern,
      AbsentBeforePattern, AbsentAfterPattern, AbsentLastingPattern,
      AbsentPattern, PresentUntilPattern, PresentBetweenPattern,
      PresentBeforePattern, PresentAfterPattern, PresentLastingPattern,
      PresentPattern, LiveProperty, MortalProperty, InfinitelyOftenProperty,
      DeadlockFreeProperty>
      node;
};

}  // namespace velc
