#pragma once
// Which values a list of patterns matches: whether it matches every value
// of its type, and which patterns can never match because earlier ones
// already match all their values. Nothing here enumerates the values of a
// type: a list is reasoned about through the names its patterns carry.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "check/exp_typing.h"
#include "syntax/tree/exp.h"

namespace velc {

enum class CoverKind : std::uint8_t {
  All,    // every value of the type
  Int,    // one integer of a type whose values are not enumerated
  Value,  // the values built with one name out of `count` names
  One,    // one value that no name describes (a structured constant)
};

struct Coverage {
  CoverKind kind = CoverKind::All;
  std::int32_t intValue = 0;            // Int
  std::int64_t count = 0;               // Value: the number of names of the type
  std::string name;                     // Value: constructor, "true"/"false", decimal text
  std::unique_ptr<Coverage> argument;   // Value: null when the argument is matched whole
};

// What patterns match among the values of their type. Names are looked up
// in the local, then the global scope; the number of constructors of each
// union is counted once, however many patterns name it.
class PatternCoverage {
 public:
  explicit PatternCoverage(ExpContext& cx) : cx_(cx) {}
  Coverage of(const Exp* pattern, const TypeExp* type);

 private:
  Coverage ofValue(const Exp* value, const TypeExp* type);
  std::int64_t constructorCount(const TypeExp* unionType);
  [[noreturn]] void unexpected();

  ExpContext& cx_;
  std::unordered_map<const TypeExp*, std::int64_t> counts_;
};

Coverage covOfPatt(const Exp* pattern, const TypeExp* type, ExpContext& cx);

// The values matched by the patterns added so far. Exhaustiveness only ever
// turns from false to true as patterns are added, so each addition updates
// the nodes on its own path and nothing else.
class CoverSet {
 public:
  void add(const Coverage& c);
  // Whether the patterns added so far match every value matched by c.
  bool covers(const Coverage& c) const;
  bool exhaustive() const { return exhaustive_; }

 private:
  void addArgument(const Coverage* argument);
  bool coversArgument(const Coverage* argument) const;

  bool all_ = false;
  bool exhaustive_ = false;
  std::int64_t count_ = 0;
  std::unordered_set<std::int32_t> ints_;
  std::unordered_map<std::string, std::unique_ptr<CoverSet>> names_;
  std::size_t exhaustiveNames_ = 0;
};

// Runs the patterns in source order: the cell of each one that the patterns
// before it already cover is cleared, the others are set to 1. Gives whether
// the whole list is exhaustive.
bool coverPatterns(const std::vector<const Coverage*>& patterns,
                   const std::vector<std::int32_t*>& cells);

}  // namespace velc
