#pragma once
// Writing findings to the error stream: one line header (severity, context,
// line), the kind's message, a newline and a flush.
#include <ostream>
#include <string_view>

#include "check/check_error.h"
#include "base/options.h"
#include "base/phase_context.h"

namespace velc {

// Where messages go and the printer settings of the quoted expressions,
// types and statements; read when a message is written.
struct PrintEnv {
  StreamCells* streams = nullptr;
  const Options* options = nullptr;

  std::ostream& err() const { return *streams->err; }
  PhaseContext phase() const { return PhaseContext{streams}; }
};

// A location whose line is negative prints no " line " part.
void printDiagnostic(const CheckError& error, Location location,
                     const PrintEnv& env, std::string_view severity,
                     std::string_view context);

// The message alone, without header or newline.
void printMessage(std::ostream& os, const CheckError& error,
                  const PrintEnv& env);

void printInitWarning(const InitWarning& warning, const PrintEnv& env);

}  // namespace velc
