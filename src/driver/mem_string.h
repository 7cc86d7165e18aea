#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace velc {

// Whether some element of the list equals the string, byte for byte.
bool memString(std::string_view sought, const std::vector<std::string>& list);

}  // namespace velc
