#pragma once
#include <cstdint>
#include <string>

namespace velc {

// A source position counted from zero; messages print line + 1.
struct Location {
  std::int32_t column = 0;
  std::int32_t line = 0;
  friend bool operator==(const Location&, const Location&) = default;
};

struct Ident {
  std::string name;
  Location location;
};

}  // namespace velc
