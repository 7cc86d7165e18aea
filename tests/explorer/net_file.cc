/*
 * Parses the line-based text of a net into a Net whose arcs and priorities are indices, not names.
 * readNet picks a Reader method by each line's first word, and these fill the net and the name
 * maps in step. Arcs are resolved at once, so a place must be defined above the transitions that
 * use it. Priorities wait until the whole text is read, so they may name transitions defined
 * further down.
 */
#include "net_file.h"

#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace velc::explore {

namespace {

struct Reader {
  Net net;
  std::unordered_map<std::string, std::size_t> places;
  std::unordered_map<std::string, std::size_t> transitions;
  // Each entry is the upper transition's name and the names of those below it.
  std::vector<std::pair<std::string, std::vector<std::string>>> priorities;
  int line = 0;

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("net file line " + std::to_string(line) + ": " + what);
  }

  std::size_t place(const std::string& name) const {
    auto it = places.find(name);
    if (it == places.end()) fail("unknown place " + name);
    return it->second;
  }

  void readPlace(std::istringstream& words) {
    std::string name, tokens;
    words >> name >> tokens;
    if (name.empty() || tokens.size() < 3 || tokens.front() != '(' || tokens.back() != ')')
      fail("bad place");
    // The size before the push is the index the new place gets, so the map and the vectors must
    // grow together.
    if (!places.emplace(name, net.places.size()).second) fail("place defined twice: " + name);
    net.places.push_back(name);
    // Strips the parentheses: "(12)" has size 4, so substr(1, 2) gives "12".
    net.marking.push_back(static_cast<std::uint32_t>(std::stoul(tokens.substr(1, tokens.size() - 2))));
  }

  // "p" an input; "p?1" a read arc; "p?-1" an inhibitor arc.
  void readArc(const std::string& word, NetTransition& t) {
    std::size_t mark = word.rfind('?');
    if (mark == std::string::npos) {
      t.inputs.push_back({place(word), 1});
      return;
    }
    std::string weight = word.substr(mark + 1);
    std::string name = word.substr(0, mark);
    if (weight == "1") {
      t.reads.push_back({place(name), 1});
    } else if (weight == "-1") {
      t.inhibitors.push_back({place(name), 1});
    } else {
      fail("unsupported arc " + word);
    }
  }

  void readTransition(std::istringstream& words) {
    NetTransition t;
    words >> t.name;
    std::string word;
    words >> word;
    // The second read overwrites the port, leaving the interval in word.
    if (word == ":") words >> word >> word;  // the port, then the interval
    // An interval may open with either bracket, and must be one word: anything after a space would
    // be read as an arc.
    if (word.empty() || (word.front() != '[' && word.front() != ']')) fail("bad interval");
    bool outputs = false;
    while (words >> word) {
      if (word == "->") {
        outputs = true;
      } else if (outputs) {
        t.outputs.push_back({place(word), 1});
      } else {
        readArc(word, t);
      }
    }
    if (!outputs) fail("no \"->\" in transition " + t.name);
    // The name is needed here and in the message, so t is moved from only afterwards.
    if (!transitions.emplace(t.name, net.transitions.size()).second) fail("transition defined twice: " + t.name);
    net.transitions.push_back(std::move(t));
  }

  void readPriority(std::istringstream& words) {
    std::string upper, word;
    words >> upper >> word;
    if (word != ">") fail("bad priority");
    std::vector<std::string> lower;
    while (words >> word) lower.push_back(word);
    priorities.emplace_back(upper, std::move(lower));
  }

  std::size_t transition(const std::string& name) const {
    auto it = transitions.find(name);
    if (it == transitions.end()) fail("unknown transition " + name);
    return it->second;
  }
};

}  // namespace

Net readNet(std::istream& in) {
  Reader r;
  std::string text;
  while (std::getline(in, text)) {
    ++r.line;
    std::istringstream words(text);
    std::string keyword;
    if (!(words >> keyword)) continue;
    if (keyword == "net") {
      words >> r.net.name;
    } else if (keyword == "pl") {
      r.readPlace(words);
    } else if (keyword == "tr") {
      r.readTransition(words);
    } else if (keyword == "pr") {
      r.readPriority(words);
    } else {
      r.fail("unknown line");
    }
  }
  for (const auto& [upper, lower] : r.priorities) {
    std::size_t u = r.transition(upper);
    // For "a > b c" with a at index 0, both b and c get 0 in higher.
    for (const std::string& l : lower) r.net.transitions[r.transition(l)].higher.push_back(u);
  }
  return r.net;
}

}  // namespace velc::explore
