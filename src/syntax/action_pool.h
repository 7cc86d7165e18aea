#pragma once
// Storage for the deferred actions of a parse: each action and its
// right-hand side in one piece, cut from large chunks. The parser builds
// each declaration as soon as its phrase is reduced and then gives the
// storage of its actions back (release), so a parse needs about as much as
// its largest declaration; the chunks are reused, not freed, until the pool
// goes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "syntax/deferred_action.h"

namespace velc {

class ActionPool {
 public:
  // Where the next action goes; actions made after it go on release.
  struct Mark {
    std::size_t chunk = 0;
    std::size_t used = 0;
  };

  // An action of `rule` whose right-hand side is a copy of symbols[0, n).
  DeferredAction* make(std::int32_t rule, const RhsSymbol* symbols, std::size_t n) {
    const std::size_t bytes = sizeof(DeferredAction) + n * sizeof(RhsSymbol);
    if (chunks_.empty() || used_ + bytes > chunkBytes(current_)) nextChunk(bytes);
    std::byte* at = chunks_[current_].data.get() + used_;
    used_ += bytes;
    auto* copy = reinterpret_cast<RhsSymbol*>(at + sizeof(DeferredAction));
    if (n) std::memcpy(static_cast<void*>(copy), symbols, n * sizeof(RhsSymbol));
    return new (at) DeferredAction{rule, RhsSymbols(copy, n)};
  }

  Mark mark() const { return Mark{current_, used_}; }

  // Gives back everything made after `m`.
  void release(Mark m) {
    if (chunks_.empty()) return;
    current_ = m.chunk;
    used_ = m.used;
  }

 private:
  static_assert(alignof(RhsSymbol) <= alignof(DeferredAction) &&
                sizeof(DeferredAction) % alignof(RhsSymbol) == 0 &&
                sizeof(RhsSymbol) % alignof(DeferredAction) == 0);
  static constexpr std::size_t kChunkBytes = 64 * 1024;

  struct Chunk {
    std::unique_ptr<std::byte[]> data;
    std::size_t bytes = 0;
  };

  std::size_t chunkBytes(std::size_t i) const { return chunks_[i].bytes; }

  // Moves on to a chunk with room for `bytes`, reusing the chunks after the
  // current one.
  void nextChunk(std::size_t bytes) {
    std::size_t next = chunks_.empty() ? 0 : current_ + 1;
    while (next < chunks_.size() && chunks_[next].bytes < bytes) ++next;
    if (next == chunks_.size()) {
      const std::size_t size = bytes > kChunkBytes ? bytes : kChunkBytes;
      // Left uninitialised: every action is written whole before it is read.
      chunks_.push_back(Chunk{std::make_unique_for_overwrite<std::byte[]>(size), size});
    }
    current_ = next;
    used_ = 0;
  }

  std::vector<Chunk> chunks_;
  std::size_t current_ = 0;
  std::size_t used_ = 0;
};

}  // namespace velc
