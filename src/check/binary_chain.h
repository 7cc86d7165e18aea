#pragma once
// Walks a chain of binary connectives (a long list of "or", a nested
// "until") with a stack of its own instead of one call per operand; the
// operands are still checked left to right and each node is rebuilt from
// its checked operands.
#include <utility>
#include <vector>

namespace velc {

// `operands(node)` gives the two operands of a binary node, or nulls for
// any other form; `check(node)` checks a non-binary node;
// `rebuild(node, left, right)` makes the checked binary node.
template <class Node, class Operands, class Check, class Rebuild>
Node* checkBinaryChain(Node* f, Operands operands, Check check, Rebuild rebuild) {
  struct Pending {
    Node* node;
    Node* left = nullptr;
    bool leftDone = false;
  };
  std::vector<Pending> todo;
  Node* result = nullptr;
  Node* next = f;
  for (;;) {
    if (next) {
      if (Node* left = operands(next).first) {
        todo.push_back(Pending{next});
        next = left;
        continue;
      }
      result = check(next);
      next = nullptr;
    }
    if (todo.empty()) return result;
    Pending& top = todo.back();
    if (!top.leftDone) {
      top.left = result;
      top.leftDone = true;
      next = operands(top.node).second;
      continue;
    }
    result = rebuild(top.node, top.left, result);
    todo.pop_back();
  }
}

}  // namespace velc
