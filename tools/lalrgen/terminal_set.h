/*
 * Packs terminal numbers 64 to a word, so uniting two sets takes one OR per word.
 */
#pragma once
// A set of terminal numbers as a bit vector.
#include <cstdint>
#include <vector>

namespace lalrgen {

class TerminalSet {
 public:
  // Rounds up to whole words: 65 terminals need (65 + 63) / 64 = 2.
  explicit TerminalSet(int size = 0) : words_((size + 63) / 64, 0) {}
  void insert(int t) { words_[t / 64] |= std::uint64_t{1} << (t % 64); }
  bool contains(int t) const { return (words_[t / 64] >> (t % 64)) & 1; }
  // other needs at least as many words as this set.
  void unite(const TerminalSet& other) {
    for (size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
  }
  friend bool operator==(const TerminalSet&, const TerminalSet&) = default;

 private:
  std::vector<std::uint64_t> words_;
};

}  // namespace lalrgen
