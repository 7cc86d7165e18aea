#pragma once
// Clears the output path of a tts run so that the directory can be created
// afresh. Failures are reported on `out`; something is then left at the
// path and the creation that follows fails.
#include <optional>
#include <ostream>
#include <string>

#include "driver/file_identity.h"

namespace velc {

struct RemovalGuard {
  // A directory is removed only when every entry is a file velc writes
  // there: baseName followed by .net, .c, .h, .vlm, .json, .ltl or .mmc.
  std::string baseName;
  // The run's input file, never removed.
  std::optional<FileId> input;
};

// A non-directory at the path (a link itself, never its target) is removed
// when it can be opened for reading without waiting; device files stay.
// A directory is checked whole before anything in it is removed, and the
// working directory and its ancestors are never removed.
void removeTree(const std::string& path, const RemovalGuard& guard, std::ostream& out);

}  // namespace velc
