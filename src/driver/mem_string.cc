/*
 * Scans from the front and stops at the first match; an empty list gives false.
 */
#include "driver/mem_string.h"

namespace velc {

bool memString(std::string_view sought, const std::vector<std::string>& list) {
  for (const std::string& element : list) {
    if (element.size() == sought.size() && std::string_view(element) == sought) return true;
  }
  return false;
}

}  // namespace velc
