#pragma once
// Walks along trees of Seq nodes with loops, so that a long sequence (an
// unrolled loop, a long chain of assignments) never deepens the stack.
// Statements other than Seq are the leaves; they are visited left to right.
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "compile/norm/norm_stm.h"

namespace velc {

// A stack whose first N entries live in the object itself, so that the
// usual shallow walks allocate nothing.
template <class T, std::size_t N>
class InlineStack {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  void push_back(const T& x) {
    if (size_ < N) local_[size_] = x;
    else more_.push_back(x);
    ++size_;
  }
  T& back() { return size_ <= N ? local_[size_ - 1] : more_.back(); }
  void pop_back() {
    if (size_ > N) more_.pop_back();
    --size_;
  }

 private:
  T local_[N];
  std::vector<T> more_;
  std::size_t size_ = 0;
};

// One Seq node of a mapSeqTree walk, with the rebuilt first part once it
// is done.
struct SeqTreeFrame {
  NormStmRef node;
  const norm::Seq* seq;
  NormStmRef first;
  bool firstDone;
};
using SeqTreeStack = std::vector<SeqTreeFrame>;

// Rebuilds the Seq tree rooted at `s` on the caller's stack (a
// SeqTreeStack, or an InlineStack of frames): leaf(stm) maps each leaf, and
// join(seq, first, second) combines the two rebuilt parts of a Seq node; a
// join(node, seq, first, second) is also handed the Seq's own node, so that
// it can keep a node whose parts are unchanged. The walk works above the
// stack's top and leaves the stack as it found it: a leaf may walk a nested
// tree on the same stack, and a walker of many trees keeps one buffer.
template <class Stack, class Leaf, class Join>
NormStmRef mapSeqTree(NormStmRef s, Stack& stack, Leaf&& leaf, Join&& join) {
  // Most statements are no sequence: no stack for them.
  if (!s->is<norm::Seq>()) return leaf(s);
  const std::size_t base = stack.size();
  NormStmRef current = s;
  for (;;) {
    while (const auto* q = current->as<norm::Seq>()) {
      stack.push_back(SeqTreeFrame{current, q, nullptr, false});
      current = q->first;
    }
    NormStmRef result = leaf(current);
    for (;;) {
      if (stack.size() == base) return result;
      SeqTreeFrame& f = stack.back();
      if (!f.firstDone) {
        f.firstDone = true;
        f.first = result;
        current = f.seq->second;
        break;
      }
      const SeqTreeFrame done = f;
      stack.pop_back();
      if constexpr (std::is_invocable_v<Join&, NormStmRef, const norm::Seq&, NormStmRef, NormStmRef>)
        result = join(done.node, *done.seq, done.first, result);
      else
        result = join(*done.seq, done.first, result);
    }
  }
}

// mapSeqTree on a stack of its own, whose usual depths need no allocation.
template <class Leaf, class Join>
NormStmRef mapSeqTree(NormStmRef s, Leaf&& leaf, Join&& join) {
  if (!s->is<norm::Seq>()) return leaf(s);
  InlineStack<SeqTreeFrame, 16> stack;
  return mapSeqTree(s, stack, std::forward<Leaf>(leaf), std::forward<Join>(join));
}

// Calls visit(stm) on each leaf of the Seq tree, left to right, until one
// answers true; returns whether one did.
template <class Visit>
bool anySeqLeaf(NormStmRef s, Visit&& visit) {
  if (!s->is<norm::Seq>()) return visit(s);
  InlineStack<NormStmRef, 16> pending;
  pending.push_back(s);
  while (!pending.empty()) {
    NormStmRef current = pending.back();
    pending.pop_back();
    if (const auto* q = current->as<norm::Seq>()) {
      pending.push_back(q->second);
      pending.push_back(q->first);
    } else if (visit(current)) {
      return true;
    }
  }
  return false;
}

// The compound statements every expression walker rebuilds alike: Foreach,
// While, If and Select around exp(e) and stm(s) of their parts; nullptr
// for any other statement, which the walker handles itself.
// A statement whose parts all come back unchanged keeps its node.
template <class Make, class Exp, class Stm>
NormStmRef rebuildCompound(NormStmRef s, Make&& make, Exp&& exp, Stm&& stm) {
  if (const auto* n = s->as<norm::Foreach>()) {
    NormExpRef variable = exp(n->variable);
    NormStmRef body = stm(n->body);
    return variable == n->variable && body == n->body ? s : make(norm::Foreach{variable, body});
  }
  if (const auto* n = s->as<norm::While>()) {
    NormExpRef condition = exp(n->condition);
    NormStmRef body = stm(n->body);
    return condition == n->condition && body == n->body ? s : make(norm::While{condition, body});
  }
  if (const auto* n = s->as<norm::If>()) {
    NormExpRef condition = exp(n->condition);
    NormStmRef thenPart = stm(n->thenPart);
    NormStmRef elsePart = stm(n->elsePart);
    if (condition == n->condition && thenPart == n->thenPart && elsePart == n->elsePart) return s;
    return make(norm::If{condition, thenPart, elsePart});
  }
  if (const auto* n = s->as<norm::Select>()) {
    std::vector<NormStmList> groups;
    groups.reserve(n->groups.size());
    bool same = true;
    for (const NormStmList& g : n->groups) {
      NormStmList alternatives;
      alternatives.reserve(g.size());
      for (NormStmRef a : g) {
        alternatives.push_back(stm(a));
        same = same && alternatives.back() == a;
      }
      groups.push_back(std::move(alternatives));
    }
    return same ? s : make(norm::Select{std::move(groups)});
  }
  return nullptr;
}

}  // namespace velc
