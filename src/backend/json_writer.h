#pragma once
// The text of base.json: the instance tree, the type definitions, the
// composed transitions with their priorities and the facts of the run, on
// one line with a fixed spacing and without escaping.
//   writeJsonDescription(out, description, checks): first resolves all it
//     needs (the type sizes and bounds through the constant evaluator and
//     the checks' environment, the transitions recorded for each process,
//     the positions of the lower names, the scaled time bounds), then
//     streams the text to out and flushes it. Data it cannot resolve
//     throws JsonDescriptionFailure before anything is written. A stream
//     that fails is left failed, as by the other writers: the caller
//     reports the file it could not write.
#include <ostream>
#include <stdexcept>

#include "check/check_state.h"
#include "compile/convert/json_description.h"

namespace velc {

struct JsonDescriptionFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void writeJsonDescription(std::ostream& out, const JsonDescription& description,
                          CheckState& checks);

}  // namespace velc
