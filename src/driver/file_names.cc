/*
 * Works on names as plain text, with "/" between arcs and "." before an extension. canonicalPath
 * rebuilds a path from its kept arcs, while splitExtension and ttsBaseName both start from
 * lastArc, so dots in parent directories do not count.
 */
#include "driver/file_names.h"

#include <vector>

namespace velc {

std::string dropTrailingSlash(std::string_view name) {
  if (!name.empty() && name.back() == '/') name.remove_suffix(1);
  return std::string(name);
}

std::string canonicalPath(std::string_view name) {
  bool absolute = !name.empty() && name.front() == '/';
  std::vector<std::string_view> arcs;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    std::string_view arc = name.substr(start, slash - start);
    start = slash + 1;
    if (arc.empty() || arc == ".") continue;
    if (arc == "..") {
      // A ".." cancels the arc before it unless that is itself a kept "..": "a/../../b" drops "a",
      // keeps the second ".." and gives "../b".
      if (!arcs.empty() && arcs.back() != "..") {
        arcs.pop_back();
      } else if (!absolute) {
        arcs.push_back(arc);
      }
      continue;
    }
    arcs.push_back(arc);
  }
  if (arcs.empty()) return absolute ? "/" : ".";
  std::string result;
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    if (absolute || i > 0) result += '/';
    result += arcs[i];
  }
  return result;
}

std::string_view lastArc(std::string_view name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

SplitName splitExtension(std::string_view name) {
  std::string_view arc = lastArc(name);
  std::size_t dot = arc.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == arc.size()) {
    return {std::string(name), std::nullopt};
  }
  // Turns the dot's place in the arc into one in the name: "dir/m.vlm" has 9 - 5 + 1 = 5, giving
  // "dir/m" and "vlm".
  std::size_t cut = name.size() - arc.size() + dot;
  return {std::string(name.substr(0, cut)), std::string(name.substr(cut + 1))};
}

std::string ttsBaseName(std::string_view directory) {
  std::string_view arc = lastArc(directory);
  // Without a dot rfind gives npos, and substr then keeps the whole arc.
  return std::string(arc.substr(0, arc.rfind('.')));
}

bool isCStringSafe(std::string_view name) {
  // Unsigned, so that bytes above 0x7f are not taken for control characters.
  for (unsigned char c : name) {
    if (c == '"' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace velc
