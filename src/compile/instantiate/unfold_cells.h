#pragma once
// The run-wide cells of instantiation and unfolding. The driver makes one
// UnfoldCells for the run and hands it to every call of instantiate and
// unfoldProgram; the cells are never reset, so instance numbers and
// anonymous names stay unique across sections.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compile/convert/flat_names.h"
#include "compile/norm/norm_decl.h"

namespace velc {

// Thrown for an impossible case of instantiation or unfolding that the
// phase's guard reports ("compose" or "unfoldProgram").
struct UnfoldFailure {
  std::string_view reason;
};

// One record of the model's instance tree.
struct InstanceRecord {
  enum class Kind : std::uint8_t { Process, Component };
  Kind kind = Kind::Process;
  std::string name;  // the instance's flat name, or "_ANON_" k for a nested group
  // Process: the shared variables it uses (its by-reference parameters
  // after renaming), in parameter order, and its states.
  std::vector<std::string> sharedVariables;
  std::vector<std::string> states;
  // Component: the records of its parts, in branch order.
  std::vector<InstanceRecord> parts;
};

struct UnfoldCells {
  // Numbers the instances of each declaration name from 1.
  InstanceCounter instances;
  // The last k given to an anonymous group "_ANON_" k.
  std::int32_t anonymous = 0;
  // Used as a stack while a composition is walked (top at the back); after
  // each unfoldProgram of a main component, one more root record stands at
  // the back: the main's record, oldest section first.
  std::vector<InstanceRecord> instanceTree;
  // Every declaration unfolded so far, oldest first: the newest, which the
  // phase puts at the head of its list, is at the back.
  NormDeclList unfolded;

  // The unfolded declarations newest first, the order the composition
  // searches them in.
  NormDeclList unfoldedNewestFirst() const { return NormDeclList(unfolded.rbegin(), unfolded.rend()); }
};

}  // namespace velc
