#pragma once
// One end-to-end case as its file describes it (format in README.md).
#include <optional>
#include <string>
#include <vector>

namespace velc::e2e {

struct Section {
  std::string kind;  // file, dir, fifo, symlink, stdin, stdout, stderr, outfile, outdir, nofile
  std::string path;  // empty for stdin, stdout and stderr
  std::string text;
};

struct Case {
  std::vector<std::string> args;
  int status = 0;
  long long fileSizeLimit = 0;  // bytes a file may grow to; 0: no limit
  std::vector<Section> sections;

  const Section* find(const std::string& kind) const;
};

// Parses a case file's text; on a malformed file gives nothing and says why.
std::optional<Case> parseCase(const std::string& text, std::string& error);

// Splits at blanks; '...' quotes an argument with blanks ('' is empty).
std::optional<std::vector<std::string>> splitArgs(const std::string& line);

// Replaces creation stamps such as "Mon Dec 21 16:44:23 2026" by a mark.
std::string maskStamps(const std::string& text);

// Drops the warning AddressSanitizer prints when an exception unwinds the
// run's large stack (three lines); it is the sanitizer's, not velc's.
std::string dropSanitizerNotes(const std::string& text);

}  // namespace velc::e2e
