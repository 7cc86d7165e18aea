#pragma once
// The storage of the syntax tree that a parse builds: nodes of each kind in
// large chunks of their own, so that a node costs no allocation of its own
// and the tree is freed in a few steps. The store is owned by the run's
// arena and lives as long as it.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "syntax/reducer_context.h"
#include "syntax/tree/decl.h"
#include "syntax/tree/exp.h"
#include "syntax/tree/node_maker.h"
#include "syntax/tree/property.h"
#include "syntax/tree/stm.h"
#include "syntax/tree/time_bound.h"
#include "syntax/tree/transition.h"
#include "syntax/tree/type_exp.h"

namespace velc {

// The nodes of one kind, in chunks; destroyed last made first.
template <class T>
class NodePool {
 public:
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;
  ~NodePool() {
    for (std::size_t c = chunks_.size(); c-- > 0;) {
      const std::size_t n = c + 1 == chunks_.size() ? used_ : chunks_[c].capacity;
      for (std::size_t i = n; i-- > 0;) std::destroy_at(chunks_[c].nodes.get() + i);
    }
  }

  T* make(T&& value) {
    if (chunks_.empty() || used_ == chunks_.back().capacity) addChunk();
    T* node = new (chunks_.back().nodes.get() + used_) T(std::move(value));
    ++used_;
    return node;
  }

 private:
  struct Release {
    void operator()(T* p) const { ::operator delete(p); }
  };
  struct Chunk {
    std::unique_ptr<T, Release> nodes;
    std::size_t capacity = 0;
  };

  // The first chunk is small, so that a kind of node a program has few of
  // costs little; each next one doubles up to a megabyte, so that a large
  // program makes few large allocations (each makes the allocator sort its
  // free lists first).
  static constexpr std::size_t kFirstBytes = 4096;
  static constexpr std::size_t kLargestBytes = 1 << 20;

  void addChunk() {
    const std::size_t bytes =
        chunks_.empty() ? kFirstBytes
                        : std::min(2 * chunks_.back().capacity * sizeof(T), kLargestBytes);
    const std::size_t capacity = std::max<std::size_t>(bytes / sizeof(T), 1);
    Chunk chunk{std::unique_ptr<T, Release>(static_cast<T*>(::operator new(capacity * sizeof(T)))),
                capacity};
    chunks_.push_back(std::move(chunk));
    used_ = 0;
  }

  std::vector<Chunk> chunks_;
  std::size_t used_ = 0;
};

class TreeStore {
 public:
  TreeStore() = default;
  TreeStore(const TreeStore&) = delete;
  TreeStore& operator=(const TreeStore&) = delete;

  template <class T>
  T* make(T&& value) {
    return std::get<NodePool<T>>(pools_).make(std::move(value));
  }

  // A string that lives as long as the store.
  const std::string* keep(std::string text) { return &kept_.emplace_back(std::move(text)); }

 private:
  std::tuple<NodePool<Exp>, NodePool<TypeExp>, NodePool<Stm>, NodePool<PosStm>,
             NodePool<Transition>, NodePool<Decl>, NodePool<Composition>,
             NodePool<TimeInterval>, NodePool<Property>, NodePool<Probe>>
      pools_;
  std::deque<std::string> kept_;
};

// A node of the tree under construction, in the parse's store (or, where a
// test builds nodes without a parse, in the arena).
template <class T>
T* makeNode(ReducerContext& ctx, T&& value) {
  if (ctx.store) return ctx.store->make(std::move(value));
  return ctx.arena->make<T>(std::move(value));
}

inline NodeMaker nodeMaker(ReducerContext& ctx) {
  if (ctx.store) return NodeMaker(*ctx.store);
  return NodeMaker(*ctx.arena);
}

}  // namespace velc
