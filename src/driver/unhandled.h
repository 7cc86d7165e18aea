#pragma once
// The last resort for a failure that no step turned into a message of its
// own: "unhandled exception: " and the failure's name, written unbuffered on
// standard error; the run then ends with status 1.
#include <exception>
#include <string>
#include <string_view>

namespace velc {

// The report line; `step` names the part of the run that was under way.
std::string unhandledReport(std::string_view step, std::exception_ptr failure);

// Writes the line on file descriptor 2 and gives the exit status, 1.
int reportUnhandled(std::string_view line);

}  // namespace velc
