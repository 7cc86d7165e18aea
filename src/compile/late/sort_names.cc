#include "compile/late/sort_names.h"

#include <algorithm>
#include <string_view>

namespace velc {

namespace {

// char_traits<char> compares as unsigned char, and a prefix orders
// before its extensions: exactly the byte order the writers expect.
bool before(const std::string& a, const std::string& b) { return std::string_view(a) < std::string_view(b); }

}  // namespace

bool namesSorted(const std::vector<std::string>& names) { return std::is_sorted(names.begin(), names.end(), before); }

std::vector<std::string> sortNames(std::vector<std::string> names) {
  // Most lists come sorted already; stable_sort would still take a buffer.
  if (namesSorted(names)) return names;
  // The positions are sorted, which moves a word a step instead of a string.
  std::vector<std::size_t> order(names.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return before(names[a], names[b]); });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (std::size_t i : order) sorted.push_back(std::move(names[i]));
  return sorted;
}

}  // namespace velc
