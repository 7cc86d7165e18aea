#pragma once
// The one walk over property formulas that flattening and translation
// share: every connective is rebuilt over its rewritten sub-formulas and
// every pattern over its rewritten observables, in field order; property
// references and deadlockfree come back unchanged.
//
//   rebuildProperty(p, arena, onObservable, onPattern)
//     onObservable(NormObsRef) -> NormObsRef  rewrites one observable
//     onPattern(const T& pattern)              called on each pattern before
//                                              its observables, so a caller can
//                                              refuse it
#include <type_traits>

#include "base/arena.h"
#include "compile/norm/norm_property.h"

namespace velc {

namespace propertywalk {

template <class T>
constexpr bool kUnary = std::is_same_v<T, norm::PropNext> || std::is_same_v<T, norm::PropEventually> ||
                        std::is_same_v<T, norm::PropGlobally> || std::is_same_v<T, norm::PropNot>;

template <class T>
constexpr bool kBinary = std::is_same_v<T, norm::PropRelease> || std::is_same_v<T, norm::PropUntil> ||
                         std::is_same_v<T, norm::PropImplies> || std::is_same_v<T, norm::PropOr> ||
                         std::is_same_v<T, norm::PropAnd>;

template <class T>
constexpr bool kLeaf = std::is_same_v<T, norm::Deadlockfree> || std::is_same_v<T, norm::PropRef>;

template <class OnObs, class OnPattern>
class Rebuilder {
 public:
  Rebuilder(Arena& arena, OnObs& onObs, OnPattern& onPattern)
      : arena_(arena), onObs_(onObs), onPattern_(onPattern) {}

  NormPropRef property(NormPropRef p) {
    return std::visit([&](const auto& n) { return node(p, n); }, p->node);
  }

 private:
  template <class T>
  NormPropRef make(T n) {
    return arena_.make<NormProperty>(NormProperty{std::move(n)});
  }

  template <class T>
  NormPropRef node(NormPropRef p, const T& n) {
    if constexpr (kLeaf<T>) {
      return p;
    } else if constexpr (std::is_same_v<T, norm::PropAtom>) {
      return make(norm::PropAtom{onObs_(n.observable)});
    } else if constexpr (kUnary<T>) {
      return make(T{property(n.operand)});
    } else if constexpr (kBinary<T>) {
      NormPropRef left = property(n.left);
      return make(T{left, property(n.right)});
    } else {
      // A pattern: its observables are p, then q, r and s where it has them.
      onPattern_(n);
      T out = n;
      out.p = onObs_(n.p);
      if constexpr (requires { n.q; }) out.q = onObs_(n.q);
      if constexpr (requires { n.r; }) out.r = onObs_(n.r);
      if constexpr (requires { n.s; }) out.s = onObs_(n.s);
      return make(std::move(out));
    }
  }

  Arena& arena_;
  OnObs& onObs_;
  OnPattern& onPattern_;
};

}  // namespace propertywalk

template <class OnObs, class OnPattern>
NormPropRef rebuildProperty(NormPropRef p, Arena& arena, OnObs&& onObservable, OnPattern&& onPattern) {
  propertywalk::Rebuilder<std::remove_reference_t<OnObs>, std::remove_reference_t<OnPattern>> walk(
      arena, onObservable, onPattern);
  return walk.property(p);
}

}  // namespace velc
