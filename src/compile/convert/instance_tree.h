#pragma once
// The instance tree of the JSON description and the source ranges that
// tie the model's transitions back to the statements they came from.
//
// List order: a vector holds a list with element 0 as the list's front.
// Where a list grows newest first, element 0 is the newest entry. The one
// exception is ProcessRanges::transitions, stored oldest first (see there).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/location.h"

namespace velc {

struct TypeExp;

// A source position counted from zero, line first.
struct SourcePos {
  std::int32_t line = 0;
  std::int32_t column = 0;
  friend bool operator==(const SourcePos&, const SourcePos&) = default;
};

struct SourceRange {
  SourcePos from;
  SourcePos to;
  friend bool operator==(const SourceRange&, const SourceRange&) = default;
};

inline SourcePos sourcePos(Location l) { return SourcePos{l.line, l.column}; }

// The range of a name written at `at`: to the column just past its last
// character. Nothing when that column does not fit in 32 bits.
inline std::optional<SourceRange> nameRange(Location at, std::size_t length) {
  const std::int64_t room = std::int64_t{INT32_MAX} - at.column;
  if (length > static_cast<std::uint64_t>(room)) return std::nullopt;
  return SourceRange{sourcePos(at), SourcePos{at.line, at.column + static_cast<std::int32_t>(length)}};
}

// One statement met by the flattener: its range, and its own position,
// which is how the conversion finds it again.
struct StmLocation {
  SourceRange range;
  Location position;
};

// The statements of every transition of one process declaration, recorded
// when its first instance is flattened. `transitions` follows the source
// order of the transitions; each inner list is newest first: element 0 is
// the last statement the walk met, the transition's own entry (its "from"
// clause) is the last element.
struct ProcessLocations {
  std::string process;
  std::vector<std::vector<StmLocation>> transitions;
};

// Run-wide; one entry per process declaration, appended in the order they
// are recorded (element 0 the oldest). Names are unique, so lookups do not
// depend on the order.
using TransitionLocations = std::vector<ProcessLocations>;

// One transition of a converted process: its number and the ranges of the
// statements it was made of, in the order the statements stand.
struct TransitionRange {
  std::int32_t number = 0;
  std::vector<SourceRange> ranges;
};

// `transitions` is oldest first: the conversion appends an entry per
// transition in the order it makes them, and the JSON writer reads them in
// vector order.
struct ProcessRanges {
  std::string process;
  std::vector<TransitionRange> transitions;
};

// Run-wide, newest first: the conversion inserts the ProcessRanges of a
// process name at element 0 the first time it meets the name. Each name
// occurs once.
using TransitionRanges = std::vector<ProcessRanges>;

inline const ProcessLocations* findProcessLocations(const TransitionLocations& all,
                                                    std::string_view process) {
  for (const ProcessLocations& p : all)
    if (p.process == process) return &p;
  return nullptr;
}

inline const ProcessRanges* findProcessRanges(const TransitionRanges& all, std::string_view process) {
  for (const ProcessRanges& p : all)
    if (p.process == process) return &p;
  return nullptr;
}

// Finds the range recorded for a statement position: the first StmLocation
// with that position, the transitions taken in order and each list from
// element 0.
class LocationIndex {
 public:
  explicit LocationIndex(const ProcessLocations& process) {
    for (const auto& transition : process.transitions)
      for (const StmLocation& s : transition) ranges_.try_emplace(key(s.position), s.range);
  }

  const SourceRange* find(Location position) const {
    auto it = ranges_.find(key(position));
    return it == ranges_.end() ? nullptr : &it->second;
  }

 private:
  static std::uint64_t key(Location l) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(l.line)) << 32 |
           static_cast<std::uint32_t>(l.column);
  }
  std::unordered_map<std::uint64_t, SourceRange> ranges_;
};

// A variable of an instance (parameter or declared variable).
struct JsonVarEntry {
  std::string sourceName;
  std::string flatName;
  SourceRange loc;               // of the name where it is declared
  const TypeExp* varType = nullptr;  // as written
};

struct JsonStateEntry {
  std::string sourceName;
  std::string flatName;
  SourceRange loc;
};

// Where the writer finds a process instance's transitions: under the
// process's source name in the run-wide ranges, which the conversion fills
// after the tree is built; the names come from the instance number.
struct TransitionsRef {
  std::int32_t inst = 0;
  std::string process;
  const TransitionRanges* ranges = nullptr;
};

struct JsonNode;

struct ComponentNode {
  std::int32_t inst = 0;
  std::string name;
  std::string flatName;  // the instance prefix
  SourceRange loc;       // the whole declaration
  std::vector<JsonVarEntry> vars;
  std::shared_ptr<const JsonNode> body;
};

struct ProcessNode {
  std::int32_t inst = 0;
  std::string name;
  std::string flatName;
  SourceRange loc;
  std::vector<JsonVarEntry> vars;
  std::vector<JsonStateEntry> states;  // declaration order
  TransitionsRef transitions;
};

struct Instance {
  std::variant<ComponentNode, ProcessNode> node;
};

// A parallel composition: one node per branch, in branch order.
struct NodeList {
  std::vector<JsonNode> nodes;
};

struct JsonNode {
  std::variant<NodeList, Instance> node;
};

}  // namespace velc
