/*
 * Represents property formulas as two layers of immutable-by-reference trees: NormProperty for the
 * temporal formulas and patterns, NormObservable for what they observe. Each node is a variant
 * over small plain structs, and the structs point to their children through raw const pointers.
 * Properties lead down to observables through PropAtom and the pattern structs, and observables
 * lead on to expressions through ObsValue; no pointer leads back up. The nodes do not own their
 * children, so whatever creates them has to keep them alive as long as a parent is in use. Readers
 * take a node apart with is, as or std::visit.
 */
#pragma once
// Normalised property formulas and observables.
#include <optional>
#include <string>
#include <variant>

#include "compile/norm/norm_exp.h"
#include "syntax/tree/property.h"
#include "syntax/tree/time_bound.h"

namespace velc {

// Declared ahead because the node structs point to the type whose variant contains them. Pointers
// accept the incomplete type, while the variants need complete structs and therefore follow them.
struct NormObservable;
struct NormProperty;
using NormObsRef = const NormObservable*;
using NormPropRef = const NormProperty*;

namespace norm {

// The null defaults in these structs only mark an operand not yet set; the printer dereferences
// operands without a test.
struct ObsNot {
  NormObsRef operand = nullptr;
};
// The operands are not interchangeable: left is the premise and right the conclusion, printed as
// left => right.
struct ObsImplies {
  NormObsRef left = nullptr;
  NormObsRef right = nullptr;
};
struct ObsOr {
  NormObsRef left = nullptr;
  NormObsRef right = nullptr;
};
struct ObsAnd {
  NormObsRef left = nullptr;
  NormObsRef right = nullptr;
};
struct ObsLeave {
  NormObsRef operand = nullptr;
};
struct ObsEnter {
  NormObsRef operand = nullptr;
};
// The path is part of the atom but not of its printed text, so the same tag in two instances
// prints alike.
struct ObsTag {
  AccessPath path;
  std::string tag;
};
struct ObsEvent {
  AccessPath path;
  std::string port;
};
// The condition is an expression and must be set before the observable is printed.
struct ObsValue {
  AccessPath path;
  NormExpRef condition = nullptr;
};
struct ObsState {
  AccessPath path;
  std::string state;
};

}  // namespace norm

// A default-constructed observable holds the first alternative, an ObsNot with a null operand, and
// is not printable until it is filled.
struct NormObservable {
  std::variant<norm::ObsNot, norm::ObsImplies, norm::ObsOr, norm::ObsAnd, norm::ObsLeave,
               norm::ObsEnter, norm::ObsTag, norm::ObsEvent, norm::ObsValue, norm::ObsState>
      node;

  // as returns null when the node holds another alternative, so it serves as test and access in
  // one. The pointer leads into this node and ends with it.
  template <class T>
  bool is() const { return std::holds_alternative<T>(node); }
  template <class T>
  const T* as() const { return std::get_if<T>(&node); }
};

namespace norm {

using OptInterval = std::optional<TimeInterval>;
using OptDuration = std::optional<Duration>;

// Being the first alternative of NormProperty, this is what a default-constructed property holds;
// it has no operands and is complete as it stands.
struct Deadlockfree {};
// Refers to another property by name and not by pointer, so a walk over the tree stops here.
struct PropRef {
  std::string name;
};
// The step from the property layer down to a single observable.
struct PropAtom {
  NormObsRef observable = nullptr;
};
struct PropRelease {
  NormPropRef left = nullptr;
  NormPropRef right = nullptr;
};
struct PropUntil {
  NormPropRef left = nullptr;
  NormPropRef right = nullptr;
};
struct PropNext {
  NormPropRef operand = nullptr;
};
struct PropEventually {
  NormPropRef operand = nullptr;
};
struct PropGlobally {
  NormPropRef operand = nullptr;
};
struct PropNot {
  NormPropRef operand = nullptr;
};
struct PropImplies {
  NormPropRef left = nullptr;
  NormPropRef right = nullptr;
};
struct PropOr {
  NormPropRef left = nullptr;
  NormPropRef right = nullptr;
};
struct PropAnd {
  NormPropRef left = nullptr;
  NormPropRef right = nullptr;
};

// Patterns: observables p, q (leadsto, precedes), the scope r, s, then the
// time field.
struct PrecedesAfterUntil { NormObsRef p, q, r, s; OptDuration duration; };
// The pattern structs give their pointers no default, unlike the operators above. Initialise them
// with braces; a plain local declaration leaves the pointers indeterminate.
struct PrecedesBetween { NormObsRef p, q, r, s; OptDuration duration; };
struct PrecedesAfter { NormObsRef p, q, r; OptDuration duration; };
struct PrecedesBefore { NormObsRef p, q, r; OptDuration duration; };
struct PrecedesGlobal { NormObsRef p, q; OptDuration duration; };
// Has the same fields as AlwaysBetween. Only the type tells the two scopes apart, so the choice of
// struct carries meaning.
struct AlwaysAfterUntil { NormObsRef p, r, s; OptInterval interval; };
struct AlwaysBetween { NormObsRef p, r, s; OptInterval interval; };
// The before and after scopes of Always take a duration, printed with "for", while its other
// optional time fields are intervals, printed with "within".
struct AlwaysBefore { NormObsRef p, r; OptDuration duration; };
struct AlwaysAfter { NormObsRef p, r; OptDuration duration; };
// The duration is not optional in the three Lasting patterns, since the length is what sets them
// apart from the Global ones.
struct AlwaysLasting { NormObsRef p; Duration duration; };
struct AlwaysGlobal { NormObsRef p; OptInterval interval; };
struct LeadstoAfterUntil { NormObsRef p, q, r, s; OptInterval interval; };
struct LeadstoBetween { NormObsRef p, q, r, s; OptInterval interval; };
struct LeadstoAfter { NormObsRef p, q, r; OptInterval interval; };
struct LeadstoBefore { NormObsRef p, q, r; OptInterval interval; };
struct LeadstoGlobal { NormObsRef p, q; OptInterval interval; };
struct AbsentAfterUntil { NormObsRef p, r, s; OptInterval interval; };
struct AbsentBetween { NormObsRef p, r, s; OptInterval interval; };
// Takes a duration, whereas AbsentAfter and PresentBefore take an interval.
struct AbsentBefore { NormObsRef p, r; OptDuration duration; };
struct AbsentAfter { NormObsRef p, r; OptInterval interval; };
struct AbsentLasting { NormObsRef p; Duration duration; };
struct AbsentGlobal { NormObsRef p; OptInterval interval; };
struct PresentAfterUntil { NormObsRef p, r, s; OptInterval interval; };
struct PresentBetween { NormObsRef p, r, s; OptInterval interval; };
struct PresentBefore { NormObsRef p, r; OptInterval interval; };
struct PresentAfter { NormObsRef p, r; OptInterval interval; };
struct PresentLasting { NormObsRef p; Duration duration; };
struct PresentGlobal { NormObsRef p; OptInterval interval; };
struct Live { NormObsRef p; };
struct Mortal { NormObsRef p; };
struct InfinitelyOften { NormObsRef p; };

}  // namespace norm

// PropWriter has one overload for each alternative and no catch-all, so an addition to this list
// needs a matching overload there before it compiles.
struct NormProperty {
  std::variant<norm::Deadlockfree, norm::PropRef, norm::PropAtom, norm::PropRelease,
               norm::PropUntil, norm::PropNext, norm::PropEventually, norm::PropGlobally,
               norm::PropNot, norm::PropImplies, norm::PropOr, norm::PropAnd,
               norm::PrecedesAfterUntil, norm::PrecedesBetween, norm::PrecedesAfter,
               norm::PrecedesBefore, norm::PrecedesGlobal, norm::AlwaysAfterUntil,
               norm::AlwaysBetween, norm::AlwaysBefore, norm::AlwaysAfter,
               norm::AlwaysLasting, norm::AlwaysGlobal, norm::LeadstoAfterUntil,
               norm::LeadstoBetween, norm::LeadstoAfter, norm::LeadstoBefore,
               norm::LeadstoGlobal, norm::AbsentAfterUntil, norm::AbsentBetween,
               norm::AbsentBefore, norm::AbsentAfter, norm::AbsentLasting,
               norm::AbsentGlobal, norm::PresentAfterUntil, norm::PresentBetween,
               norm::PresentBefore, norm::PresentAfter, norm::PresentLasting,
               norm::PresentGlobal, norm::Live, norm::Mortal, norm::InfinitelyOften>
      node;

  template <class T>
  bool is() const { return std::holds_alternative<T>(node); }
  template <class T>
  const T* as() const { return std::get_if<T>(&node); }
};

}  // namespace velc
