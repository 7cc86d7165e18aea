#pragma once
// The transitions of a process: "from" state statement.
#include "base/location.h"

namespace velc {

struct Stm;

struct Transition {
  Location from;  // the keyword "from"
  Ident source;
  Stm* body = nullptr;
};

}  // namespace velc
