// Every example model and every end-to-end source that parses prints as
// source that parses again and prints again as the same text: in the
// checked (bare) form, in the parse-only (parenthesised) form, and with
// the source's parentheses removed from the tree as the checks remove
// them, where the printer must restore the grouping on its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../syntax/tree_test_util.h"
#include "driver/big_stack.h"
#include "print/source_printer.h"
#include "strip_parens.h"

namespace velc {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(__FILE__).parent_path().parent_path().parent_path();

struct Source {
  std::string name;
  std::string text;
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The "--- file NAME.vlm" sections of one case file.
void addCaseSources(const fs::path& p, std::vector<Source>& out) {
  std::istringstream in(readFile(p));
  std::string line;
  Source* current = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("--- ", 0) == 0) {
      current = nullptr;
      const std::string tag = "--- file ";
      if (line.rfind(tag, 0) == 0 && line.size() > 4 &&
          line.compare(line.size() - 4, 4, ".vlm") == 0) {
        out.push_back({p.lexically_relative(kRoot).string() + ":" +
                           line.substr(tag.size()),
                       ""});
        current = &out.back();
      }
      continue;
    }
    if (current) current->text += line + "\n";
  }
}

constexpr std::size_t kMaxSourceBytes = 256 * 1024;

std::vector<Source> corpus() {
  std::vector<Source> sources;
  for (const auto& e : fs::recursive_directory_iterator(kRoot / "examples"))
    if (e.path().extension() == ".vlm")
      sources.push_back({e.path().lexically_relative(kRoot).string(),
                         readFile(e.path())});
  for (const auto& e :
       fs::recursive_directory_iterator(kRoot / "tests" / "e2e" / "cases"))
    if (e.path().extension() == ".case") addCaseSources(e.path(), sources);
  // The robustness sources nest tens of thousands of levels deep; their
  // printed text grows with the square of the depth (indentation), which
  // tells nothing more about the round trip.
  std::erase_if(sources, [](const Source& s) { return s.text.size() > kMaxSourceBytes; });
  return sources;
}

enum class Form { Bare, Parenthesised, Stripped };

// Parses and prints; false when the text does not parse. Runs on a stack
// sized to the text, as the driver does, since the corpus holds deep sources.
bool printParsed(const std::string& text, Form form, std::string& printed,
                 std::string& errors) {
  return runWithStack(stackSizeFor(text.size()), [&] {
           TreeRun run;
           if (!run.parse(text)) {
             errors = run.errors();
             return 0;
           }
           run.options.check = form == Form::Parenthesised ? 0 : 1;
           if (form == Form::Stripped) ParenStripper().strip(run.decls);
           printDeclarations(run.decls, run.ctx.phase, run.options);
           printed = run.out.str();
           return 1;
         }) == 1;
}

TEST(SourceRoundTrip, PrintedSourceReadsBackToTheSameText) {
  std::vector<Source> sources = corpus();
  ASSERT_FALSE(sources.empty());
  int parsed = 0;
  for (const Source& s : sources) {
    for (Form form : {Form::Bare, Form::Parenthesised, Form::Stripped}) {
      const int f = static_cast<int>(form);
      std::string once, twice, errors;
      if (!printParsed(s.text, form, once, errors)) break;  // not a model
      ++parsed;
      ASSERT_TRUE(printParsed(once, form, twice, errors))
          << s.name << " (form " << f << ") printed as\n"
          << once << "\nwhich does not parse:\n"
          << errors;
      EXPECT_EQ(once, twice) << s.name << " (form " << f << ")";
    }
  }
  EXPECT_GT(parsed, 0);
}

// The velc binary of the same build: the test binary lives in tests/, the
// program in src/.
fs::path velcBinary() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  fs::path velc = self.parent_path().parent_path() / "src" / "velc";
  return fs::exists(velc, ec) ? velc : fs::path();
}

struct RunResult {
  int status = -1;
  std::string out;
};

RunResult runVelc(const fs::path& velc, const std::string& option,
                  const fs::path& dir, const std::string& source) {
  const fs::path in = dir / "in.vlm";
  const fs::path out = dir / "out.txt";
  std::ofstream(in, std::ios::binary) << source;
  std::string command = velc.string() + " " + option + " " + in.string() +
                        " > " + out.string() + " 2> /dev/null";
  int raw = std::system(command.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readFile(out);
  return r;
}

// With the checks: whatever "-f" accepts prints as source that the checks
// accept again and that prints again as the same text. "-F" prints the
// declarations as the checks resolved them (named types expanded, say), so
// its output is only required to parse again.
TEST(SourceRoundTrip, CheckedOutputIsAcceptedAgainAndPrintsTheSame) {
  const fs::path velc = velcBinary();
  if (velc.empty()) GTEST_SKIP() << "no velc binary next to the tests";
  const fs::path dir = fs::temp_directory_path() /
                       ("velc_print_round_trip_" + std::to_string(getpid()));
  fs::create_directories(dir);
  int accepted = 0;
  for (const Source& s : corpus()) {
    RunResult once = runVelc(velc, "-f", dir, s.text);
    if (once.status != 0) continue;  // not a model the checks accept
    ++accepted;
    RunResult twice = runVelc(velc, "-f", dir, once.out);
    EXPECT_EQ(twice.status, 0) << s.name << " printed as\n" << once.out;
    EXPECT_EQ(twice.out, once.out) << s.name;

    RunResult resolved = runVelc(velc, "-F", dir, s.text);
    EXPECT_EQ(resolved.status, 0) << s.name;
    EXPECT_EQ(runVelc(velc, "-p", dir, resolved.out).status, 0)
        << s.name << " (-F) printed as\n" << resolved.out;
  }
  fs::remove_all(dir);
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace velc
