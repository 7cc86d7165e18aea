#pragma once
// The parts of a net file that an untimed exploration needs: places with
// their initial tokens, transitions with their arcs, priorities. Time
// intervals are read over and ignored.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace velc::explore {

struct Arc {
  std::size_t place = 0;
  std::uint32_t weight = 1;
};

struct NetTransition {
  std::string name;
  std::vector<Arc> inputs;      // consumed
  std::vector<Arc> reads;       // tested, kept
  std::vector<Arc> inhibitors;  // the place must hold fewer tokens
  std::vector<Arc> outputs;
  std::vector<std::size_t> higher;  // transitions with priority over this one
};

struct Net {
  std::string name;
  std::vector<std::string> places;
  std::vector<std::uint32_t> marking;
  std::vector<NetTransition> transitions;
};

// Throws std::runtime_error naming the line on a text it cannot read.
Net readNet(std::istream& in);

}  // namespace velc::explore
