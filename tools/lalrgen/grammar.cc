/*
 * Parses the line-based grammar text into a Grammar in one pass. Each line is cut at '#' and split
 * into words, then goes to directive() if it starts with '%' and otherwise to rule(). Both look
 * names up in maps filled by earlier lines, so a name must be declared before its use. Checks that
 * need the whole text wait for finish(), and the first mistake passed to fail() ends the reading.
 */
#include "lalrgen/grammar.h"

#include <sstream>

namespace lalrgen {

namespace {

// Good for one read(), which moves the grammar out. The text is held by reference and must outlive
// the reader.
class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  Grammar read() {
    std::istringstream lines(text_);
    std::string line;
    while (std::getline(lines, line)) {
      ++lineNumber_;
      if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string s; words >> s;) w.push_back(s);
      if (w.empty()) continue;
      if (w[0][0] == '%') {
        directive(w);
      } else {
        rule(w);
      }
    }
    // Errors raised from here carry the number of the last line, as the input is used up.
    finish();
    return std::move(g_);
  }

 private:
  [[noreturn]] void fail(const std::string& message) const {
    throw GrammarError("line " + std::to_string(lineNumber_) + ": " + message);
  }

  // Accepts digits only, so a sign is refused and callers need no check for negative values.
  int number(const std::string& s) const {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) {
      fail("expected a number, got '" + s + "'");
    }
    return std::stoi(s);
  }

  int terminal(const std::string& name) const {
    auto it = terminalByName_.find(name);
    if (it == terminalByName_.end()) fail("unknown terminal '" + name + "'");
    return it->second;
  }

  void directive(const std::vector<std::string>& w) {
    const std::string& d = w[0];
    if (d == "%terminal" || d == "%nonterminal") {
      if (w.size() != 3) fail(d + " takes a number and a name");
      bool isTerm = d == "%terminal";
      auto& list = isTerm ? g_.terminals : g_.nonterminals;
      // The number must equal the current list size, which makes it the index of the name: the
      // first is 0, the next 1.
      if (number(w[1]) != static_cast<int>(list.size())) fail("numbers must be consecutive");
      // Rules store nonterminal n as terminal count + n. With 6 terminals nonterminal 1 is symbol
      // 7; a seventh terminal would turn that stored 7 into nonterminal 0.
      if (!g_.rules.empty()) fail(d + " after the first rule");
      // The placeholder "-" may be repeated, since it just uses up a number.
      if (w[2] != "-" && (terminalByName_.count(w[2]) || nonterminalByName_.count(w[2]))) {
        fail("duplicate name '" + w[2] + "'");
      }
      if (isTerm) {
        terminalByName_[w[2]] = static_cast<int>(list.size());
      } else if (w[2] != "-") {
        nonterminalByName_[w[2]] = static_cast<int>(list.size());
      }
      list.push_back(w[2]);
    } else if (d == "%left" || d == "%right") {
      // Terminals on one line share a level and later lines bind tighter: %left PLUS followed by
      // %right TIMES gives levels 1 and 2.
      ++level_;
      // More terminals may have been declared since the last resize; the new entries start without
      // a precedence and the old ones stay.
      g_.terminalPrecedence.resize(g_.terminals.size());
      for (size_t i = 1; i < w.size(); ++i) {
        int t = terminal(w[i]);
        if (g_.terminalPrecedence[t]) fail("terminal '" + w[i] + "' has two precedences");
        g_.terminalPrecedence[t] = Precedence{level_, d == "%left" ? Assoc::Left : Assoc::Right};
      }
    } else if (d == "%shift") {
      if (w.size() < 3) fail("%shift takes a terminal and rule numbers");
      ShiftOverride o{terminal(w[1]), {}};
      // These rules may not have been read yet, so finish() checks the range.
      for (size_t i = 2; i < w.size(); ++i) o.rules.push_back(number(w[i]));
      g_.shiftOverrides.push_back(o);
    } else if (d == "%insertable") {
      for (size_t i = 1; i < w.size(); ++i) g_.insertable.push_back(terminal(w[i]));
    } else if (d == "%prefer") {
      if (w.size() != 3) fail("%prefer takes two terminals");
      g_.preferred.push_back({terminal(w[1]), terminal(w[2])});
    } else if (d == "%end") {
      if (w.size() != 2) fail("%end takes one terminal");
      g_.endTerminal = terminal(w[1]);
    } else if (d == "%expect") {
      if (w.size() != 3) fail("%expect takes a kind and a number");
      if (w[1] == "states") {
        g_.expectedStates = number(w[2]);
      } else if (w[1] == "resolved") {
        g_.expectedResolved = number(w[2]);
      } else {
        fail("unknown %expect kind '" + w[1] + "'");
      }
    } else {
      fail("unknown directive '" + d + "'");
    }
  }

  // N lhs : rhs... [%prec NAME]
  void rule(const std::vector<std::string>& w) {
    if (w.size() < 3 || w[2] != ":") fail("a rule reads: number lhs : symbols");
    Rule r;
    r.number = number(w[0]);
    r.line = lineNumber_;
    if (r.number != static_cast<int>(g_.rules.size())) fail("rule numbers must be consecutive");
    auto lhs = nonterminalByName_.find(w[1]);
    if (lhs == nonterminalByName_.end()) fail("unknown nonterminal '" + w[1] + "'");
    r.lhs = lhs->second;
    // Left sides in the order 0, 1, 0 fail at the third rule, because 0 was seen before but is not
    // the previous one.
    if (!g_.rules.empty() && g_.rules.back().lhs != r.lhs && seenLhs_.count(r.lhs)) {
      fail("the rules of '" + w[1] + "' are not consecutive");
    }
    seenLhs_[r.lhs] = true;
    g_.terminalPrecedence.resize(g_.terminals.size());
    for (size_t i = 3; i < w.size(); ++i) {
      if (w[i] == "%prec") {
        // Exactly one word may follow %prec, so it has to be the second to last.
        if (i + 2 != w.size()) fail("%prec takes one terminal and ends the rule");
        int t = terminal(w[i + 1]);
        if (!g_.terminalPrecedence[t]) fail("%prec terminal has no precedence");
        r.precedence = g_.terminalPrecedence[t];
        break;
      }
      if (auto t = terminalByName_.find(w[i]); t != terminalByName_.end()) {
        r.rhs.push_back(t->second);
        // Each later terminal with a precedence overwrites the earlier one, so the last wins. A
        // %prec clause further along the line switches this off.
        if (g_.terminalPrecedence[t->second] && !hasPrecClause(w)) {
          r.precedence = g_.terminalPrecedence[t->second];
        }
      } else if (auto n = nonterminalByName_.find(w[i]); n != nonterminalByName_.end()) {
        r.rhs.push_back(static_cast<int>(g_.terminals.size()) + n->second);
      } else {
        fail("unknown symbol '" + w[i] + "'");
      }
    }
    g_.rules.push_back(r);
  }

  static bool hasPrecClause(const std::vector<std::string>& w) {
    for (const auto& s : w) {
      if (s == "%prec") return true;
    }
    return false;
  }

  void finish() {
    if (g_.terminals.empty()) fail("no terminals");
    if (g_.rules.empty()) fail("no rules");
    g_.terminalPrecedence.resize(g_.terminals.size());
    if (g_.endTerminal < 0) fail("no %end terminal");
    // Relies on the check above that there is at least one rule.
    g_.startNonterminal = g_.rules[0].lhs;
    for (size_t n = 0; n < g_.nonterminals.size(); ++n) {
      if (g_.nonterminals[n] != "-" && !seenLhs_.count(static_cast<int>(n))) {
        fail("nonterminal '" + g_.nonterminals[n] + "' has no rule");
      }
    }
    for (const auto& o : g_.shiftOverrides) {
      for (int r : o.rules) {
        // The upper bound is enough, as number() lets no negative value through.
        if (r >= static_cast<int>(g_.rules.size())) fail("%shift names an unknown rule");
      }
    }
  }

  const std::string& text_;
  Grammar g_;
  int lineNumber_ = 0;
  int level_ = 0;
  std::map<std::string, int> terminalByName_;
  std::map<std::string, int> nonterminalByName_;
  std::map<int, bool> seenLhs_;
};

}  // namespace

Grammar readGrammar(const std::string& text) { return Reader(text).read(); }

}  // namespace lalrgen
