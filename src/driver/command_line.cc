#include "driver/command_line.h"

#include "driver/file_names.h"
#include "driver/help_text.h"
#include "driver/option_table.h"
#include "base/phase_context.h"

namespace velc {

namespace {

// Reports the word and echoes the words after it, then stops the run.
[[noreturn]] void badCommandLine(const std::vector<std::string>& words, std::size_t bad,
                                 std::ostream& out) {
  out << "velc: bad command line, skipping " << words[bad] << " ... ";
  for (std::size_t i = bad + 1; i < words.size(); ++i) out << ' ' << words[i];
  out << '\n';
  printUsage(out);
  throw Bye{};
}

bool looksLikeOption(const std::string& word) { return word.size() >= 2 && word[0] == '-'; }

}  // namespace

CommandLineEnd readCommandLine(const std::vector<std::string>& words, Options& options,
                               std::ostream& out) {
  int positionalCount = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    switch (applyOption(word, options)) {
      case OptionKind::Applied:
        continue;
      case OptionKind::Help:
        printHelp(out);
        return CommandLineEnd::HelpShown;
      case OptionKind::ErrorFile:
        if (i + 1 == words.size()) badCommandLine(words, i, out);
        ++i;
        // An empty name would silently mean standard error.
        if (looksLikeOption(words[i]) || words[i].empty()) badCommandLine(words, i, out);
        // "-" is standard error, as for the file words; it undoes an earlier "-o".
        options.errFile = words[i] == "-" ? std::string() : dropTrailingSlash(words[i]);
        continue;
      case OptionKind::NotOption:
        break;
    }
    // An empty word names no file; refuse it rather than guess.
    if (looksLikeOption(word) || word.empty()) badCommandLine(words, i, out);
    ++positionalCount;
    if (positionalCount > 2) badCommandLine(words, i, out);
    if (word == "-") continue;
    (positionalCount == 1 ? options.inFile : options.outFile) = dropTrailingSlash(word);
  }
  // A run that writes no file checks the shared variables of synchronised
  // partners.
  if (options.outFile.empty() && options.mode != OutputMode::TtsDirectory) options.checkShared = 1;
  return CommandLineEnd::Proceed;
}

}  // namespace velc
