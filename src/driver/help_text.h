#pragma once
// The usage lines and the help table; both go to the output stream while
// the command line is read.
#include <ostream>
#include <string_view>

namespace velc {

extern const std::string_view usageLines;
extern const std::string_view helpTable;

void printUsage(std::ostream& out);

// Banner, usage lines and help table, then a flush.
void printHelp(std::ostream& out);

}  // namespace velc
