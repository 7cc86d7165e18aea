/*
 * Maps each option word to a small function that sets fields of Options and to a kind that tells
 * the caller what else to do. applyOption searches the table from the front for an exact match.
 * Words take effect in the order they are applied, so the last one to set a field wins: "-c" then
 * "-G" leaves the mode at AbstractTts.
 */
#include "driver/option_table.h"

#include <array>

namespace velc {

namespace {

using M = OutputMode;
constexpr OptionKind A = OptionKind::Applied;

// The count must match the rows, as a larger one would leave blank entries at the end. Fields an
// entry does not name keep their value: "-Gd" then "-f" gives SourceOutput with detail still 1.
// "-F" sets flat, whereas "-flat" clears share.
constexpr std::array<OptionEntry, 34> table{{
    {"-h", OptionKind::Help, [](Options&) {}},
    {"-v", A, [](Options& o) { o.verbose = 1; }},
    {"-p", A, [](Options& o) { o.mode = M::CheckOnly; o.check = 0; }},
    {"-f", A, [](Options& o) { o.mode = M::SourceOutput; }},
    {"-j", A, [](Options& o) { o.json = 1; }},
    {"-t", A, [](Options& o) { o.mode = M::TtsDirectory; }},
    {"-F", A, [](Options& o) { o.mode = M::SourceOutput; o.flat = 1; }},
    {"-G", A, [](Options& o) { o.mode = M::AbstractTts; }},
    {"-keeptrans", A, [](Options& o) { o.keepTrans = 1; }},
    {"-tags", A, [](Options& o) { o.tags = 1; }},
    {"-g", A, [](Options& o) { o.optimize = 0; }},
    {"-strip", A, [](Options& o) { o.strip = 1; }},
    {"-obsD", A, [](Options& o) { o.obsDebug = 1; }},
    {"-krov", A, [](Options& o) { o.logic = "krov"; }},
    {"-aadl", A, [](Options& o) { o.aadl = 1; }},
    {"-unsafe", A, [](Options& o) { o.unsafe = 1; }},
    {"-flat", A, [](Options& o) { o.share = 0; }},
    {"-share", A, [](Options& o) { o.share = 1; }},
    {"-qev", A, [](Options& o) { o.qev = 1; }},
    {"-rovin", A, [](Options& o) { o.logic = "rovin"; }},
    {"-properties", A, [](Options& o) { o.properties = 1; }},
    {"-obs", A, [](Options& o) { o.obs = 1; }},
    {"-O", A, [](Options& o) { o.optimize = 1; }},
    {"-e", A, [](Options& o) { o.mode = M::SourceOutput; o.expand = 1; }},
    {"-nopriocheck", A, [](Options& o) { o.noPrioCheck = 1; }},
    {"-Gd", A, [](Options& o) { o.mode = M::AbstractTts; o.detail = 1; }},
    {"-Fd", A, [](Options& o) { o.mode = M::SourceOutput; o.flat = 1; o.detail = 1; }},
    {"-tts", A, [](Options& o) { o.mode = M::TtsDirectory; }},
    {"-json", A, [](Options& o) { o.json = 1; }},
    {"-vlm", A, [](Options& o) { o.mode = M::SourceOutput; }},
    {"-c", A, [](Options& o) { o.mode = M::CheckOnly; o.check = 1; }},
    {"-o", OptionKind::ErrorFile, [](Options&) {}},
    {"-q", A, [](Options& o) { o.verbose = 0; }},
    {"-help", OptionKind::Help, [](Options&) {}},
}};

}  // namespace

std::span<const OptionEntry> optionTable() { return table; }

OptionKind applyOption(std::string_view word, Options& options) {
  for (const OptionEntry& entry : table) {
    if (entry.word == word) {
      // For the help and error-file words this does nothing; the caller acts on the returned kind.
      entry.apply(options);
      return entry.kind;
    }
  }
  return OptionKind::NotOption;
}

}  // namespace velc
