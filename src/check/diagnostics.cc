/*
 * Turns check errors and initialization warnings into text on the error stream. Two constant
 * tables hold message templates, one indexed by error kind and one by instance fault, and expand
 * copies a template while putting the arguments of the error in place of its numbered marks.
 * printDiagnostic writes the header, lets printMessage choose and fill the template, then ends the
 * line and flushes. Because the tables are indexed by the numeric value of the enumerators,
 * compile-time assertions tie their size and order to the enums. Initialization warnings bypass
 * the tables and are worded in two switches.
 */
#include "check/diagnostics.h"


#include "print/exp_printer.h"
#include "print/stm_printer.h"
#include "print/time_printer.h"

namespace velc {

namespace {

// One message per kind; "%N" stands for the kind's N-th field.
struct MessageEntry {
  // Read only by tablesInKindOrder while compiling; printing finds the row by position and does
  // not look at this field.
  ErrorKind kind;
  const char* text;
};

// Rows stand in the order of the ErrorKind enumerators, so a new kind needs its row at the
// matching position. A template may use its arguments out of order: IllTyped shows %2 as the
// expected type before %1 as the found one, so its arguments are the expression, the found type
// and the expected type.
constexpr MessageEntry kMessages[] = {
    {ErrorKind::WaitInWhile, "wait statement in a while loop:\n  in: %0"},
    {ErrorKind::WaitInForeach, "wait statement in a foreach loop:\n  in: %0"},
    {ErrorKind::CommInWhile, "communication in a while loop:\n  in: %0"},
    {ErrorKind::CommInForeach, "communication in a foreach loop:\n  in: %0"},
    {ErrorKind::CommUnderUnless, "communication in a statement under unless:\n  in: %0"},
    {ErrorKind::SingleCommViolated,
     "single communication constraint violated\n  in: %0\n  statement uses both\n"
     "    : %1\n    : %2"},
    {ErrorKind::ChannelArityMismatch,
     "channel arity mismatch in communication on port %0\n  expected: %1\n  found:    %2"},
    {ErrorKind::UnauthorizedMode, "unauthorized communication mode (%0)\non port %1"},
    {ErrorKind::IterVarNotVariable, "iteration variable %0 must be a variable\n"},
    {ErrorKind::IterVarNotInterval,
     "iteration variable %0 must have an interval type\n found : %1"},
    {ErrorKind::IllegalAnyType,
     "any applied to an illegal type in pattern %0\n   found   : %1\n"
     "   expected: a boolean or numeric type"},
    {ErrorKind::ArityMismatchAssign, "arities mismatch between lhs and rhs of assignement"},
    {ErrorKind::DuplicateTag, "duplicated tag %0 in process"},
    {ErrorKind::NonExhaustiveMatch, "match is not exhaustive"},
    {ErrorKind::RedundantPattern, "pattern is redundant"},
    {ErrorKind::InitMatchNotExhaustive, "matches must be exhaustive in init statements"},
    {ErrorKind::InitTags, "tags forbidden in init statements"},
    {ErrorKind::InitWhere, "where clauses forbidden in init statements"},
    {ErrorKind::InitTest, "test forbidden in init statements"},
    {ErrorKind::InitLoop, "loop forbidden in init statements"},
    {ErrorKind::InitTimedJump, "timed jumps forbidden in init statements"},
    {ErrorKind::ComponentInitJump, "jumps forbidden in component init statements"},
    {ErrorKind::InitCommunication, "communications forbidden in init statements"},
    {ErrorKind::Unknown, "unknown %0 %1"},
    {ErrorKind::IllFormedPattern, "ill-formed pattern"},
    {ErrorKind::IllFormedPatternCall, "ill-formed pattern  (function call in value ?)"},
    {ErrorKind::NoSuchField, "ill typed pattern\n   record: %0\n   has no field: %1"},
    {ErrorKind::SharedWrittenInInit, "shared variables (%0) written in init statements"},
    {ErrorKind::SharedAccess, "shared variable %1 may not be %0"},
    {ErrorKind::NonIndependentPatterns,
     "non-independent assignment patterns:\n    : %0\n  vs: %1"},
    {ErrorKind::SyncPortsNotInSort,
     "synchronized port(s) not in component sort\n   ports : %0\n   sort  : %1\n"},
    {ErrorKind::InstanceError, ""},  // worded by its fault
    {ErrorKind::OpNotInLogic, "operator %0 not supported in logic %1"},
    {ErrorKind::BadInterval, "ill-formed or empty interval %0"},
    {ErrorKind::IllegalDuration, "illegal duration (must be finite and nongegative) "},
    {ErrorKind::IllFormedProbe, "ill formed probe, unknown operator %0..."},
    {ErrorKind::UnknownTag, "unknown tag %0"},
    {ErrorKind::UnknownProbeRoot, "unknown root component in probe"},
    {ErrorKind::ProbeRootNotClosed, "root component of probe is not closed"},
    {ErrorKind::IllegalProbePath, "illegal probe access path component"},
    {ErrorKind::NoSubcomponent, "no subcomponent at that access path"},
    {ErrorKind::UnknownEventTarget, "unknown target in event probe"},
    {ErrorKind::EventProbeOutsideComponent, "event probe not in a component"},
    {ErrorKind::UnknownStateTarget, "unknown target in state probe"},
    {ErrorKind::ProbeOutsideProcess, "state, value or tag probe not in a process"},
    {ErrorKind::IllTyped, "ill typed expression\n  in: %0\n  expected: %2\n  found:    %1"},
    {ErrorKind::IllTypedEquality, "ill typed equality\n  in: %0\n  left:  %1\n  right: %2"},
    {ErrorKind::AmbiguousQueueType,
     "ambiguous queue type in expression:\n       : %0\n found : %1"},
    {ErrorKind::ArgCountMismatch, "function %2 expects %0 arguments, got %1"},
    {ErrorKind::NotAVariable, "expected a variable, found: %0"},
    {ErrorKind::NotAVariableInCall, "expected a variable, found: %0"},
    {ErrorKind::NotNullaryConstructor, "expected a 0-ary constructor, found: %0"},
    {ErrorKind::NotUnaryConstructor, "expected a 1-ary constructor, found: %0"},
    {ErrorKind::NotUnionConstructor, "%0 is not a union constructor"},
    {ErrorKind::QueueElemMismatch, "queue components of uncompatible types"},
    {ErrorKind::ArrayElemMismatch, "array components of uncompatible types"},
    {ErrorKind::Unbound, "unbound %0 %1"},
    {ErrorKind::DeclaredTwice, "%0 %1 declared twice"},
    {ErrorKind::Hides, "%0 %2 hides a %1"},
    {ErrorKind::AttrNotByReference,
     "read and/or write attribute to a variable not passed by reference (%0)"},
    {ErrorKind::EmptyIntervalType, "empty interval type\n"},
    {ErrorKind::IllFormedConstant, "ill-formed constant (function call in value ?)"},
    {ErrorKind::MissingReturn, "missing return in some execution path"},
    {ErrorKind::IllegalPriority, "illegal priority declaration: %0 must be local"},
    {ErrorKind::UnknownEntryPoint, "unknown entry point %0"},
    {ErrorKind::DuplicateMains, "all section mains must be distinct (%0 duplicated)"},
    {ErrorKind::SeveralTransitions, "several transitions found from state: %0"},
    {ErrorKind::NoTarget, "no target statement in some path from state %0"},
    {ErrorKind::NoMain, "no main specified"},
    {ErrorKind::ConstOutOfRange, "numeric out of range when computing constant"},
    {ErrorKind::ConstQueueUnderflow, "queue underflow when computing constant"},
    {ErrorKind::ConstQueueOverflow, "queue overflow when computing constant"},
    {ErrorKind::ConstTooLarge, "value too large when computing constant"},
};
// Catches a missing or surplus row. tablesInKindOrder depends on it too, since it loops up to the
// kind count and would index past a shorter table.
static_assert(std::size(kMessages) == kErrorKindCount);

// Replaces the NoTarget template when the state name is empty, where "from state" would be
// followed by nothing.
constexpr const char* kNoTargetInInit =
    "no target statement in some path of init statement";

// Instance faults; %0 is the instance name.
struct FaultEntry {
  FaultKind kind;
  const char* text;
};

// Indexed by FaultKind as kMessages is by ErrorKind. The error kind stays InstanceError for all
// these rows, and %0 to %3 still refer to the argument list of the same CheckError.
constexpr FaultEntry kFaults[] = {
    {FaultKind::VarRefExpected,
     "variable reference expected in instance of %0\n   found   : %1\n"
     "   expected: some variable reference"},
    {FaultKind::ExpExpected,
     "expression expected in instance of %0\n   found   : %1\n   expected: some expression"},
    {FaultKind::SharedTypeMismatch,
     "shared variable type mismatch in instance of %0 for variable %1\n"
     "   found   : %2\n   expected: %3"},
    {FaultKind::SharedAccessError,
     "shared variable access error in instance of %0 for variable %1\n"
     "   found   : %2\n   should include: \n             %3"},
    {FaultKind::PortAttrError,
     "port attribute error in instance of %0 for port %1\n   found   : %2\n"
     "   expected a subset of: \n             %3"},
    {FaultKind::ProfileMismatch,
     "profile mismatch in instance of %0 for port %1\n   found   : %2\n   expected: %3"},
    {FaultKind::BadArgCount,
     "bad argument count in instance of %0\n   found   : %1\n   expected: %2"},
    {FaultKind::BadPortParamCount,
     "bad port parameter count in instance of %0\n   found   : %1\n   expected: %2"},
};
static_assert(std::size(kFaults) == kFaultKindCount);

// Checks that row i holds the enumerator of value i in both tables. If two rows were swapped the
// size assertions would still hold, yet each of the two errors would print the other's text.
constexpr bool tablesInKindOrder() {
  for (int i = 0; i < kErrorKindCount; ++i)
    if (static_cast<int>(kMessages[i].kind) != i) return false;
  for (int i = 0; i < kFaultKindCount; ++i)
    if (static_cast<int>(kFaults[i].kind) != i) return false;
  return true;
}
static_assert(tablesInKindOrder());

// printProfile takes a whole channel, so the separate types and modes are joined in a temporary
// one that lives until the call returns.
void printProfileArg(const PrintContext& ctx, const ProfileArg& p) {
  printProfile(ctx, PortChannel{p.types, p.modes});
}

// Visitor for std::visit with one overload per kind of argument; an alternative of DiagArg that
// fits none of them does not compile. The pointer overloads dereference at once, so a diagnostic
// must not carry a null expression, type or statement.
struct ArgPrinter {
  // The same stream is held twice: here for names and numbers, and inside ctx for the tree
  // printers.
  std::ostream& os;
  PrintContext ctx;

  void operator()(const std::string& s) const { os << s; }
  void operator()(std::int32_t n) const {
    // The magnitude is computed in 64 bits because -2147483648 has no positive counterpart in 32
    // bits.
    if (n < 0) os << "-" << -static_cast<std::int64_t>(n);
    else os << n;
  }
  void operator()(const Exp* e) const { printExp(ctx, *e); }
  void operator()(const TypeExp* t) const { printType(ctx, *t); }
  void operator()(const Stm* s) const { printStatement(ctx, *s, 0); }
  void operator()(const TimeInterval& i) const { printInterval(ctx, i); }
  void operator()(const ProfileArg& p) const { printProfileArg(ctx, p); }
};

// A mark is a percent sign and a single digit, so a template can name at most ten arguments, and
// "%10" would be read as argument 1 followed by a plain 0.
void expand(std::ostream& os, const char* text, const std::vector<DiagArg>& args,
            const PrintEnv& env) {
  ArgPrinter print{os, PrintContext(os, env.phase(), env.options)};
  for (const char* p = text; *p; ++p) {
    // Reading p[1] is valid even at the last character, where it is the terminating zero and fails
    // the digit test; a lone percent sign is then copied as it stands.
    if (*p == '%' && p[1] >= '0' && p[1] <= '9') {
      std::size_t i = static_cast<std::size_t>(p[1] - '0');
      // A mark without a matching argument prints nothing, so a short argument list leaves a gap
      // in the text rather than reading out of range.
      if (i < args.size()) std::visit(print, args[i]);
      // Steps onto the digit; the loop's own increment then steps past it.
      ++p;
    } else {
      os << *p;
    }
  }
}

}  // namespace

void printMessage(std::ostream& os, const CheckError& error, const PrintEnv& env) {
  // The row of InstanceError in kMessages has no text, so this kind must be caught before the
  // general case. error.fault is consulted for this kind alone.
  if (error.kind == ErrorKind::InstanceError) {
    expand(os, kFaults[static_cast<int>(error.fault)].text, error.args, env);
    return;
  }
  // The argument list is tested before its first element is read. If that element is not a string,
  // get_if gives null and the ordinary template is used.
  if (error.kind == ErrorKind::NoTarget && !error.args.empty()) {
    const auto* state = std::get_if<std::string>(&error.args[0]);
    if (state && state->empty()) {
      os << kNoTargetInInit;
      return;
    }
  }
  expand(os, kMessages[static_cast<int>(error.kind)].text, error.args, env);
}

void printDiagnostic(const CheckError& error, Location location, const PrintEnv& env,
                     std::string_view severity, std::string_view context) {
  std::ostream& os = env.err();
  os << severity << ": " << context;
  // Stored lines count from zero and are shown from one. The addition is done in 64 bits, where
  // the largest 32-bit line cannot overflow.
  if (location.line >= 0) os << " line " << static_cast<std::int64_t>(location.line) + 1;
  os << ": ";
  printMessage(os, error, env);
  os << "\n";
  os.flush();
}

void printInitWarning(const InitWarning& w, const PrintEnv& env) {
  std::ostream& os = env.err();
  os << "Warning: ";
  // The role of w.first depends on the kind: a process name, a component name or the whole
  // subject. The two statement kinds do not print it.
  switch (w.kind) {
    case InitWarningKind::UnreachableState:
      os << "process '" << w.first << "'";
      break;
    case InitWarningKind::UnreachableStm:
    case InitWarningKind::StmUninit:
      os << "statement";
      break;
    case InitWarningKind::InvalidInitClause:
    case InitWarningKind::ComponentUninit:
      os << "component '" << w.first << "'";
      break;
    case InitWarningKind::Uninit:
      os << w.first;
      break;
  }
  // The line is printed without a test for a negative value, so the location of a warning has to
  // hold a real line.
  os << " line " << static_cast<std::int64_t>(w.location.line) + 1 << ": ";
  // The kinds group differently here: ComponentUninit shares its subject with InvalidInitClause
  // above, but its wording with the other two kinds about missing initialization, where w.second
  // names what lacks a value.
  switch (w.kind) {
    case InitWarningKind::UnreachableState:
      os << "state '" << w.second << "' cannot be reached";
      break;
    case InitWarningKind::UnreachableStm:
      os << "cannot be reached";
      break;
    case InitWarningKind::InvalidInitClause:
      os << "invalid init clause";
      break;
    case InitWarningKind::ComponentUninit:
    case InitWarningKind::StmUninit:
    case InitWarningKind::Uninit:
      os << w.second << " must be initialized before use";
      break;
  }
  os << "\n";
  os.flush();
}

}  // namespace velc
