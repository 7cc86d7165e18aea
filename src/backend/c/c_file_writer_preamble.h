#pragma once
// The opening of base.c that every model shares (creation stamp, system
// includes, interface version, provider record) and the fixed rest of the
// minimal file of a model without data.
//   writeCPreamble(out, settings): leaves the last line open.
//   writeMinimalCFile(out): ends the open line and writes the stubs.
#include "backend/c/c_file_writer.h"
#include "backend/text_out.h"

namespace velc {

void writeCPreamble(TextOut& out, const CWriterSettings& settings);
void writeMinimalCFile(TextOut& out);

}  // namespace velc
