/*
 * Feeds word lists to readCommandLine and checks the file names, option cells, output text and end
 * status it leaves. The first two positional words become the input and output files, options may
 * stand between them, and a third is refused with Bye. The helper namesOf serves the ordinary
 * runs, which must proceed and print nothing; the other tests call the reader directly.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/phase_context.h"

namespace velc {
namespace {

struct Names {
  std::string in, out, err;
  bool operator==(const Names&) const = default;
};

// Lets a failed comparison show the three names instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Names& n) {
  return os << "in='" << n.in << "' out='" << n.out << "' err='" << n.err << "'";
}

Names namesOf(std::vector<std::string> words) {
  Options o;
  std::ostringstream out;
  EXPECT_EQ(readCommandLine(words, o, out), CommandLineEnd::Proceed);
  EXPECT_EQ(out.str(), "");
  return {o.inFile, o.outFile, o.errFile};
}

TEST(CommandLine, StoresFileNames) {
  EXPECT_EQ(namesOf({}), (Names{}));
  EXPECT_EQ(namesOf({"-v", "a.vlm", "-j", "out.tts/", "-q"}), (Names{"a.vlm", "out.tts", ""}));
  // A lone dash takes up a position but stores an empty name, so out.vlm still lands in the output
  // slot.
  EXPECT_EQ(namesOf({"-", "out.vlm"}), (Names{"", "out.vlm", ""}));
  EXPECT_EQ(namesOf({"in.vlm", "-"}), (Names{"in.vlm", "", ""}));
  // Exactly one trailing slash is dropped, so "x//" keeps one and "/" becomes empty.
  EXPECT_EQ(namesOf({"x//", "/"}), (Names{"x/", "", ""}));
  EXPECT_EQ(namesOf({"x"}), (Names{"x", "", ""}));
  EXPECT_EQ(namesOf({"-o", "a/", "-o", "b", "in.vlm"}), (Names{"in.vlm", "", "b"}));
  EXPECT_EQ(namesOf({"-o", "-", "-o", "x"}), (Names{"", "", "x"}));
  EXPECT_EQ(namesOf({"-o", "-"}), (Names{"", "", ""}));  // standard error
  EXPECT_EQ(namesOf({"-o", "x", "-o", "-"}), (Names{"", "", ""}));
  // The word after "-o" is never an option or a positional word.
  EXPECT_EQ(namesOf({"-o", "v", "a.vlm"}), (Names{"a.vlm", "", "v"}));
}

// The shared-variable check of the composition is on exactly when the run
// writes no file: no outfile ("-" is standard output) and no tts directory.
TEST(CommandLine, SharedCheckWithoutOutputFile) {
  struct Case {
    std::vector<std::string> words;
    std::int32_t checkShared;
  };
  // The last mode word decides: -t after -G turns the check off although no outfile is named, and
  // -G after -t turns it on again.
  for (const Case& c : std::vector<Case>{{{"-G", "in.vlm"}, 1},
                                         {{"-Gd", "in.vlm", "-"}, 1},
                                         {{"in.vlm"}, 1},
                                         {{"-G", "in.vlm", "out.txt"}, 0},
                                         {{"in.vlm", "out.tts"}, 0},
                                         {{"-t", "in.vlm"}, 0},
                                         {{"-G", "-t", "in.vlm"}, 0},
                                         {{"-t", "-G", "in.vlm"}, 1}}) {
    Options o;
    std::ostringstream out;
    readCommandLine(c.words, o, out);
    EXPECT_EQ(o.checkShared, c.checkShared) << c.words.size() << " words, first " << c.words.front();
  }
}

TEST(CommandLine, BadWordStopsWithReport) {
  Options o;
  std::ostringstream out;
  EXPECT_THROW(readCommandLine({"a", "b", "c"}, o, out), Bye);
  EXPECT_EQ(out.str().substr(0, out.str().find('\n') + 1),
            "velc: bad command line, skipping c ... \n");
}

TEST(CommandLine, HelpStopsTheWalk) {
  Options o;
  std::ostringstream out;
  // The words after -h hold a third positional word, which would throw if the walk went on; the -v
  // before it has already taken effect.
  EXPECT_EQ(readCommandLine({"-v", "a.vlm", "-h", "-x", "b", "c"}, o, out),
            CommandLineEnd::HelpShown);
  EXPECT_EQ(o.verbose, 1);
  EXPECT_EQ(o.outFile, "");  // "b" never looked at
  EXPECT_EQ(out.str().substr(0, 13), "Velc version ");
}

}  // namespace
}  // namespace velc
