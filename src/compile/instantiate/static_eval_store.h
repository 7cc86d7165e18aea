#pragma once
// Known values of variables at compile time: (value, variable name) pairs
// in the order they were added. A lookup sees the first pair of a name; a
// store may fall back to an enclosing one. Most stores hold an instance's
// few variables, read by a scan; a hash index is built past a handful.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compile/norm/norm_exp.h"

namespace velc {

struct StoredValue {
  NormExpRef value = nullptr;
  std::string name;
};

// Where the evaluator reads the values of variables.
class ValueLookup {
 public:
  // The known value of the variable, or nullptr.
  virtual NormExpRef find(std::string_view name) const = 0;

 protected:
  ~ValueLookup() = default;
};

class ValueStore : public ValueLookup {
 public:
  ValueStore() = default;
  explicit ValueStore(const ValueStore* enclosing) : enclosing_(enclosing) {}

  // Adds a pair at the end; a name already held keeps its first pair.
  void add(std::string name, NormExpRef value);
  // The value of the first pair of the name, here or in the enclosing
  // stores; nullptr when none holds it.
  NormExpRef find(std::string_view name) const override;
  // Whether this store itself (not an enclosing one) holds the name.
  bool holds(std::string_view name) const { return position(name) != entries_.size(); }
  // Replaces the value of the first pair of the name in this store;
  // false when it holds none.
  bool replace(std::string_view name, NormExpRef value);
  // Drops every pair, keeping the room they took.
  void clear() {
    entries_.clear();
    index_.clear();
  }
  // Replaces the value of the i-th pair added.
  void replaceAt(std::size_t i, NormExpRef value) { entries_[i].value = value; }

  const std::vector<StoredValue>& entries() const { return entries_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  static constexpr std::size_t kScanned = 8;
  // The position of the first pair of the name here, or entries_.size().
  std::size_t position(std::string_view name) const;

  const ValueStore* enclosing_ = nullptr;
  std::vector<StoredValue> entries_;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;  // empty while scanned
};

}  // namespace velc
