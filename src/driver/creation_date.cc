/*
 * Formats the present local time; strftime's count sizes the result, so a text too long for the
 * buffer would give an empty string.
 */
#include "driver/creation_date.h"

#include <ctime>

namespace velc {

std::string creationDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::size_t n = std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
  return std::string(text, n);
}

}  // namespace velc
