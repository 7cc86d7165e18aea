/*
 * Checks the option table and applyOption, which takes one word at a time, writes into an Options
 * and returns the kind of the word. The cells function turns an Options into one string, so two
 * states can be compared at once and a stray write to a listed cell shows even when the intended
 * write is right. Single words are tried from the defaults first; sequences of words then show
 * which cells a later word overwrites and which it leaves.
 */
#include "driver/option_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace velc {
namespace {

// Every cell of Options, so that a word writing an unexpected cell shows.
std::string cells(const Options& o) {
  std::string s;
  // Takes strings, numbers and enums alike. The branch is chosen at compile time, and whatever is
  // not a string goes through int, so the output mode prints as its number.
  auto add = [&](const char* name, auto value) {
    s += name;
    s += '=';
    if constexpr (std::is_same_v<decltype(value), std::string>) {
      s += value;
    } else {
      s += std::to_string(static_cast<int>(value));
    }
    s += ' ';
  };
  add("mode", o.mode);
  add("verbose", o.verbose);
  add("check", o.check);
  add("strip", o.strip);
  add("properties", o.properties);
  add("obs", o.obs);
  add("expand", o.expand);
  add("flat", o.flat);
  add("detail", o.detail);
  add("json", o.json);
  add("obsDebug", o.obsDebug);
  add("unsafe", o.unsafe);
  add("optimize", o.optimize);
  add("keepTrans", o.keepTrans);
  add("noPrioCheck", o.noPrioCheck);
  add("aadl", o.aadl);
  add("qev", o.qev);
  add("tags", o.tags);
  add("share", o.share);
  add("logic", o.logic);
  add("errFile", o.errFile);
  return s;
}

TEST(OptionTable, ThirtyFourDistinctWordsInOrder) {
  std::vector<std::string_view> words;
  for (const OptionEntry& e : optionTable()) words.push_back(e.word);
  // Comparing whole vectors pins the order and the count as well as the spelling, so a word added
  // to the table must be added here at the same place.
  const std::vector<std::string_view> expected{
      "-h",     "-v",     "-p",    "-f",         "-j",     "-t",      "-F",     "-G",
      "-keeptrans", "-tags", "-g",  "-strip",     "-obsD",  "-krov",   "-aadl",  "-unsafe",
      "-flat",  "-share", "-qev",  "-rovin",     "-properties", "-obs", "-O",   "-e",
      "-nopriocheck", "-Gd", "-Fd", "-tts",      "-json",  "-vlm",    "-c",     "-o",
      "-q",     "-help"};
  EXPECT_EQ(words, expected);
}

TEST(OptionTable, EachWordWritesOnlyItsCells) {
  using M = OutputMode;
  // Starting from defaults, the cells each word changes.
  const std::vector<std::pair<const char*, std::function<void(Options&)>>> cases{
      {"-v", [](Options& o) { o.verbose = 1; }},
      {"-p", [](Options& o) { o.check = 0; }},
      {"-f", [](Options& o) { o.mode = M::SourceOutput; }},
      {"-vlm", [](Options& o) { o.mode = M::SourceOutput; }},
      {"-j", [](Options& o) { o.json = 1; }},
      {"-json", [](Options& o) { o.json = 1; }},
      {"-t", [](Options& o) { o.mode = M::TtsDirectory; }},
      {"-tts", [](Options& o) { o.mode = M::TtsDirectory; }},
      {"-F", [](Options& o) { o.mode = M::SourceOutput; o.flat = 1; }},
      {"-Fd", [](Options& o) { o.mode = M::SourceOutput; o.flat = 1; o.detail = 1; }},
      {"-G", [](Options& o) { o.mode = M::AbstractTts; }},
      {"-Gd", [](Options& o) { o.mode = M::AbstractTts; o.detail = 1; }},
      {"-e", [](Options& o) { o.mode = M::SourceOutput; o.expand = 1; }},
      {"-keeptrans", [](Options& o) { o.keepTrans = 1; }},
      {"-tags", [](Options& o) { o.tags = 1; }},
      {"-g", [](Options& o) { o.optimize = 0; }},
      {"-strip", [](Options& o) { o.strip = 1; }},
      {"-obsD", [](Options& o) { o.obsDebug = 1; }},
      {"-aadl", [](Options& o) { o.aadl = 1; }},
      {"-unsafe", [](Options& o) { o.unsafe = 1; }},
      {"-flat", [](Options& o) { o.share = 0; }},
      {"-qev", [](Options& o) { o.qev = 1; }},
      {"-rovin", [](Options& o) { o.logic = "rovin"; }},
      {"-obs", [](Options& o) { o.obs = 1; }},
      {"-nopriocheck", [](Options& o) { o.noPrioCheck = 1; }},
      // Words that write their cells' default values.
      {"-c", [](Options&) {}}, {"-q", [](Options&) {}}, {"-O", [](Options&) {}},
      {"-krov", [](Options&) {}}, {"-share", [](Options&) {}}, {"-properties", [](Options&) {}},
  };
  for (const auto& [word, change] : cases) {
    // Both start from the defaults. The word changes one and the hand-written function the other,
    // so equal strings mean that the word wrote what was expected and left the other listed cells
    // alone.
    Options actual, expected;
    EXPECT_EQ(applyOption(word, actual), OptionKind::Applied) << word;
    change(expected);
    EXPECT_EQ(cells(actual), cells(expected)) << word;
  }
}

TEST(OptionTable, SpecialWordsWriteNothing) {
  // The word -o only reports its kind and leaves errFile empty, because the file name is the next
  // word, which applyOption does not see.
  const std::pair<const char*, OptionKind> cases[] = {
      {"-h", OptionKind::Help},      {"-help", OptionKind::Help}, {"-o", OptionKind::ErrorFile},
      {"-H", OptionKind::NotOption}, {"--help", OptionKind::NotOption}, {"-", OptionKind::NotOption},
      {"-vv", OptionKind::NotOption}, {"-Obs", OptionKind::NotOption}, {"", OptionKind::NotOption},
  };
  for (auto [word, kind] : cases) {
    Options o;
    EXPECT_EQ(applyOption(word, o), kind) << word;
    EXPECT_EQ(cells(o), cells(Options{})) << word;
  }
}

// Words such as -q, -O and -share write default values and look inert on a fresh Options. Here an
// earlier word moves the cell first, so that their write can be seen.
TEST(OptionTable, LaterWordsWinAndOthersStay) {
  auto run = [](std::initializer_list<const char*> words) {
    Options o;
    for (const char* w : words) applyOption(w, o);
    return o;
  };
  Options o = run({"-Fd", "-f"});
  EXPECT_EQ(o.mode, OutputMode::SourceOutput);
  // The word -f writes the mode alone, so flat and detail stay as -Fd set them.
  EXPECT_EQ(o.flat, 1);
  EXPECT_EQ(o.detail, 1);
  EXPECT_EQ(run({"-c", "-p"}).check, 0);
  EXPECT_EQ(run({"-p", "-c"}).check, 1);
  o = run({"-p", "-t"});
  EXPECT_EQ(o.mode, OutputMode::TtsDirectory);
  EXPECT_EQ(o.check, 0);
  // The word -p writes the mode as well as check. From the defaults this cannot be seen, since
  // CheckOnly is already the mode there.
  EXPECT_EQ(run({"-t", "-p"}).mode, OutputMode::CheckOnly);
  EXPECT_EQ(run({"-Gd", "-G"}).detail, 1);
  o = run({"-e", "-c"});
  EXPECT_EQ(o.mode, OutputMode::CheckOnly);
  // The word -c takes back the mode that -e set, but not its expand cell.
  EXPECT_EQ(o.expand, 1);
  EXPECT_EQ(run({"-flat", "-share"}).share, 1);
  // Despite its name, -flat writes share and not flat, which belongs to -F and -Fd and so is still
  // 0 here.
  EXPECT_EQ(run({"-flat", "-share"}).flat, 0);
  EXPECT_EQ(run({"-rovin", "-krov"}).logic, "krov");
  EXPECT_EQ(run({"-g", "-O"}).optimize, 1);
  EXPECT_EQ(run({"-v", "-q"}).verbose, 0);
}

}  // namespace
}  // namespace velc
