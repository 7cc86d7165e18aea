#pragma once
// The run-wide state that the checks and the compilation phases share: one
// instance per run, owned by the driver and handed to each phase. Phases
// that land later add their own cells here, each with its start value.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velc {

struct RunState {
  // The whole input, read before parsing; the "-j" source copy reuses it.
  std::string sourceText;
  // The output name in canonical form, and for a tts run the base name of
  // the files inside that directory.
  std::string outputPath;
  std::string baseName;

  // Two switches of the statement checks, set before parsing; the checks'
  // own state is CheckState, made by the pipeline.
  std::array<bool, 2> checkSwitches{false, false};

  // Conversion and compilation counters.
  std::int32_t digits = 0;
  std::int32_t observerCounter = 0;
  std::int32_t convNumber = -1;
  std::int32_t convCounter = 0;
  std::int32_t unfoldCounter = 0;
  std::int32_t translationCounter = 0;
  std::int32_t temporariesCounter = 0;
  std::vector<std::string> observedNames;

  // C generation.
  static constexpr std::int32_t natByteSize = 4;
  static constexpr std::int32_t sharingThreshold = natByteSize + 25;
  std::int32_t structCounter = 0;
  std::int32_t queueCounter = 0;
  std::int32_t cannotFail = 1;
  std::vector<std::string> cNames;
  std::vector<std::string> failingFunctions;
  std::vector<std::string> sharedTypes;  // the types held by reference
};

}  // namespace velc
