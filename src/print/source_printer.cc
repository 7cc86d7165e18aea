/*
 * Turns declaration trees back into source text on the stream of the print context.
 * printDeclarations walks the list one step behind, so that each declaration is printed with its
 * successor known, and DeclPrinter picks the decl overload for the node. Those overloads write the
 * keywords and layout, and leave expressions, types, statements and properties to the other
 * printers, which write to the same stream. DeclPrinter works on its own copy of the context with
 * readBack set, whereas the exported construct printers use the context just as they get it.
 */
#include "print/source_printer.h"

#include <string_view>

#include "base/internal_failure.h"
#include "print/exp_printer.h"
#include "print/property_printer.h"
#include "print/stm_printer.h"
#include "print/time_printer.h"
#include "syntax/tree/property.h"
#include "syntax/tree/stm.h"
#include "syntax/tree/transition.h"

namespace velc {

namespace {

// The separator goes before each item except the first, so an empty list writes nothing and no
// separator trails: a, b, c with ", " give "a, b, c". `write` puts out the item itself, on a
// stream it has captured.
template <class Items, class Write>
void joined(std::ostream& os, const Items& items, std::string_view sep,
            Write write) {
  bool first = true;
  for (const auto& item : items) {
    if (!first) os << sep;
    first = false;
    write(item);
  }
}

void names(std::ostream& os, const std::vector<Ident>& ids,
           std::string_view sep) {
  joined(os, ids, sep, [&](const Ident& id) { os << id.name; });
}

// The interval every local port without an "in" clause has.
bool isDefaultPortInterval(const TimeInterval& i) {
  // Only a closed left bound at or below zero with no right bound qualifies. "[0,...[" may thus be
  // left out, while "]0,...[" excludes zero and "[0,5]" has an end, so both must be written.
  const auto* left = std::get_if<Closed>(&i.left.node);
  return left && left->value <= 0 &&
         std::holds_alternative<Infinite>(i.right.node);
}

void syncPorts(std::ostream& os, const SyncPorts& sync) {
  if (std::holds_alternative<SyncAll>(sync)) {
    os << '*';
    return;
  }
  joined(os, std::get<SyncList>(sync).names, ",",
         [&](const std::string& n) { os << n; });
}

// Whether a formula's text ends with a property name or an LTL name atom.
// An identifier that follows such a name is read together with it (as a
// juxtaposed probe), so a main line right after it would not read back;
// the checks drop the parentheses that kept the two apart in the source.
bool endsInName(const Property* p) {
  // Only the end of the text matters, so the walk follows the operand of a unary node and the
  // right operand of a binary one. For an AndProperty whose right side is an UntilProperty ending
  // in a PropertyRef, it goes And, Until, PropertyRef and answers true. A null operand ends the
  // loop with false.
  while (p) {
    if (std::holds_alternative<PropertyRef>(p->node)) return true;
    if (const auto* n = std::get_if<NotProperty>(&p->node)) p = n->operand;
    else if (const auto* g = std::get_if<GloballyProperty>(&p->node)) p = g->operand;
    else if (const auto* e = std::get_if<EventuallyProperty>(&p->node)) p = e->operand;
    else if (const auto* x = std::get_if<NextProperty>(&p->node)) p = x->operand;
    else if (const auto* l = std::get_if<LtlProperty>(&p->node)) p = l->formula;
    else if (const auto* a = std::get_if<AndProperty>(&p->node)) p = a->right;
    else if (const auto* o = std::get_if<OrProperty>(&p->node)) p = o->right;
    else if (const auto* i = std::get_if<ImpliesProperty>(&p->node)) p = i->right;
    else if (const auto* u = std::get_if<UntilProperty>(&p->node)) p = u->right;
    else if (const auto* r = std::get_if<ReleaseProperty>(&p->node)) p = r->right;
    else return false;
  }
  return false;
}

// Only an explicit list without names counts as having no ports. SyncAll has no list to look at
// and must answer true, or its "*" would be lost.
bool hasSyncPorts(const SyncPorts& sync) {
  const auto* list = std::get_if<SyncList>(&sync);
  return !list || !list->names.empty();
}

// One printer can serve a whole list: the only state that changes between declarations is
// beforeMain_, which print() sets anew on each call.
class DeclPrinter {
 public:
  explicit DeclPrinter(const PrintContext& ctx)
      : ctx_(readingBack(ctx)), os_(ctx.stream()) {}

  // `next`: the declaration printed after this one, if any.
  void print(const Decl& d, const Decl* next = nullptr) {
    // Must be set before the visit below, because the PropertyDecl overload reads it.
    beforeMain_ = next && std::holds_alternative<MainDecl>(next->node);
    os_ << '\n';
    std::visit([this](const auto& node) { decl(node); }, d.node);
    os_ << '\n';
  }

 private:
  void nl(std::int32_t n) { printNewline(os_, n); }
  void type(const TypeExp* t) {
    if (t) printWrittenType(ctx_, *t);
  }

  void decl(const TypeDecl& d) {
    os_ << "type " << d.name.name << " is ";
    type(d.type);
  }
  void decl(const ChannelDecl& d) {
    os_ << "channel " << d.name.name << " is ";
    printChannelProfile(ctx_, d.profile, true);
  }
  void decl(const ConstDecl& d) {
    os_ << "const " << d.name.name << " : ";
    type(d.type);
    os_ << " is ";
    if (d.value) printExp(ctx_, *d.value);
  }
  void decl(const ExternDecl& d) {
    os_ << "extern " << d.name.name << " (";
    joined(os_, d.paramTypes, ", ", [&](const TypeExp* t) { type(t); });
    os_ << ") : ";
    type(d.resultType);
    os_ << " is " << d.externalName;
  }
  void decl(const FunctionDecl& d) {
    os_ << "function " << d.name.name << " (";
    // Parameters declared together share one type: names are split by "," and groups by ", ", as
    // in "a,b: T, c: U".
    joined(os_, d.params, ", ", [&](const FunParam& p) {
      names(os_, p.names, ",");
      os_ << ": ";
      type(p.type);
    });
    os_ << ") : ";
    type(d.resultType);
    nl(4);
    os_ << "is";
    printVarDecls(ctx_, d.vars);
    nl(4);
    // A body that is a single return takes the short form without "begin" and "end". The return is
    // written here rather than by printStatement, which would put it on a line of its own. A
    // sequence that ends in a return is a SeqStm and takes the long form.
    if (d.body && std::holds_alternative<ReturnStm>(d.body->node)) {
      os_ << "return ";
      const Exp* e = std::get<ReturnStm>(d.body->node).value;
      if (e) printExp(ctx_, *e);
      return;
    }
    os_ << "begin";
    if (d.body) printStatement(ctx_, *d.body, 6);
    nl(4);
    os_ << "end";
  }
  void header(const std::vector<PortDecl>& ports,
              const std::vector<ParamDecl>& params) {
    if (!ports.empty()) {
      nl(4);
      os_ << '[';
      joined(os_, ports, ", ", [&](const PortDecl& p) { printPorts(ctx_, p); });
      os_ << ']';
    }
    if (!params.empty()) {
      nl(4);
      os_ << '(';
      joined(os_, params, ", ",
             [&](const ParamDecl& p) { printParams(ctx_, p); });
      os_ << ')';
    }
    nl(4);
    os_ << "is";
  }
  void init(const PosStm* s) {
    // Both the holder and its statement may be null; testing them first keeps a lone "init" out of
    // the text.
    if (!s || !s->stm) return;
    nl(4);
    os_ << "init ";
    printStatement(ctx_, *s->stm, 7);
  }
  void decl(const ProcessDecl& d) {
    os_ << "process " << d.name.name;
    header(d.ports, d.params);
    nl(4);
    os_ << "states ";
    names(os_, d.states, ", ");
    printVarDecls(ctx_, d.vars);
    init(d.init);
    for (const Transition* t : d.transitions) {
      nl(4);
      os_ << "from " << t->source.name << ' ';
      if (t->body) printStatement(ctx_, *t->body, 7);
    }
  }
  void localPort(const LocalPortDecl& p) {
    printPorts(ctx_, p.port);
    // The default interval is left out because a port without the clause gets it anyway.
    if (p.interval && !isDefaultPortInterval(*p.interval)) {
      os_ << " in ";
      printInterval(ctx_, *p.interval);
    }
    if (p.observable) {
      os_ << " is ";
      printObservable(ctx_, *p.observable);
    }
  }
  void decl(const ComponentDecl& d) {
    os_ << "component " << d.name.name;
    header(d.ports, d.params);
    printVarDecls(ctx_, d.vars);
    if (!d.localPorts.empty()) {
      nl(4);
      os_ << "port ";
      bool first = true;
      for (const LocalPortDecl& p : d.localPorts) {
        if (!first) {
          os_ << ',';
          // Column 9 is 4 blanks plus the 5 characters of "port ", so later ports line up under
          // the first.
          nl(9);
        }
        first = false;
        localPort(p);
      }
    }
    if (!d.priorities.empty()) {
      nl(4);
      os_ << "priority ";
      // Each item sets one group of names above another, as in "a|b > c|d"; the bars join names
      // within a group and the commas separate items.
      joined(os_, d.priorities, ", ", [&](const PriorityDecl& p) {
        names(os_, p.before, "|");
        os_ << " > ";
        names(os_, p.after, "|");
      });
    }
    init(d.init);
    nl(4);
    // The line has already been started at column 4, so the composition is told to begin inline;
    // otherwise an empty line would come before "par".
    if (d.body) printComposition(ctx_, true, *d.body, 4);
  }
  void decl(const PropertyDecl& d) {
    os_ << "property " << d.name.name << " is ";
    if (!d.formula) return;
    // A main declaration starts with a bare name and no keyword, and the line break does not keep
    // it apart from the formula. With a main declaration next, a formula that is just the name q
    // is written "(q)"; before other declarations it stays "q".
    const bool enclose = beforeMain_ && endsInName(d.formula);
    if (enclose) os_ << '(';
    printProperty(ctx_, *d.formula);
    if (enclose) os_ << ')';
  }
  void decl(const AssertDecl& d) {
    os_ << "assert " << d.name.name;
    if (d.onTrue) os_ << " -true " << *d.onTrue;
    if (d.onFalse) os_ << " -false " << *d.onFalse;
  }
  void decl(const MainDecl& d) {
    os_ << d.mainName.name;
    if (!d.propertyNames.empty()) {
      os_ << " > ";
      names(os_, d.propertyNames, " | ");
    }
  }

  // Takes the context by value, so setting the flag leaves the caller's context unchanged.
  static PrintContext readingBack(PrintContext ctx) {
    ctx.readBack = true;
    return ctx;
  }

  const PrintContext ctx_;
  std::ostream& os_;
  bool beforeMain_ = false;
};

}  // namespace

void printPorts(const PrintContext& ctx, const PortDecl& port) {
  std::ostream& os = ctx.stream();
  names(os, port.names, ",");
  os << ": ";
  printProfile(ctx, port.channel, true);
}

void printParams(const PrintContext& ctx, const ParamDecl& param) {
  std::ostream& os = ctx.stream();
  // The "&" belongs to the single name, not to the group, so one group can mix both kinds: "&a,b:
  // T".
  joined(os, param.names, ",", [&](const ParamName& n) {
    if (const auto* r = std::get_if<ByRefName>(&n))
      os << '&' << r->ident.name;
    else
      os << std::get<ByValueName>(n).ident.name;
  });
  os << ": ";
  // Each attribute brings its own trailing blank, so none is needed before the type and no
  // attributes leave no gap.
  for (ParamAttr a : param.attrs)
    os << (a == ParamAttr::Read ? "read " : "write ");
  if (param.type) printWrittenType(ctx, *param.type);
}

void printVarDecls(const PrintContext& ctx, const std::vector<VarDecl>& vars) {
  if (vars.empty()) return;
  std::ostream& os = ctx.stream();
  printNewline(os, 4);
  os << "var ";
  bool first = true;
  for (const VarDecl& v : vars) {
    if (!first) {
      os << ',';
      // Column 8 is 4 blanks plus the 4 characters of "var ", which lines the later items up under
      // the first.
      printNewline(os, 8);
    }
    first = false;
    names(os, v.names, ",");
    os << ": ";
    if (v.type) printWrittenType(ctx, *v.type);
    if (v.init) {
      os << " := ";
      printExp(ctx, *v.init);
    }
  }
}

void printComposition(const PrintContext& ctx, bool inlineFirst,
                      const Composition& comp, std::int32_t indent) {
  std::ostream& os = ctx.stream();
  // An instance is written at the current position whatever `inlineFirst` and `indent` say; only
  // the "par" form uses them.
  if (const auto* inst = std::get_if<InstanceComp>(&comp.node)) {
    os << inst->name.name;
    if (!inst->portArgs.empty()) {
      os << " [";
      joined(os, inst->portArgs, ",", [&](const std::string& n) { os << n; });
      os << ']';
    }
    if (!inst->valueArgs.empty()) {
      os << " (";
      joined(os, inst->valueArgs, ",", [&](const Exp* e) { printExp(ctx, *e); });
      os << ')';
    }
    return;
  }
  const ParComp& par = std::get<ParComp>(comp.node);
  // Checked before any text of the composition is written.
  if (par.branches.empty()) reportUnexpectedCase("printComposition", ctx.phase);
  if (!inlineFirst) printNewline(os, indent);
  os << "par";
  if (hasSyncPorts(par.sync)) {
    os << ' ';
    syncPorts(os, par.sync);
    os << " in";
  }
  bool first = true;
  for (const ParBranch& b : par.branches) {
    // The first branch starts at indent + 3 and later ones put "|| ", three characters, at
    // `indent`, so all branch texts share a column. With indent 4, they start at column 7 and the
    // bars at column 4.
    if (first) {
      printNewline(os, indent + 3);
    } else {
      printNewline(os, indent);
      os << "|| ";
    }
    first = false;
    if (hasSyncPorts(b.sync)) {
      syncPorts(os, b.sync);
      os << " -> ";
    }
    // The branch's line is already begun, hence inline. The deeper indentation is for the "||" and
    // "end" lines of a nested "par".
    if (b.composition) printComposition(ctx, true, *b.composition, indent + 3);
  }
  printNewline(os, indent);
  os << "end";
}

// No successor is known here, so a property formula is never put in parentheses by the main-line
// rule; printDeclarations is the one that applies it.
void printDeclaration(const PrintContext& ctx, const Decl& decl) {
  DeclPrinter(ctx).print(decl);
}

void printDeclarations(const DeclList& decls, const PhaseContext& phase,
                       const Options& options) {
  std::ostream& out = phase.out();
  PrintContext ctx(out, phase, &options);
  DeclPrinter printer(ctx);
  const Decl* pending = nullptr;
  // A declaration is held back until the next non-null one turns up. For P, null, M the null is
  // skipped and P is printed with M as its successor, so a gap in the list cannot hide a main
  // declaration from the property before it.
  for (const Decl* d : decls) {
    if (!d) continue;
    if (pending) printer.print(*pending, d);
    pending = d;
  }
  // The last declaration is still held back when the loop ends; without this call it would be
  // lost.
  if (pending) printer.print(*pending);
  out << '\n';
  out.flush();
}

}  // namespace velc
