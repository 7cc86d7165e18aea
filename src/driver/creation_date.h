#pragma once
// The local time as the creation stamps of generated files write it:
// "%a %b %d %H:%M:%S %Y".
#include <string>

namespace velc {

std::string creationDate();

}  // namespace velc
