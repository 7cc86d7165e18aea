#pragma once
// Names numbered in the order they are added, for the composition's tables
// of some ten thousand ports or instances: the slots are one flat array,
// not a node per name, and the names are views of strings that outlive
// the index.
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace velc {

class NameIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Room for `expected` names before the slots grow.
  explicit NameIndex(std::size_t expected = 0);

  // The number of `name`, and whether it was added now with the next one.
  std::pair<std::size_t, bool> insert(std::string_view name);
  // The number of `name`; kNone when it was never added.
  std::size_t find(std::string_view name) const;

  std::size_t size() const { return names_.size(); }
  std::string_view name(std::size_t number) const { return names_[number]; }

 private:
  // The slot that holds `name`, or the empty slot where it would go.
  std::size_t slotOf(std::string_view name) const;
  void grow();

  std::vector<std::string_view> names_;
  std::vector<std::size_t> slots_;  // a number or kNone; a power of two long, at most half full
};

}  // namespace velc
