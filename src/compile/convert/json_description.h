#pragma once
// What the JSON data step gathers for base.json, and the two run-wide lists
// of global transitions that the priority step fills after it.
#include <cstdint>
#include <string>
#include <vector>

#include "base/location.h"
#include "compile/convert/instance_tree.h"
#include "syntax/tree/decl.h"
#include "syntax/tree/time_bound.h"

namespace velc {

struct TypeExp;

// A declaration with the position where it ends: where the next one starts,
// or line -1, column -1 for the last.
struct DeclElement {
  Location end;
  const Decl* decl = nullptr;
};

// One type declaration: its name, the range of the name, the type as written.
struct TypeDefEntry {
  std::string name;
  SourceRange loc;
  const TypeExp* type = nullptr;
};

// One transition of the composed model whose name does not begin with "_".
struct GTransition {
  TimeInterval interval;
  std::vector<std::string> parts;  // the local transitions composed into it
  std::string name;
};

// Both lists are newest first (element 0 is the transition met last) and
// of equal length: element i of GLowerList holds the names, without those
// beginning with "_", of the transitions that element i of GTransitionList
// has priority over. A filler may append in the order met and reverse both
// lists once at the end; the writer reverses them back.
using GTransitionList = std::vector<GTransition>;
using GLowerList = std::vector<std::vector<std::string>>;

struct GTransitionRefs {
  const GTransitionList* transitions = nullptr;
  const GLowerList* lowers = nullptr;
};

struct JsonDescription {
  // The main's instance with one main declaration; with several, a
  // NodeList of one Instance per main, in declaration order.
  JsonNode archVar;
  std::string author;
  std::vector<TypeDefEntry> deftyp;  // declaration order
  // The run's time-digits cell: read by the writer, after the conversion
  // has raised it.
  const std::int32_t* digits = nullptr;
  std::vector<std::string> flags;
  GTransitionRefs gtransitions;  // filled after the step
  std::string version = "1";
};

}  // namespace velc
