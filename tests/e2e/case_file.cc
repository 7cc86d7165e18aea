/*
 * Turns a case file's text into a Case and evens out program output before it is compared.
 * parseCase reads the text once: header lines come first, and after the first "--- " line
 * everything up to the next one is section text, so a header placed later is taken as text. The
 * args: line goes through splitArgs, and its failure becomes a parse error carrying the line
 * number. The two regex filters take no part in parsing.
 */
#include "case_file.h"

#include <regex>
#include <set>
#include <sstream>

namespace velc::e2e {

const Section* Case::find(const std::string& kind) const {
  for (const Section& s : sections) {
    // The first section of the kind wins. The pointer aims into sections, so it lasts only while
    // that vector is unchanged.
    if (s.kind == kind) return &s;
  }
  return nullptr;
}

std::optional<std::vector<std::string>> splitArgs(const std::string& line) {
  std::vector<std::string> args;
  std::string current;
  bool inWord = false;
  bool quoted = false;
  for (char c : line) {
    if (quoted) {
      if (c == '\'') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == '\'') {
      quoted = true;
      // Opening a quote starts a word even if nothing follows, which is how '' yields an empty
      // argument. Quotes also join with their neighbours: a'b c'd gives the single argument "ab
      // cd".
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) args.push_back(current);
      current.clear();
      inWord = false;
    } else {
      current += c;
      inWord = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inWord) args.push_back(current);
  return args;
}

namespace {

const std::set<std::string> pathKinds{"file", "dir", "fifo", "symlink", "outfile", "outdir", "nofile"};
const std::set<std::string> streamKinds{"stdin", "stdout", "stderr"};

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

constexpr const char* kNoNewline = "\\ No newline at end of file";

std::optional<Case> parseCase(const std::string& text, std::string& error) {
  Case c;
  std::istringstream in(text);
  std::string line;
  Section* current = nullptr;
  bool sawArgs = false;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (startsWith(line, "--- ")) {
      std::istringstream words(line.substr(4));
      Section s;
      words >> s.kind;
      std::getline(words >> std::ws, s.path);
      bool needsPath = pathKinds.count(s.kind) > 0;
      if (!needsPath && !streamKinds.count(s.kind)) {
        error = "line " + std::to_string(lineNumber) + ": unknown section '" + s.kind + "'";
        return std::nullopt;
      }
      // Rejects both mismatches in one test: a path kind without a path (true == true) and a
      // stream kind with one (false == false).
      if (needsPath == s.path.empty()) {
        error = "line " + std::to_string(lineNumber) + ": section '" + s.kind +
                (needsPath ? "' needs a path" : "' takes no path");
        return std::nullopt;
      }
      c.sections.push_back(s);
      // Taken again after every push_back, since growth of the vector may move the sections and
      // leave an older pointer dangling.
      current = &c.sections.back();
      continue;
    }
    if (current) {
      // As in a diff: the text before this marker ends without a newline.
      if (line == kNoNewline) {
        if (!current->text.empty() && current->text.back() == '\n') current->text.pop_back();
        continue;
      }
      // getline removed the newline, so it is put back; the last line gets one even where the case
      // file ends without it.
      current->text += line + "\n";
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (startsWith(line, "args:")) {
      auto args = splitArgs(line.substr(5));
      if (!args) {
        error = "line " + std::to_string(lineNumber) + ": unclosed quote";
        return std::nullopt;
      }
      c.args = *args;
      sawArgs = true;
    } else if (startsWith(line, "status:")) {
      c.status = std::stoi(line.substr(7));
    } else if (startsWith(line, "filesize:")) {
      c.fileSizeLimit = std::stoll(line.substr(9));
    } else {
      error = "line " + std::to_string(lineNumber) + ": unknown header '" + line + "'";
      return std::nullopt;
    }
  }
  // A flag rather than c.args.empty(), because a bare "args:" is valid and means a run without
  // arguments.
  if (!sawArgs) {
    error = "no args: line";
    return std::nullopt;
  }
  return c;
}

std::string maskStamps(const std::string& text) {
  static const std::regex stamp(
      "(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
      "[0-9 ][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
  return std::regex_replace(text, stamp, "<creation stamp>");
}

std::string dropSanitizerNotes(const std::string& text) {
  static const std::regex note(
      "==[0-9]+==WARNING: ASan is ignoring requested __asan_handle_no_return[^\n]*\n"
      "False positive error reports may follow\n"
      "For details see https://github.com/google/sanitizers/issues/189\n");
  return std::regex_replace(text, note, "");
}

}  // namespace velc::e2e
