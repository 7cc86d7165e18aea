#pragma once
// The argument loop: option words, the error-file name and the two
// positional file names, read left to right before any file is touched.
#include <ostream>
#include <string>
#include <vector>

#include "base/options.h"

namespace velc {

enum class CommandLineEnd : unsigned char {
  Proceed,    // every word taken; the file step follows
  HelpShown,  // "-h" or "-help": help written and flushed, exit status 0
};

// Writes the help or the bad-command-line report on `out`; a bad word
// raises Bye after its report.
CommandLineEnd readCommandLine(const std::vector<std::string>& words, Options& options,
                               std::ostream& out);

}  // namespace velc
