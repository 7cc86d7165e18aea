#pragma once
// The version of velc; the writers of generated files print versionNumber.
#include <string_view>

namespace velc {

inline constexpr std::string_view versionNumber = "2.5.0";
inline constexpr std::string_view versionDate = "06/03/16";

// The first line of the help text, and nowhere else.
inline constexpr std::string_view versionBanner =
    "Velc version 2.5.0 -- 06/03/16 -- the Velmor compiler by the velc developers\n";

}  // namespace velc
