#pragma once
// Sorting of state and target names for the model's writers.
//   sortNames(names) -> the names in ascending order of their unsigned
//     bytes, a name before the names it is a prefix of; equal names keep
//     their order.
//   namesSorted(names) -> whether sortNames would leave them as they are.
#include <string>
#include <vector>

namespace velc {

std::vector<std::string> sortNames(std::vector<std::string> names);
bool namesSorted(const std::vector<std::string>& names);

}  // namespace velc
