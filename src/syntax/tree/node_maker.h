#pragma once
// Where the node builders put what they make: the tree store of a parse, or
// the run's arena. Converts from either, so a builder is called with the
// one at hand.
#include "base/arena.h"

namespace velc {

struct Exp;
struct TypeExp;
class TreeStore;

class NodeMaker {
 public:
  NodeMaker(Arena& arena) : arena_(&arena) {}      // NOLINT(google-explicit-constructor)
  NodeMaker(TreeStore& store) : store_(&store) {}  // NOLINT(google-explicit-constructor)

  Exp* exp(Exp&& e) const;
  TypeExp* type(TypeExp&& t) const;

 private:
  Arena* arena_ = nullptr;
  TreeStore* store_ = nullptr;
};

}  // namespace velc
