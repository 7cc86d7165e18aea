#pragma once
// Sorting of state and target names for the model's writers.
//   sortNames(names) -> the names in ascending order of their unsigned
//     bytes, a name before the names it is a prefix of; equal names keep
//     their order.
#include <string>
#include <vector>

namespace velc {

std::vector<std::string> sortNames(std::vector<std::string> names);

}  // namespace velc
