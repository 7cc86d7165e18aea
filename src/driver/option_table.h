#pragma once
// The 34 option words and the cells each one writes.
#include <span>
#include <string_view>

#include "base/options.h"

namespace velc {

enum class OptionKind : unsigned char {
  NotOption,  // no word of the table: a file name or a bad word
  Applied,    // the word's cells are written
  ErrorFile,  // "-o": the next word names the error file
  Help,       // "-h", "-help"
};

struct OptionEntry {
  std::string_view word;
  OptionKind kind;
  void (*apply)(Options&);
};

// In the order in which the words are tried.
std::span<const OptionEntry> optionTable();

// Looks the word up (whole word, case-sensitive) and writes its cells.
OptionKind applyOption(std::string_view word, Options& options);

}  // namespace velc
