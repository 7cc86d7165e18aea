#pragma once
// Owner of every node of a run: nodes are created once and freed together
// when the run ends.
#include <memory>
#include <utility>
#include <vector>

namespace velc {

class Arena {
 public:
  template <class T, class... Args>
  T* make(Args&&... args) {
    auto* p = new T(std::forward<Args>(args)...);
    owned_.push_back(Owned{p, [](void* q) { delete static_cast<T*>(q); }});
    return p;
  }
  ~Arena() {
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) it->destroy(it->p);
  }
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

 private:
  struct Owned {
    void* p;
    void (*destroy)(void*);
  };
  std::vector<Owned> owned_;
};

}  // namespace velc
