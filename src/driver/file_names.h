#pragma once
// Purely textual helpers for the file names of the command line; none of
// them looks at the file system.
#include <optional>
#include <string>
#include <string_view>

namespace velc {

// Removes exactly one final "/", if there is one.
std::string dropTrailingSlash(std::string_view name);

// Drops empty and "." arcs and folds "name/.." pairs; leading ".." arcs stay
// in a relative path and vanish in an absolute one. The empty name is ".".
std::string canonicalPath(std::string_view name);

struct SplitName {
  std::string base;
  std::optional<std::string> extension;
};

// Splits at the last "." of the last arc; a dot that opens or ends the arc
// is not an extension separator (".vlm" and "model." have no extension).
SplitName splitExtension(std::string_view name);

// The text after the last "/" (the whole name when there is none).
std::string_view lastArc(std::string_view name);

// The base name of the files of a tts directory: its last arc up to its
// last "." (unlike splitExtension, a dot that opens or ends the arc counts:
// ".tts" gives "" and "model." gives "model").
std::string ttsBaseName(std::string_view directory);

// Whether a name can stand between the quotes of a C string literal as it
// is: no double quote, no backslash, no control character.
bool isCStringSafe(std::string_view name);

}  // namespace velc
