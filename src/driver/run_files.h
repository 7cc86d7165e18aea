#pragma once
// The file step and the output step: after the command line is read and
// before anything is parsed, the error file, the input and the output are
// opened, or the run is refused with a message on standard output.
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "driver/fd_stream.h"
#include "driver/file_identity.h"
#include "base/options.h"
#include "base/phase_context.h"
#include "driver/run_state.h"

namespace velc {

// The accepted extensions of an input file.
extern const std::vector<std::string> sourceExtensions;

// The files the driver holds open for the run.
struct RunFiles {
  std::unique_ptr<FdOutStream> errFile;
  std::unique_ptr<FdOutStream> outFile;
  int inputFd = 0;      // standard input until a file is opened
  std::string inputName;  // canonical, empty for standard input
  std::optional<FileId> input;  // a regular input file, never written over
  ~RunFiles();
};

// Opens the error file and the input file, then prepares the output: opens
// the output file or recreates the tts directory, settling `mode` from the
// output name's extension. An error file that is the input, the output
// file, or lies in the tts directory is refused before anything is opened.
// Refusals go to `console` (standard output) and raise Bye.
void openRunFiles(Options& options, StreamCells& streams, RunFiles& files, RunState& state,
                  std::ostream& console);

// Reads the whole input into state.sourceText; a read error is "cannot open".
void readInput(RunFiles& files, RunState& state, std::ostream& console);

}  // namespace velc
