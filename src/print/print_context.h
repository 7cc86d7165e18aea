#pragma once
// The settings shared by the source printers: where the text goes, where
// an impossible tree shape is reported, and the three option cells that
// shape the text. The cells are read at every node, so a printer always
// sees the driver's current settings.
#include <ostream>

#include "base/options.h"
#include "base/phase_context.h"

namespace velc {

struct PrintContext {
  std::ostream* out = nullptr;
  PhaseContext phase;  // its error stream takes the report of an impossible case
  const Options* options = nullptr;  // absent: plain, untyped, checked form
  // The text is source output that must read back with the same values
  // (not a quotation inside a message).
  bool readBack = false;

  PrintContext(std::ostream& stream, PhaseContext where, const Options* opts = nullptr)
      : out(&stream), phase(where), options(opts) {}

  std::ostream& stream() const { return *out; }
  // "-Fd", "-Gd": "::" and the type after the typed forms.
  bool detail() const { return options && options->detail != 0; }
  // After the checks ("-c"), binary and conditional expressions print bare;
  // a parse-only run ("-p") encloses each one in parentheses.
  bool bare() const { return !options || options->check != 0; }
  // "-strip": tag statements print nothing.
  bool strip() const { return options && options->strip != 0; }
};

}  // namespace velc
