#pragma once
// The code generator of the tts directory: base.net, base.c and base.h,
// with "-j" base.vlm and base.json, with properties the property file,
// each written by its writer while the output cell points at it.
#include <vector>

#include "compile/convert/compose_entry.h"
#include "driver/compilation.h"

namespace velc {

void writeTtsDirectory(const std::vector<ComposeEntry>& late, PipelineContext& ctx, CompilationCells& cells);

}  // namespace velc
