#pragma once
// Top-level declarations (placeholder until the syntax tree lands).
#include <vector>

namespace velc {

struct Decl;
using DeclList = std::vector<const Decl*>;

}  // namespace velc
