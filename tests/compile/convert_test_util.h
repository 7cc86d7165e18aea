#pragma once
// Parses, checks and converts a source text; prints the converted
// declarations with the normalised-form printer.
#include <sstream>
#include <string>

#include "../check/check_test_util.h"
#include "compile/convert/compilation_entry.h"
#include "compile/convert/conversion_context.h"
#include "compile/norm/norm_printer.h"

namespace velc {

struct ConvertRun : CheckRun {
  TimeDigits digits;
  ConversionContext cx{PhaseContext{&streams}, arena, options, digits};
  ConvertedProgram program;

  // False when the checks or the conversion stopped the run.
  // `properties` is the switch as the conversion sees it; the tree is
  // always built and checked with properties on.
  bool convert(const std::string& source, bool properties = false) {
    if (!check(source)) return false;
    options.properties = properties;
    try {
      program = convertProgram(checked, cx);
    } catch (const Bye&) {
      stopped = true;
    }
    return !stopped;
  }

  // Every converted declaration, entry by entry, as the "-G" printer
  // writes it.
  std::string printed() {
    std::ostringstream text;
    NormPrintContext p{&text, options.detail, digits.value, PhaseContext{&streams}};
    for (const ComposeEntry& e : program.entries)
      for (NormDeclRef d : e.declarations) printNormDecl(p, *d);
    return text.str();
  }
};

}  // namespace velc
