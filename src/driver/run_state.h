#pragma once
// What the driver's file steps leave for the rest of the run: one instance
// per run, owned by the driver. Each phase keeps its own cells in its own
// state, not here.
#include <string>

namespace velc {

struct RunState {
  // The whole input, read before parsing; the "-j" source copy reuses it.
  std::string sourceText;
  // The output name in canonical form, and for a tts run the base name of
  // the files inside that directory: what the writers of the output need.
  std::string outputPath;
  std::string baseName;
};

}  // namespace velc
