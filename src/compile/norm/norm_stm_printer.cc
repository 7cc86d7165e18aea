// Normalised statements.
#include <variant>
#include <vector>

#include "base/internal_failure.h"
#include "compile/norm/norm_print_util.h"

namespace velc {

namespace {

using normprint::newline;
using normprint::printExpList;

// Lets a body be absent: a null pointer prints as the shared null statement, so an If without else
// part shows null in its else branch.
void printBody(const NormPrintContext& ctx, NormStmRef body, int indentation) {
  print_Statement(ctx, body != nullptr ? *body : *normNull(), indentation);
}

// One statement that is not a sequence; sequences are flattened by the
// caller.
struct StmWriter {
  const NormPrintContext& ctx;
  std::ostream& os;
  // The column of this statement, negative for inline printing. Bodies are printed at n + 2 or n +
  // 3, so even at n = -1 they get lines of their own.
  int n;

  void nl() const { newline(os, n); }
  // Joins the types itself and does not use printProfile, so an empty profile leaves just the "::"
  // and not the word sync.
  void profileMark(const NormTypeList& profile) const {
    if (ctx.detail == 0) return;
    os << "::";
    normprint::joined(os, profile, " # ", [&](NormTypeRef t) { normprint::printTypeRef(ctx, t); });
  }

  void operator()(const norm::Null&) const {
    nl();
    os << "null";
  }
  void operator()(const norm::MatchError& s) const {
    nl();
    os << "failwith (MatchError \"" << s.n << "\")";
  }
  void operator()(const norm::Return& s) const {
    nl();
    os << "return ";
    printNormExp(ctx, *s.value);
  }
  void operator()(const norm::On& s) const {
    nl();
    os << "on ";
    printNormExp(ctx, *s.condition);
  }
  // The receivers' target lists one after another; a missing target is "-".
  void operator()(const norm::Comm& s) const {
    nl();
    os << s.port << '[';
    normprint::joined(os, s.targets, ",", [&](const NormExpList& targets) {
      // An empty list still takes a place in the output: on port p, a receiver waiting for a and b
      // followed by one with an empty list prints as p[a,b,-].
      if (targets.empty()) {
        os << '-';
        return;
      }
      // printExpList cannot serve here, because it dereferences each entry and a target may be
      // null.
      normprint::joined(os, targets, ",", [&](NormExpRef e) {
        if (e == nullptr)
          os << '-';
        else
          printNormExp(ctx, *e);
      });
    });
    os << ']';
  }
  void operator()(const norm::Send& s) const {
    nl();
    os << s.port;
    profileMark(s.profile);
    os << "! ";
    printExpList(ctx, s.values, ", ");
  }
  void operator()(const norm::Receive& s) const {
    nl();
    os << s.port;
    profileMark(s.profile);
    os << "? ";
    printExpList(ctx, s.targets, ",");
  }
  void operator()(const norm::Sync& s) const {
    nl();
    os << s.port;
  }
  // The struct stores the value before the target; the printed order is the reverse.
  void operator()(const norm::Assign& s) const {
    nl();
    printNormExp(ctx, *s.target);
    os << " := ";
    printNormExp(ctx, *s.value);
  }
  void operator()(const norm::To& s) const {
    nl();
    os << "to ";
    normprint::joinedNames(os, s.targets, ", ");
  }
  void operator()(const norm::Block& s) const {
    nl();
    os << "block {";
    for (const norm::Local& local : s.locals) {
      os << '\n';
      // With n = -1 this still writes one blank, so the locals stand on separate lines even in an
      // inline block.
      for (int i = 0; i < n + 2; ++i) os << ' ';
      os << local.name << " : ";
      normprint::printTypeRef(ctx, local.type);
      os << "; ";
    }
    printBody(ctx, s.body, n + 2);
    nl();
    os << "} /* block */";
  }
  void operator()(const norm::If& s) const {
    nl();
    os << "if ";
    printNormExp(ctx, *s.condition);
    os << " then ";
    printBody(ctx, s.thenPart, n + 3);
    nl();
    os << " else ";
    printBody(ctx, s.elsePart, n + 3);
    nl();
    os << " end /* if */";
  }
  void operator()(const norm::While& s) const {
    nl();
    os << "while ";
    printNormExp(ctx, *s.condition);
    os << " do ";
    printBody(ctx, s.body, n + 3);
    nl();
    os << " end /* while */";
  }
  void operator()(const norm::Foreach& s) const {
    nl();
    os << "foreach ";
    printNormExp(ctx, *s.variable);
    os << " do ";
    printBody(ctx, s.body, n + 3);
    nl();
    os << " end /* foreach */";
  }
  void operator()(const norm::Select& s) const {
    nl();
    os << "select";
    // firstAlternative restarts with each group, firstGroup holds for the whole select. Groups {a,
    // b} and {c} give a [] b unless c. Since firstGroup is cleared only when an alternative is
    // printed, an empty leading group brings no "unless".
    bool firstGroup = true;
    for (const NormStmList& group : s.groups) {
      bool firstAlternative = true;
      for (NormStmRef alternative : group) {
        if (!firstAlternative) {
          nl();
          os << "[]";
        } else if (!firstGroup) {
          nl();
          os << "unless";
        }
        firstAlternative = false;
        firstGroup = false;
        printBody(ctx, alternative, n + 3);
      }
    }
    nl();
    os << "end /* select */";
  }
  // Located, Tag and WaitRef are gone before anything prints a statement;
  // a Seq never reaches here.
  void operator()(const auto&) const {
    // Overload resolution prefers the exact overloads above, so only kinds without one land here.
    // A new kind of statement therefore compiles without a printed form and fails when it is
    // printed.
    reportUnexpectedFailure("unexpected statement in print_Statement", ctx.phase);
  }
};

}  // namespace

// A chain of sequences, nested either way, prints flat: its leaves in
// order, "; " between two of them, walked with an explicit stack.
void print_Statement(const NormPrintContext& ctx, const NormStm& stm, int indentation) {
  // The stack holds plain pointers into the tree and owns nothing. Thanks to it a long sequence
  // does not deepen the call stack; only compound bodies recurse.
  std::vector<const NormStm*> pending{&stm};
  bool first = true;
  while (!pending.empty()) {
    const NormStm* next = pending.back();
    pending.pop_back();
    // A missing half of a Seq prints as null.
    if (next == nullptr) next = normNull();
    if (const auto* seq = next->as<norm::Seq>()) {
      // The second part is pushed first so that the first is popped next. For Seq(Seq(a, b), c)
      // the stack goes from c, Seq(a, b) to c, b, a, and the output is a; b; c.
      pending.push_back(seq->second);
      pending.push_back(seq->first);
      continue;
    }
    // Written before the next statement's line break, so in indented printing the separator ends
    // the previous line.
    if (!first) *ctx.out << "; ";
    first = false;
    std::visit(StmWriter{ctx, *ctx.out, indentation}, next->node);
  }
}

}  // namespace velc
