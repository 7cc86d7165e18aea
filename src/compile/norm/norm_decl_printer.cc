// Normalised declarations: each one on lines of its own, its header lines
// at 4 blanks.
#include <variant>

#include "compile/norm/norm_print_util.h"

namespace velc {

namespace {

using normprint::joined;
using normprint::joinedNames;
using normprint::newline;
using normprint::printTypeRef;

// Indentations handed to `newline` and to the statement printer. A transition's further lines sit
// two deeper than its "Trans::" line.
constexpr int kHeader = 4;
constexpr int kTransitionLine = 6;
constexpr int kAction = 7;
constexpr int kFunctionBody = 6;
// A component's further local ports line up under the first one, which
// follows "port " on the header line.
constexpr int kLocalPortContinuation = kHeader + 5;

// The brackets are printed even for an empty list, so a declaration without ports still shows
// "[]".
void printPorts(const NormPrintContext& ctx, const std::vector<PortEntry>& ports) {
  std::ostream& os = *ctx.out;
  os << '[';
  joined(os, ports, ", ", [&](const PortEntry& port) {
    os << port.name << ':';
    normprint::printProfile(ctx, port.profile);
  });
  os << ']';
}

// Prints name and type only; whether a parameter is passed by value or by reference does not show.
void printParams(const NormPrintContext& ctx, const std::vector<ParamEntry>& params) {
  std::ostream& os = *ctx.out;
  os << '{';
  joined(os, params, ", ", [&](const ParamEntry& param) {
    os << param.name << ':';
    printTypeRef(ctx, param.type);
  });
  os << '}';
}

// A "const", "tmp" or "var" line; nothing for an empty list.
void printVarLine(const NormPrintContext& ctx, const char* word,
                  const std::vector<VarEntry>& entries) {
  if (entries.empty()) return;
  std::ostream& os = *ctx.out;
  newline(os, kHeader);
  os << word;
  joined(os, entries, ", ", [&](const VarEntry& entry) {
    os << entry.name << ": ";
    printTypeRef(ctx, entry.type);
    os << " := ";
    printNormExp(ctx, *entry.value);
  });
}

// The interval every local port gets when its source names none.
bool isDefaultInterval(const TimeInterval& interval) {
  // Only a closed left bound of zero or less with an infinite right bound counts. A left bound of
  // another kind fails the `get_if`, so an interval that excludes 0 is still printed.
  const auto* left = std::get_if<Closed>(&interval.left.node);
  return left != nullptr && left->value <= 0 &&
         std::holds_alternative<Infinite>(interval.right.node);
}

void printLocalPort(const NormPrintContext& ctx, const LocalPortEntry& port) {
  std::ostream& os = *ctx.out;
  os << port.name << ": ";
  normprint::printProfile(ctx, port.profile);
  if (!isDefaultInterval(port.interval)) {
    os << " in ";
    printNormInterval(ctx, port.interval);
  }
  if (port.observable != nullptr) {
    os << " is ";
    printNormFormula(ctx, *port.observable);
  }
}

// Each further port on a line of its own, opened by `prefix`.
void printLocalPorts(const NormPrintContext& ctx, const std::vector<LocalPortEntry>& ports,
                     int indentation, const char* prefix) {
  bool first = true;
  for (const LocalPortEntry& port : ports) {
    // The first port continues the line the caller has begun, so only later ones break the line.
    if (!first) {
      newline(*ctx.out, indentation);
      *ctx.out << prefix;
    }
    first = false;
    printLocalPort(ctx, port);
  }
}

// Unlike the variable lines, this one is printed even when there are no pairs, leaving the bare
// word.
void printPriorityLine(const NormPrintContext& ctx, const std::vector<PriorityPair>& pairs) {
  std::ostream& os = *ctx.out;
  newline(os, kHeader);
  os << "priority ";
  joined(os, pairs, ", ",
         [&](const PriorityPair& pair) { normprint::printPriorityPair(os, pair); });
}

void printInit(const NormPrintContext& ctx, NormStmRef init) {
  newline(*ctx.out, kHeader);
  *ctx.out << "init ";
  // A null init is shown as the shared null statement, so the line is never left without a
  // statement.
  print_Statement(ctx, init != nullptr ? *init : *normNull(), kHeader);
}

void printTransition(const NormPrintContext& ctx, const Trans& trans) {
  std::ostream& os = *ctx.out;
  newline(os, kHeader);
  os << "Trans::";
  // The parts a and b give "Trans::a__b"; the port and the communications follow only when
  // present.
  joinedNames(os, trans.label.parts, "__");
  if (!trans.label.port.empty()) os << ": " << trans.label.port;
  if (!trans.label.comms.empty()) {
    os << " & ";
    joinedNames(os, trans.label.comms, " ");
  }
  newline(os, kTransitionLine);
  os << "from ";
  joinedNames(os, trans.sources, ", ");
  os << ' ';
  print_Statement(ctx, trans.action != nullptr ? *trans.action : *normNull(), kAction);
  newline(os, kTransitionLine);
  os << "in ";
  printNormInterval(ctx, trans.interval);
  // The line of lower transitions is dropped when the list is empty, while the interval above it
  // is always written.
  if (!trans.lower.empty()) {
    newline(os, kTransitionLine);
    os << "> ";
    joinedNames(os, trans.lower, " ");
  }
}

// One overload for each kind in NormDecl; `std::visit` does not compile if a newly added kind has
// none. `os` is the same stream as `*ctx.out`, so text written here and by the helpers stays in
// order.
struct DeclWriter {
  const NormPrintContext& ctx;
  std::ostream& os;

  void operator()(const norm::TypeDef& d) const {
    os << "type " << d.name << " is ";
    printTypeRef(ctx, d.type);
  }
  void operator()(const norm::ExternDef& d) const {
    os << "extern \"" << d.name << "\" (";
    joined(os, d.argTypes, ", ", [&](NormTypeRef t) { printTypeRef(ctx, t); });
    os << ") : ";
    printTypeRef(ctx, d.result);
  }
  void operator()(const norm::FunctionDef& d) const {
    os << "function " << d.name << " (";
    joined(os, d.params, ", ", [&](const FunParamEntry& param) {
      os << param.name << ": ";
      printTypeRef(ctx, param.type);
    });
    os << ") : ";
    printTypeRef(ctx, d.result);
    os << " is ";
    // The "var" line appears only with locals, and each local needs a value because it is
    // dereferenced.
    if (!d.locals.empty()) {
      newline(os, kHeader);
      os << "var ";
      joined(os, d.locals, ", ", [&](const VarEntry& local) {
        os << local.name << ": ";
        printTypeRef(ctx, local.type);
        os << ":= ";
        printNormExp(ctx, *local.value);
      });
    }
    newline(os, kHeader);
    os << "begin";
    print_Statement(ctx, d.body != nullptr ? *d.body : *normNull(), kFunctionBody);
    newline(os, kHeader);
    os << "end";
  }
  void operator()(const norm::ProcessDef& d) const {
    os << "process " << d.name;
    printPorts(ctx, d.ports);
    printParams(ctx, d.params);
    newline(os, kHeader);
    os << "is";
    newline(os, kHeader);
    os << "states ";
    joinedNames(os, d.states, ", ");
    printVarLine(ctx, "const ", d.consts);
    printVarLine(ctx, "tmp ", d.tmps);
    printVarLine(ctx, "var ", d.vars);
    newline(os, kHeader);
    // A process shows its local ports as comment lines. The prefix for further lines is as long as
    // "// port ", eight characters, so the port names line up.
    os << "// port ";
    printLocalPorts(ctx, d.portDecls, kHeader, "//      ");
    printPriorityLine(ctx, d.priorities);
    printInit(ctx, d.init);
    for (const Trans& trans : d.transitions) printTransition(ctx, trans);
  }
  void operator()(const norm::ComponentDef& d) const {
    os << "component " << d.name;
    printPorts(ctx, d.ports);
    printParams(ctx, d.params);
    newline(os, kHeader);
    os << "is";
    printVarLine(ctx, "tmp ", d.tmps);
    printVarLine(ctx, "var ", d.vars);
    newline(os, kHeader);
    os << "port ";
    // Here the ports are real text, so further lines need no prefix and are indented by 9: 4 for
    // the header and 5 for "port ".
    printLocalPorts(ctx, d.localPorts, kLocalPortContinuation, "");
    printPriorityLine(ctx, d.priorities);
    printInit(ctx, d.init);
    newline(os, kHeader);
    // A missing body is allowed and leaves only the line break.
    if (d.body != nullptr) printNormComposition(ctx, *d.body, kHeader);
  }
  void operator()(const norm::PropertyDef& d) const {
    os << "property " << d.name << " is ";
    printNormProperty(ctx, *d.formula);
  }
  void operator()(const norm::MainDef& d) const {
    os << d.name;
    // With names a and b above it, main m prints as "m > a | b"; without any, just as "m".
    if (d.above.empty()) return;
    os << " > ";
    joinedNames(os, d.above, " | ");
  }
  void operator()(const norm::AssertDef& d) const {
    os << "assert " << d.name;
    // Each option is written only if its text was given, so an assertion may show both, one or
    // neither.
    if (d.onTrue) os << " -true " << *d.onTrue;
    if (d.onFalse) os << " -false " << *d.onFalse;
  }
};

}  // namespace

void printNormDecl(const NormPrintContext& ctx, const NormDecl& decl) {
  // The placeholder assertion of a property entry has no text at all.
  if (const auto* a = decl.as<norm::AssertDef>(); a != nullptr && a->name.empty()) return;
  *ctx.out << '\n';
  // The line breaks on both sides set each declaration apart; the placeholder returns earlier and
  // so adds no empty lines.
  std::visit(DeclWriter{ctx, *ctx.out}, decl.node);
  *ctx.out << '\n';
}

}  // namespace velc
