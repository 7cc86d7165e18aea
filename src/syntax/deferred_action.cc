/*
 * Gives the position a token reports: column 1 or its own column.
 */
#include "syntax/deferred_action.h"

#include "syntax/terminals.h"

namespace velc {

Location Token::position() const {
  if (valueKind(terminal) == ValueKind::PositionColumn1) return Location{1, line};
  return Location{column, line};
}

}  // namespace velc
