#pragma once
// The run's option cells, set by the command line before parsing and read
// by the phases at the moment of use.
#include <cstdint>
#include <string>

namespace velc {

enum class OutputMode : std::uint8_t {
  AbstractTts = 0,
  TtsDirectory = 1,
  SourceOutput = 2,
  CheckOnly = 3,
};

struct Options {
  OutputMode mode = OutputMode::CheckOnly;
  std::int32_t verbose = 0;   // "-v" 1, "-q" 0
  std::int32_t check = 1;     // "-p" 0, "-c" 1
  std::int32_t strip = 0;     // "-strip"
  std::int32_t properties = 1;
  std::int32_t obs = 0;       // "-obs"
  std::int32_t expand = 0;    // "-e"
  std::int32_t flat = 0;      // "-F", "-Fd"
  std::int32_t detail = 0;    // "-Gd", "-Fd"
  std::int32_t json = 0;      // "-j", "-json"
  std::int32_t obsDebug = 0;  // "-obsD"
  std::int32_t unsafe = 0;    // "-unsafe"
  // The shared-variable check of the composition; the driver sets it when
  // the run names no output file and does not write a tts directory.
  std::int32_t checkShared = 0;
  std::int32_t optimize = 1;  // "-O" 1, "-g" 0
  std::int32_t keepTrans = 0;
  std::int32_t noPrioCheck = 0;
  std::int32_t aadl = 0;
  std::int32_t qev = 0;
  std::int32_t tags = 0;
  std::int32_t share = 1;     // "-share" 1, "-flat" 0
  std::string logic = "krov"; // "-krov", "-rovin"
  // File names as the command line gave them, one trailing "/" dropped;
  // empty means the standard stream.
  std::string inFile;
  std::string outFile;
  std::string errFile;       // "-o"
};

}  // namespace velc
