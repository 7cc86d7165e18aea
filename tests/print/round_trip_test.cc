// Every example model and every end-to-end source that parses prints as
// source that parses again and prints again as the same text: in the
// checked (bare) form, in the parse-only (parenthesised) form, and with
// the source's parentheses removed from the tree as the checks remove
// them, where the printer must restore the grouping on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../syntax/tree_test_util.h"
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

std::vector<Source> corpus() {
  std::vector<Source> sources;
  for (const auto& e : fs::recursive_directory_iterator(kRoot / "examples"))
    if (e.path().extension() == ".vlm")
      sources.push_back({e.path().lexically_relative(kRoot).string(),
                         readFile(e.path())});
  for (const auto& e :
       fs::recursive_directory_iterator(kRoot / "tests" / "e2e" / "cases"))
    if (e.path().extension() == ".case") addCaseSources(e.path(), sources);
  return sources;
}

enum class Form { Bare, Parenthesised, Stripped };

// Parses and prints; false when the text does not parse.
bool printParsed(const std::string& text, Form form, std::string& printed,
                 std::string& errors) {
  TreeRun run;
  if (!run.parse(text)) {
    errors = run.errors();
    return false;
  }
  run.options.check = form == Form::Parenthesised ? 0 : 1;
  if (form == Form::Stripped) ParenStripper().strip(run.decls);
  std::ostringstream os;
  printDeclarations(run.decls, os, run.options);
  printed = os.str();
  return true;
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

}  // namespace
}  // namespace velc
