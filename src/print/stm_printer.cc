/*
 * Writes statements and channel profiles as indented source text. printStatement sets up a
 * StmPrinter, whose print() unrolls sequences and hands each remaining statement to its `one`
 * overload; compound statements come back to print() through body() or keywordBody() with a deeper
 * indentation. Statements bring their own leading newline, so whoever prints a body writes none
 * before it. The context decides on extras: detail() adds type and channel annotations, and
 * strip() drops tags.
 */
#include "print/stm_printer.h"

#include <sstream>
#include <vector>

#include "print/exp_printer.h"
#include "print/time_printer.h"

namespace velc {

void printNewline(std::ostream& os, std::int32_t indent) {
  static const char blanks[] = "                                ";
  // The size without the terminating null character. Wider indentations are written in pieces:
  // chunk + 8 takes one full write and one of 8 blanks.
  constexpr std::int32_t chunk = sizeof blanks - 1;
  os << '\n';
  while (indent > 0) {
    std::int32_t n = indent < chunk ? indent : chunk;
    os.write(blanks, n);
    indent -= n;
  }
}

void printChannelProfile(const PrintContext& ctx,
                         const ChannelProfile& profile, bool written) {
  if (profile.empty()) {
    ctx.stream() << "sync";
    return;
  }
  for (std::size_t i = 0; i < profile.size(); ++i) {
    if (i) ctx.stream() << " # ";
    if (written)
      printWrittenType(ctx, *profile[i]);
    else
      printType(ctx, *profile[i]);
  }
}

void printProfile(const PrintContext& ctx, const PortChannel& channel,
                  bool written) {
  // Directions are left out when there are no value types, so such a port reads just "sync" even
  // if modes are set. With both modes and types T and U the text is "in out T # U".
  if (!channel.profile.empty())
    for (PortMode m : channel.modes)
      ctx.stream() << (m == PortMode::In ? "in " : "out ");
  printChannelProfile(ctx, channel.profile, written);
}

namespace {

// Keeps a reference to the context, not a copy, so the context must outlive the printer.
class StmPrinter {
 public:
  explicit StmPrinter(const PrintContext& ctx) : ctx_(ctx), os_(ctx.stream()) {}

  // A ";" sequence is printed from a work list, so that long sequences
  // nest no calls; only compound statements recurse, once per level.
  // Under "-strip" a tag prints nothing and takes its ";" along; where a
  // statement would be left with nothing at all, "null" stands in its
  // place, so that the text still reads back.
  void print(const Stm& stm, std::int32_t n) {
    std::vector<const Stm*> pending{&stm};
    bool printed = false;
    while (!pending.empty()) {
      const Stm* item = pending.back();
      pending.pop_back();
      if (const auto* seq = std::get_if<SeqStm>(&item->node)) {
        // The list is taken from the back, so the second part goes in first. For (a; b); c the
        // list holds c and (a; b), then c, b and a, and the statements come out as a, b, c.
        pending.push_back(seq->second);
        pending.push_back(seq->first);
        continue;
      }
      // Skipped before the separator is written, so under "-strip" a tag between a and b leaves
      // "a; b" and not two semicolons.
      if (isStripped(*item)) continue;
      if (printed) os_ << "; ";
      printed = true;
      std::visit([&](const auto& s) { one(s, n); }, item->node);
    }
    if (!printed) {
      nl(n);
      os_ << "null";
    }
  }

 private:
  void nl(std::int32_t n) { printNewline(os_, n); }
  void exp(const Exp* e) {
    if (e) printExp(ctx_, *e);
  }
  void exps(const ExpList& list, const char* sep) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) os_ << sep;
      exp(list[i]);
    }
  }
  void body(const Stm* s, std::int32_t n) {
    if (s) print(*s, n);
  }
  // A body right after a keyword word ("then", "else", "do", "select",
  // "unless"). An "any" assignment starts without a newline, so it gets a
  // blank to keep it apart from the keyword.
  void keywordBody(const Stm* s, std::int32_t n) {
    if (!s) return;
    // Looks past stripped tags, since the statement that really follows the keyword decides. With
    // a tag before an "any" assignment, the blank is needed only when the tag is stripped. A null
    // result needs no blank, because print() then puts "null" on a new line.
    const Stm* first = firstPrinted(*s);
    if (first && std::holds_alternative<AnyAssignStm>(first->node)) os_ << ' ';
    body(s, n);
  }
  bool isStripped(const Stm& s) const {
    return ctx_.strip() && std::holds_alternative<TagStm>(s.node);
  }
  // The leftmost statement of a sequence that prints some text.
  const Stm* firstPrinted(const Stm& s) const {
    // Must visit and skip statements in the same way as print(), or keywordBody() would judge by a
    // statement that is not printed first.
    std::vector<const Stm*> pending{&s};
    while (!pending.empty()) {
      const Stm* item = pending.back();
      pending.pop_back();
      if (const auto* seq = std::get_if<SeqStm>(&item->node)) {
        pending.push_back(seq->second);
        pending.push_back(seq->first);
      } else if (!isStripped(*item)) {
        return item;
      }
    }
    return nullptr;
  }
  void channel(const ChannelSlot& slot) {
    // The slot's channel is dereferenced only when details are wanted, so it has to be set by
    // then. The annotation sits between the port name and the "!" or "?", as in "p::in T? ".
    if (!ctx_.detail()) return;
    os_ << "::";
    printProfile(ctx_, *slot.channel);
  }

  void one(const NullStm&, std::int32_t n) {
    nl(n);
    os_ << "null";
  }
  void one(const TagStm& s, std::int32_t n) {  // never stripped here
    nl(n);
    os_ << "# " << s.tag;
  }
  void one(const ReturnStm& s, std::int32_t n) {
    nl(n);
    os_ << "return ";
    exp(s.value);
  }
  void one(const OnStm& s, std::int32_t n) {
    nl(n);
    os_ << "on ";
    exp(s.condition);
  }
  void one(const ToStm& s, std::int32_t n) {
    nl(n);
    if (s.target.empty())
      os_ << "loop";
    else
      os_ << "to " << s.target;
  }
  void one(const WaitStm& s, std::int32_t n) {
    nl(n);
    os_ << "wait ";
    printInterval(ctx_, s.left, s.right);
  }
  void one(const AssignStm& s, std::int32_t n) {
    nl(n);
    exps(s.targets, ",");
    os_ << " := ";
    exps(s.values, ",");
  }
  // Ignores the indentation and starts at the current position, which is why the code before it
  // must leave a blank or a sign that ends a word.
  void one(const AnyAssignStm& s, std::int32_t) {
    exps(s.targets, ",");
    if (ctx_.detail()) {
      os_ << "::";
      // The types follow the whole target list in the same order: targets x,y of types T and U
      // give "x,y::T * U:= any".
      for (std::size_t i = 0; i < s.targetTypes.size(); ++i) {
        if (i) os_ << " * ";
        printType(ctx_, *s.targetTypes[i]);
      }
    }
    os_ << ":= any";
    if (s.where) {
      os_ << " where ";
      exp(s.where);
    }
  }
  void one(const SendStm& s, std::int32_t n) {
    nl(n);
    os_ << s.port.name;
    channel(s.channel);
    os_ << "! ";
    exps(s.arguments, ", ");
  }
  void one(const ReceiveStm& s, std::int32_t n) {
    nl(n);
    os_ << s.port.name;
    channel(s.channel);
    os_ << "? ";
    exps(s.patterns, ",");
    if (s.where) {
      os_ << " where ";
      exp(s.where);
    }
  }
  void one(const SyncStm& s, std::int32_t n) {
    nl(n);
    os_ << s.port.name;
    channel(s.channel);
  }
  void one(const SeqStm& s, std::int32_t n) {  // reached only via print()
    body(s.first, n);
    os_ << "; ";
    body(s.second, n);
  }
  // Keyword lines stay at `n` and bodies go to n + 3: with n = 4, "if", "elsif", "else" and "end"
  // start at column 4 and the statements at column 7.
  void one(const IfStm& s, std::int32_t n) {
    nl(n);
    os_ << "if ";
    exp(s.condition);
    os_ << " then";
    keywordBody(s.thenPart.statement, n + 3);
    for (const ElsifBranch& e : s.elsifParts) {
      nl(n);
      os_ << "elsif ";
      exp(e.condition);
      os_ << " then";
      keywordBody(e.statement, n + 3);
    }
    if (s.elsePart) {
      nl(n);
      os_ << "else";
      keywordBody(s.elsePart->stm, n + 3);
    }
    nl(n);
    os_ << "end";
  }
  void one(const WhileStm& s, std::int32_t n) {
    nl(n);
    os_ << "while ";
    exp(s.condition);
    os_ << " do";
    keywordBody(s.body, n + 3);
    nl(n);
    os_ << "end";
  }
  void one(const ForeachStm& s, std::int32_t n) {
    nl(n);
    os_ << "foreach " << s.variable;
    if (ctx_.detail()) {
      os_ << "::";
      printType(ctx_, *s.variableType.type);
    }
    os_ << " do ";
    // The "do " above already ends in a blank, so body() is enough; keywordBody() would add a
    // second one before an "any" assignment.
    body(s.body, n + 3);
    nl(n);
    os_ << "end";
  }
  void one(const CaseStm& s, std::int32_t n) {
    nl(n);
    os_ << "case ";
    exp(s.scrutinee);
    os_ << " of";
    // A branch that the checks found redundant can never match: it is
    // left out. The first branch never is.
    bool first = true;
    for (const CaseEntry& entry : s.branches) {
      const CaseBranch& b = entry.branch;
      // Tested before the newline and the bar, so a branch left out leaves no trace, and `first`
      // stays set until a branch is really printed.
      if (!b.covered) continue;
      nl(n + 2);
      if (!first) os_ << "| ";
      first = false;
      exp(b.pattern);
      os_ << " -> ";
      // Patterns start at n + 2 and bodies at n + 5; the blank after "->" already keeps an "any"
      // assignment apart.
      body(b.statement, n + 5);
    }
    nl(n);
    os_ << "end";
  }
  void one(const SelectStm& s, std::int32_t n) {
    nl(n);
    os_ << "select";
    // Branches within a group are split by "[]" and groups by "unless": groups {a, b} and {c} give
    // "select a [] b unless c end", each part on its own line. As "unless" is written with a
    // group's first branch, an empty group writes nothing.
    for (std::size_t g = 0; g < s.groups.size(); ++g) {
      for (std::size_t b = 0; b < s.groups[g].size(); ++b) {
        if (b) {
          nl(n);
          os_ << "[]";
          // "[]" is not a word that could run into a following name, so plain body() will do.
          body(s.groups[g][b].statement, n + 3);
          continue;
        }
        if (g) {
          nl(n);
          os_ << "unless";
        }
        keywordBody(s.groups[g][b].statement, n + 3);
      }
    }
    nl(n);
    os_ << "end";
  }

  const PrintContext& ctx_;
  std::ostream& os_;
};

}  // namespace

void printStatement(const PrintContext& ctx, const Stm& stm,
                    std::int32_t indent) {
  StmPrinter(ctx).print(stm, indent);
}

std::string statementText(const Stm& stm, const PhaseContext& phase, const Options* options) {
  std::ostringstream os;
  // The temporary context lives until printStatement returns, which covers the reference
  // StmPrinter keeps to it.
  printStatement(PrintContext(os, phase, options), stm, 0);
  return os.str();
}

}  // namespace velc
