#pragma once
// The opening of base.c that every model shares (creation stamp, system
// includes, interface version, provider record) and the fixed rest of the
// minimal file of a model without data.
//   writeCPreamble(out, settings): leaves the last line open.
//   writeMinimalCFile(out): ends the open line and writes the stubs.
#include <ostream>

#include "backend/c/c_file_writer.h"

namespace velc {

void writeCPreamble(std::ostream& out, const CWriterSettings& settings);
void writeMinimalCFile(std::ostream& out);

}  // namespace velc
