#include "compile/convert/seq_build.h"

namespace velc {

namespace {

NormStmRef seqOf(Arena& arena, NormStmRef first, NormStmRef second) {
  return arena.make<NormStm>(NormStm{norm::Seq{first, second}});
}

// The members in front of `tail`, built from the back.
NormStmRef chainBefore(Arena& arena, const NormStmList& members, NormStmRef tail) {
  for (auto it = members.rbegin(); it != members.rend(); ++it) tail = seqOf(arena, *it, tail);
  return tail;
}

// Appends the first parts of s's spine to `members`; returns its last part.
NormStmRef splitSpine(NormStmRef s, NormStmList& members) {
  while (const auto* q = s->as<norm::Seq>()) {
    members.push_back(q->first);
    s = q->second;
  }
  return s;
}

// A To followed by `second`: second's members go before the To.
NormStmRef joinAfterTo(NormStmRef to, NormStmRef second, NormStmList& members) {
  NormStmRef last = splitSpine(second, members);
  if (last->is<norm::Null>()) return to;
  members.push_back(last);
  return to;
}

}  // namespace

NormStmRef mkSeqList(Arena& arena, const NormStmList& statements) {
  if (statements.empty()) return normNull();
  NormStmRef out = statements.back();
  for (auto it = statements.rbegin() + 1; it != statements.rend(); ++it) out = seqOf(arena, *it, out);
  return out;
}

NormStmRef mkSeq(Arena& arena, NormStmRef first, NormStmRef second) {
  NormStmList members;
  NormStmRef last = splitSpine(first, members);
  NormStmRef tail;
  if (last->is<norm::Null>()) {
    tail = second;
  } else if (last->is<norm::To>()) {
    tail = joinAfterTo(last, second, members);
  } else if (second->is<norm::Null>()) {
    tail = last;
  } else {
    members.push_back(last);
    tail = second;
  }
  return chainBefore(arena, members, tail);
}

}  // namespace velc
