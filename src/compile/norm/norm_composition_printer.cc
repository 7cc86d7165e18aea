// Normalised component bodies.
#include <variant>

#include "compile/norm/norm_print_util.h"

namespace velc {

namespace {

using normprint::joined;
using normprint::joinedNames;
using normprint::newline;

// Visitor for one composition node, where `k` is the indentation of its further lines. Nested
// compositions go back through `printNormComposition`, which makes a new writer with their own
// indentation.
struct CompWriter {
  const NormPrintContext& ctx;
  std::ostream& os;
  int k;

  void operator()(const norm::Instantiation& c) const {
    os << c.name;
    // Empty argument lists drop their brackets too, so an instance without arguments prints as its
    // bare name.
    if (!c.portArgs.empty()) {
      os << " [";
      joinedNames(os, c.portArgs, ",");
      os << ']';
    }
    if (!c.valueArgs.empty()) {
      os << " (";
      normprint::printExpList(ctx, c.valueArgs, ",");
      os << ')';
    }
  }
  void operator()(const norm::Par& c) const {
    os << "par";
    bool first = true;
    for (const norm::ParBranch& branch : c.branches) {
      // The first branch starts at k + 3 and later ones at k after the three characters of "|| ",
      // so the branches line up: with k = 4 their text begins at column 7 each time.
      if (first) {
        newline(os, k + 3);
      } else {
        newline(os, k);
        os << "|| ";
      }
      first = false;
      if (!branch.syncPorts.empty()) {
        joinedNames(os, branch.syncPorts, ",");
        os << " -> ";
      }
      printNormComposition(ctx, *branch.composition, k + 3);
    }
    newline(os, k);
    os << "end";
  }
  void operator()(const norm::Priority& c) const {
    os << "prio ";
    joined(os, c.pairs, ", ",
           [&](const PriorityPair& pair) { normprint::printPriorityPair(os, pair); });
    newline(os, k);
    // Keeps the same `k`, so stacked priorities and renamings do not drift to the right. The inner
    // composition must not be null.
    printNormComposition(ctx, *c.composition, k);
  }
  void operator()(const norm::Renaming& c) const {
    os << "renaming ";
    joined(os, c.pairs, ", ",
           [&](const norm::RenamePair& pair) { os << pair.newName << " -> " << pair.oldName; });
    newline(os, k);
    printNormComposition(ctx, *c.composition, k);
  }
};

}  // namespace

void printNormComposition(const NormPrintContext& ctx, const NormComposition& composition,
                          int indentation) {
  std::visit(CompWriter{ctx, *ctx.out, indentation}, composition.node);
}

}  // namespace velc
