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
  if (!namesSorted(names)) std::stable_sort(names.begin(), names.end(), before);
  return names;
}

}  // namespace velc
