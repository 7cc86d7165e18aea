/*
 * Checks the two prelude texts of operator definitions, one for LTL and one for the mu-calculus.
 * The tests pin their line counts, first and last characters and some whole definitions, and
 * require that certain comment lines occur in both.
 */
#include "backend/logic_preludes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace velc {
namespace {

std::size_t lines(std::string_view text) { return std::count(text.begin(), text.end(), '\n'); }

bool has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

TEST(LogicPreludes, ShapeOfBothTexts) {
  // A leading newline and one newline before each entry: 47 and 55 entries.
  EXPECT_EQ(lines(ltlPrelude), 48u);
  EXPECT_EQ(lines(muPrelude), 56u);
  EXPECT_TRUE(ltlPrelude.starts_with("\n\n# general\n"));
  EXPECT_TRUE(ltlPrelude.ends_with("W R));\n\n"));
  EXPECT_TRUE(muPrelude.starts_with("\n\n# ctl\n"));
  EXPECT_TRUE(muPrelude.ends_with("AW R);\n\n"));
}

TEST(LogicPreludes, EachDefinesItsOwnOperators) {
  EXPECT_TRUE(has(ltlPrelude, "\nop infinitelyOften L = [] <> L;\n"));
  // The search covers the whole text, so even a comment containing this word would fail the test.
  EXPECT_FALSE(has(ltlPrelude, "live"));
  EXPECT_TRUE(has(muPrelude, "\nop live L = AG EF L;\n"));
  EXPECT_FALSE(has(muPrelude, "infinitelyOften"));
  EXPECT_TRUE(has(ltlPrelude, "\ninfix 0 p W q = p U (q \\/ []p);\n"));
  EXPECT_TRUE(has(muPrelude, "\nop presentUntil P Q R =   AG (Q /\\ -R => -R AU (P /\\ -R));\n"));
  // The match runs across the section break, fixing the blank lines before the patterns heading.
  EXPECT_TRUE(has(ltlPrelude, "\nop mortal L = <> [] - L;\n\n\n# patterns, source "));
}

TEST(LogicPreludes, SharedCommentLines) {
  for (std::string_view line : {"\n# general\n", "\n# absence\n", "\n# presence\n",
                                "\n# universality\n", "\n# precedence\n", "\n# response\n"}) {
    EXPECT_TRUE(has(ltlPrelude, line)) << line;
    EXPECT_TRUE(has(muPrelude, line)) << line;
  }
  // Cuts from the heading up to its newline. If the heading were absent, substr would throw
  // std::out_of_range, so both texts must contain it.
  auto sourceLine = [](std::string_view text) {
    std::size_t at = text.find("# patterns, source ");
    return text.substr(at, text.find('\n', at) - at);
  };
  EXPECT_EQ(sourceLine(ltlPrelude), sourceLine(muPrelude));
}

}  // namespace
}  // namespace velc
