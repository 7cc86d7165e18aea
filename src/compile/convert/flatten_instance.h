#pragma once
// The name flattener of the JSON description: walks the checked tree from a
// main declaration, numbering the instances exactly as instantiation does
// (depth first, branches left to right), and builds the instance tree with
// the flat names compilation will give. The first instance of each process
// declaration also records the source ranges of its transitions'
// statements, which the conversion later turns into transition ranges.
//
// Every lookup that fails and every overflow throws FlattenFailure; the
// "toJson" guard of the driver reports it.
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compile/convert/flat_names.h"
#include "compile/convert/instance_tree.h"
#include "compile/convert/json_description.h"
#include "syntax/tree/decl.h"
#include "syntax/tree/stm.h"

namespace velc {

struct FlattenFailure {
  std::string_view reason;
};

// The run-wide cells the walk uses, and the declarations it instantiates.
class FlattenContext {
 public:
  FlattenContext(std::span<const DeclElement> elements, InstanceCounter& counter,
                 TransitionLocations& locations, const TransitionRanges& ranges);

  // The first process or component declaration named `name`, or nullptr.
  const DeclElement* findInstantiable(std::string_view name) const;

  InstanceCounter& counter;
  TransitionLocations& locations;
  const TransitionRanges& ranges;

 private:
  std::unordered_map<std::string_view, const DeclElement*> byName_;
};

// A component's variables (parameters and declared variables) by source
// name, with their flat names; resolves the references it passes down.
using FlatVarTable = std::unordered_map<std::string, std::string>;

// One instance of the process or component of `element`. refNames are the
// flat names passed for its by-reference parameters, in argument order:
// the k-th by-reference parameter takes the k-th name.
Instance flattenInstance(const DeclElement& element, const std::vector<std::string>& refNames,
                         FlattenContext& cx);

JsonNode flattenComposition(const Composition& composition, const FlatVarTable& parentVars,
                            FlattenContext& cx);

// Puts the StmLocations of `stm` at the front of `cell`, the last one met
// first. `end` is where the statement's source ends.
//
// Each simple statement gives one entry: "null" its four letters; a sync
// its port name; a send or receive from its port name to `end`; every
// other one from its keyword or operator to `end`. A sequence hands the
// position of ";" to its first part as its end. An if, select, case, while
// or foreach records no entry of its own, only those of its parts, in
// source order, each part ending where the next keyword ("elsif", "else",
// "[]", "unless", "|", "end") begins.
void flattenStatement(Location end, const Stm& stm, std::vector<StmLocation>& cell);

}  // namespace velc
