/*
 * Gathers what each part of a transition writes and reads, then compares the partners of a
 * combination pair by pair, each part only with its counterpart. A conflict needs a write on at
 * least one side, so two reads of a variable pass. Gathering is separate from comparing, so the
 * uses of one transition can serve several combinations.
 */
#include "compile/compose/composition_shared_check.h"

#include <unordered_set>

namespace velc {

namespace {

ReadWrite usesOf(const NormStm& s) {
  ReadWrite rw;
  writtenVarsStm(s, rw.written);
  readVarsStm(s, rw.read);
  return rw;
}

// The first variable written by `writer` that `other` writes or reads.
const std::string* touched(const ReadWrite& writer, const ReadWrite& other) {
  if (writer.written.empty()) return nullptr;
  std::unordered_set<std::string> names(other.written.begin(), other.written.end());
  names.insert(other.read.begin(), other.read.end());
  for (const std::string& v : writer.written)
    if (names.count(v)) return &v;
  return nullptr;
}

}  // namespace

PartUses partUses(const SplitTrans& s) {
  return PartUses{{usesOf(*s.before), usesOf(*s.comm), usesOf(*s.after)}};
}

bool varConflict(const ReadWrite& x, const ReadWrite& y, std::string& variable) {
  const std::string* v = touched(x, y);
  if (v == nullptr) v = touched(y, x);
  if (v == nullptr) return true;
  variable = *v;
  return false;
}

void checkSharedVariables(const std::vector<const PartUses*>& partners, CompositionContext& cx) {
  std::string variable;
  for (std::size_t i = 0; i < partners.size(); ++i) {
    for (std::size_t j = i + 1; j < partners.size(); ++j) {
      for (int part = 0; part < 3; ++part) {
        // The later partner goes in as x, so its writes are searched first for the variable to
        // name.
        if (varConflict(partners[j]->parts[part], partners[i]->parts[part], variable)) continue;
        if (!cx.options->unsafe)
          refuseCompilation("possibly conflicting writes on shared variable " + variable, cx.phase);
        cx.phase.err() << "warning: possibly conflicting writes on shared variable " << variable << "\n";
        cx.phase.err().flush();
        // Leaves only the loop over parts: a pair gives at most one warning.
        break;
      }
    }
  }
}

}  // namespace velc
