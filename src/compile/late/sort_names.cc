#include "compile/late/sort_names.h"

#include <algorithm>
#include <string_view>

namespace velc {

std::vector<std::string> sortNames(std::vector<std::string> names) {
  // char_traits<char> compares as unsigned char, and a prefix orders
  // before its extensions: exactly the byte order the writers expect.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::string_view(a) < std::string_view(b);
  });
  return names;
}

}  // namespace velc
