#pragma once
// The fixed texts that open every property file, one per target logic.
#include <string_view>

namespace velc {

extern const std::string_view ltlPrelude;  // logic "krov", extension "ltl"
extern const std::string_view muPrelude;   // logic "rovin", extension "mmc"

}  // namespace velc
