#pragma once
// Owner of every node of a run: nodes are created once and freed together
// when the run ends. They are cut from blocks, which spares the allocator a
// call and a header per node; the destructors run in reverse order of
// creation, unless the arena is told that the process ends with it.
#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace velc {

class Arena {
 public:
  // A run that ends the process as soon as the arena goes can leave the
  // nodes' memory to the system, and save the list of their destructors:
  // some 16 bytes a node.
  enum class Teardown { RunDestructors, LeaveToProcessExit };

  explicit Arena(Teardown teardown = Teardown::RunDestructors)
      : runsDestructors_(teardown == Teardown::RunDestructors) {}

  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    T* p = ::new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    if constexpr (!std::is_trivially_destructible_v<T>)
      if (runsDestructors_) owned_.push_back(Owned{p, [](void* q) { static_cast<T*>(q)->~T(); }});
    return p;
  }
  ~Arena() { destroyAll(); }

  // Destroys every node and empties the arena, keeping its current block
  // for what comes next: a scratch arena reused from one item to the next.
  void reset() {
    destroyAll();
    std::unique_ptr<std::byte[]> kept;
    for (auto& b : blocks_)
      if (b.get() == block_) kept = std::move(b);
    blocks_.clear();
    if (kept) blocks_.push_back(std::move(kept));
    used_ = 0;
  }

  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

  void* allocate(std::size_t size, std::size_t align) {
    std::size_t at = (used_ + align - 1) & ~(align - 1);
    if (block_ == nullptr || at + size > kBlockBytes) {
      // A large node has a block of its own; the current block goes on.
      if (size > kBlockBytes / 4) return newBlock(size);
      block_ = newBlock(kBlockBytes);
      at = 0;
    }
    used_ = at + size;
    return block_ + at;
  }

  void destroyAll() {
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) it->destroy(it->p);
    owned_.clear();
  }

  std::byte* newBlock(std::size_t size) {
    blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[size]));
    return blocks_.back().get();
  }

  struct Owned {
    void* p;
    void (*destroy)(void*);
  };
  std::deque<Owned> owned_;  // grows without moving what it holds
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* block_ = nullptr;
  std::size_t used_ = 0;
  bool runsDestructors_;
};

}  // namespace velc
