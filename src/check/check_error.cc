/*
 * Builds the values that describe type errors, without reporting or counting them. Each factory
 * pairs a kind with arguments in a fixed order, which a reader has to take by position; lists of
 * uses, names, attributes and modes are first joined into one string. Faults of an instance are
 * made in two steps: a factory at the end of the file gives the fault, and instanceError puts the
 * instance's name in front of its arguments.
 */
#include "check/check_error.h"

#include <algorithm>

namespace velc {

namespace {

// Leaves the fault field of CheckError at its default; instanceError, which fills that field,
// builds its value without this helper.
CheckError make(ErrorKind kind, std::vector<DiagArg> args = {}) {
  return CheckError{kind, std::move(args)};
}

const char* useText(UseKind u) {
  switch (u) {
    case UseKind::Unless: return "unless clause";
    case UseKind::Wait: return "wait statement";
    case UseKind::Comm: return "communication";
    case UseKind::Shared: return "shared variable(s)";
  }
  // Reached only by a value without a case above. The switch has no default, so compilers that
  // check enum switches can point out a missing case.
  return "";
}

// Keeps the given order and any repeats: Wait then Comm gives "wait statement, communication". An
// empty list gives an empty string.
std::string joinUses(const std::vector<UseKind>& uses) {
  std::string s;
  for (std::size_t i = 0; i < uses.size(); ++i) {
    if (i) s += ", ";
    s += useText(uses[i]);
  }
  return s;
}

// The separator goes between names and not after the last: "a" and "b" with ", " give "a, b", and
// a single name stands alone.
std::string joinWith(const std::vector<std::string>& names, const char* sep) {
  std::string s;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) s += sep;
    s += names[i];
  }
  return s;
}

std::string attrsText(const std::vector<ParamAttr>& attrs) {
  std::string s;
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    if (i) s += ", ";
    // Any attribute other than Read is written as "write".
    s += attrs[i] == ParamAttr::Read ? "read" : "write";
  }
  return s;
}

std::string modesText(const std::vector<PortMode>& modes) {
  std::string s;
  // Every word brings its own blank, so a non-empty result ends in one: In followed by another
  // mode gives "in out " with the blank at the end.
  for (PortMode m : modes) s += m == PortMode::In ? "in " : "out ";
  return s;
}

// Brings list sizes to the 32-bit type that the other count arguments have; the size must fit in
// it.
std::int32_t count(std::size_t n) { return static_cast<std::int32_t>(n); }

}  // namespace

// Sorts its own copy, so the caller's list keeps its order and the text does not depend on the
// order in which the names were collected. The order is by character code, which puts "Z" before
// "a"; repeated names stay.
std::string joinVariableNames(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return joinWith(names, ", ");
}

namespace err {

// These factories pass on the pointer to the statement, not its text, so the tree has to outlive
// the error.
CheckError waitInWhile(const Stm* body) { return make(ErrorKind::WaitInWhile, {body}); }
CheckError waitInForeach(const Stm* body) { return make(ErrorKind::WaitInForeach, {body}); }
CheckError commInWhile(const Stm* body) { return make(ErrorKind::CommInWhile, {body}); }
CheckError commInForeach(const Stm* body) { return make(ErrorKind::CommInForeach, {body}); }
CheckError commUnderUnless(const Stm* select) { return make(ErrorKind::CommUnderUnless, {select}); }
CheckError singleCommViolated(const Stm* stm, const std::vector<UseKind>& first,
                              const std::vector<UseKind>& second) {
  // The two lists become text here, in the order given: {Wait} against {Comm, Shared} gives "wait
  // statement" and "communication, shared variable(s)".
  return make(ErrorKind::SingleCommViolated, {stm, joinUses(first), joinUses(second)});
}
CheckError channelArityMismatch(std::string port, const std::vector<Exp*>& values,
                                const std::vector<const TypeExp*>& profile) {
  // Only the sizes matter, and they are stored in the reverse of the parameter order, the
  // profile's first: one value sent on port p with a profile of two types gives p, 2, 1.
  return make(ErrorKind::ChannelArityMismatch,
              {std::move(port), count(profile.size()), count(values.size())});
}
CheckError unauthorizedMode(bool isInput, std::string port) {
  // The choice between the literals is a const char*; the std::string makes it the same type of
  // argument as the port name.
  return make(ErrorKind::UnauthorizedMode,
              {std::string(isInput ? "in" : "out"), std::move(port)});
}
CheckError iterVarNotVariable(std::string name) {
  return make(ErrorKind::IterVarNotVariable, {std::move(name)});
}
// Carries the type found as well, which iterVarNotVariable has no place for.
CheckError iterVarNotInterval(std::string name, const TypeExp* found) {
  return make(ErrorKind::IterVarNotInterval, {std::move(name), found});
}
CheckError illegalAnyType(const Exp* pattern, const TypeExp* found) {
  return make(ErrorKind::IllegalAnyType, {pattern, found});
}
// A kind made without arguments, like several below, has an empty list, so code that reads the
// arguments must look at the kind first.
CheckError arityMismatchAssign() { return make(ErrorKind::ArityMismatchAssign); }
CheckError duplicateTag(std::string tag) { return make(ErrorKind::DuplicateTag, {std::move(tag)}); }
CheckError nonExhaustiveMatch() { return make(ErrorKind::NonExhaustiveMatch); }
CheckError redundantPattern() { return make(ErrorKind::RedundantPattern); }
CheckError initMatchNotExhaustive() { return make(ErrorKind::InitMatchNotExhaustive); }
CheckError initTags() { return make(ErrorKind::InitTags); }
CheckError initWhere() { return make(ErrorKind::InitWhere); }
CheckError initTest() { return make(ErrorKind::InitTest); }
CheckError initLoop() { return make(ErrorKind::InitLoop); }
CheckError initTimedJump() { return make(ErrorKind::InitTimedJump); }
CheckError componentInitJump() { return make(ErrorKind::ComponentInitJump); }
CheckError initCommunication() { return make(ErrorKind::InitCommunication); }
// Takes the same two strings as `unbound` but has a kind of its own, so the two can be worded
// differently.
CheckError unknown(std::string kind, std::string name) {
  return make(ErrorKind::Unknown, {std::move(kind), std::move(name)});
}

CheckError illFormedPattern() { return make(ErrorKind::IllFormedPattern); }
CheckError illFormedPatternCall() { return make(ErrorKind::IllFormedPatternCall); }
CheckError noSuchField(const Exp* record, std::string field) {
  return make(ErrorKind::NoSuchField, {record, std::move(field)});
}
// Expects the names already joined into one string, as joinVariableNames gives them.
CheckError sharedWrittenInInit(std::string names) {
  return make(ErrorKind::SharedWrittenInInit, {std::move(names)});
}
CheckError sharedAccess(std::string access, std::string name) {
  return make(ErrorKind::SharedAccess, {std::move(access), std::move(name)});
}
CheckError nonIndependentPatterns(const Exp* first, const Exp* second) {
  return make(ErrorKind::NonIndependentPatterns, {first, second});
}

CheckError syncPortsNotInSort(const std::vector<std::string>& ports,
                              const std::vector<std::string>& sort) {
  // Both lists are joined with blanks rather than commas, and each becomes a single argument:
  // ports a and b give "a b".
  return make(ErrorKind::SyncPortsNotInSort, {joinWith(ports, " "), joinWith(sort, " ")});
}
// Puts the instance's name before the fault's arguments, so each of those moves up one place. For
// instance p, badArgCount(1, 2) becomes p, 1, 2 with kind InstanceError, and BadArgCount goes to
// the fault field, which tells how to read the rest.
CheckError instanceError(std::string instance, InstanceFault fault) {
  std::vector<DiagArg> args;
  args.reserve(fault.args.size() + 1);
  args.push_back(std::move(instance));
  // `fault` is this function's own value, so its arguments can be moved out instead of copied.
  for (DiagArg& a : fault.args) args.push_back(std::move(a));
  return CheckError{ErrorKind::InstanceError, std::move(args), fault.kind};
}

CheckError opNotInLogic(std::string op, std::string logic) {
  return make(ErrorKind::OpNotInLogic, {std::move(op), std::move(logic)});
}
CheckError badInterval(const TimeInterval& interval) {
  return make(ErrorKind::BadInterval, {interval});
}
CheckError illegalDuration() { return make(ErrorKind::IllegalDuration); }
CheckError illFormedProbe(std::string op) { return make(ErrorKind::IllFormedProbe, {std::move(op)}); }
CheckError unknownTag(std::string tag) { return make(ErrorKind::UnknownTag, {std::move(tag)}); }
CheckError unknownProbeRoot() { return make(ErrorKind::UnknownProbeRoot); }
CheckError probeRootNotClosed() { return make(ErrorKind::ProbeRootNotClosed); }
CheckError illegalProbePath() { return make(ErrorKind::IllegalProbePath); }
CheckError noSubcomponent() { return make(ErrorKind::NoSubcomponent); }
CheckError unknownEventTarget() { return make(ErrorKind::UnknownEventTarget); }
CheckError eventProbeOutsideComponent() { return make(ErrorKind::EventProbeOutsideComponent); }
CheckError unknownStateTarget() { return make(ErrorKind::UnknownStateTarget); }
CheckError probeOutsideProcess() { return make(ErrorKind::ProbeOutsideProcess); }

// The type found comes before the type expected. Both have the same C++ type, so a call that swaps
// them still compiles.
CheckError illTyped(const Exp* exp, const TypeExp* found, const TypeExp* expected) {
  return make(ErrorKind::IllTyped, {exp, found, expected});
}
// Has the argument types of illTyped, but here they are the two sides of the comparison and
// neither is the expected one.
CheckError illTypedEquality(const Exp* exp, const TypeExp* left, const TypeExp* right) {
  return make(ErrorKind::IllTypedEquality, {exp, left, right});
}
CheckError ambiguousQueueType(const Exp* exp, const TypeExp* type) {
  return make(ErrorKind::AmbiguousQueueType, {exp, type});
}
// The expected count comes first here, whereas badArgCount below takes the found count first; both
// are plain integers, so the compiler does not notice a swap.
CheckError argCountMismatch(std::int32_t expected, std::int32_t found, std::string function) {
  return make(ErrorKind::ArgCountMismatch, {expected, found, std::move(function)});
}
CheckError notAVariable(std::string name) { return make(ErrorKind::NotAVariable, {std::move(name)}); }
// Same argument as notAVariable; the separate kind is what tells a reader that the name stood in a
// call.
CheckError notAVariableInCall(std::string name) {
  return make(ErrorKind::NotAVariableInCall, {std::move(name)});
}
CheckError notNullaryConstructor(std::string name) {
  return make(ErrorKind::NotNullaryConstructor, {std::move(name)});
}
CheckError notUnaryConstructor(std::string name) {
  return make(ErrorKind::NotUnaryConstructor, {std::move(name)});
}
CheckError notUnionConstructor(std::string name) {
  return make(ErrorKind::NotUnionConstructor, {std::move(name)});
}
CheckError queueElemMismatch() { return make(ErrorKind::QueueElemMismatch); }
CheckError arrayElemMismatch() { return make(ErrorKind::ArrayElemMismatch); }
// `kind` is the word for what was looked up, chosen by the caller: an assert passes "property", a
// main passes "component".
CheckError unbound(std::string kind, std::string name) {
  return make(ErrorKind::Unbound, {std::move(kind), std::move(name)});
}

CheckError declaredTwice(std::string kind, std::string name) {
  return make(ErrorKind::DeclaredTwice, {std::move(kind), std::move(name)});
}
// Three strings in a row: the kind of the new name, the kind of the name it hides, then the name
// they share.
CheckError hides(std::string kind, std::string hiddenKind, std::string name) {
  return make(ErrorKind::Hides, {std::move(kind), std::move(hiddenKind), std::move(name)});
}
CheckError attrNotByReference(std::string name) {
  return make(ErrorKind::AttrNotByReference, {std::move(name)});
}
CheckError emptyIntervalType() { return make(ErrorKind::EmptyIntervalType); }
CheckError illFormedConstant() { return make(ErrorKind::IllFormedConstant); }
CheckError missingReturn() { return make(ErrorKind::MissingReturn); }
// The component check uses this for a port on the `before` side of a priority that is not among
// the component's local ports.
CheckError illegalPriority(std::string name) { return make(ErrorKind::IllegalPriority, {std::move(name)}); }
CheckError unknownEntryPoint(std::string name) {
  return make(ErrorKind::UnknownEntryPoint, {std::move(name)});
}
CheckError duplicateMains(std::string name) { return make(ErrorKind::DuplicateMains, {std::move(name)}); }
CheckError severalTransitions(std::string state) {
  return make(ErrorKind::SeveralTransitions, {std::move(state)});
}
CheckError noTarget(std::string state) { return make(ErrorKind::NoTarget, {std::move(state)}); }
// The value does not say how severe it is: checkDeclarations gives it to reportError in tts mode
// and to printWarning otherwise.
CheckError noMain() { return make(ErrorKind::NoMain); }

CheckError constOutOfRange() { return make(ErrorKind::ConstOutOfRange); }
CheckError constQueueUnderflow() { return make(ErrorKind::ConstQueueUnderflow); }
CheckError constQueueOverflow() { return make(ErrorKind::ConstQueueOverflow); }
CheckError constTooLarge() { return make(ErrorKind::ConstTooLarge); }

// From here on the factories give only the fault, without the instance it concerns; instanceError
// has to wrap it to make a CheckError.
InstanceFault varRefExpected(const Exp* argument) {
  return InstanceFault{FaultKind::VarRefExpected, {argument}};
}
InstanceFault expExpected(const Exp* argument) {
  return InstanceFault{FaultKind::ExpExpected, {argument}};
}
InstanceFault sharedTypeMismatch(std::string variable, const TypeExp* found,
                                 const TypeExp* expected) {
  return InstanceFault{FaultKind::SharedTypeMismatch, {std::move(variable), found, expected}};
}
// Found attributes come first, required ones second, each as one text: Read alone against Read and
// a second attribute gives "read" and "read, write".
InstanceFault sharedAccessError(std::string variable, const std::vector<ParamAttr>& found,
                                const std::vector<ParamAttr>& required) {
  return InstanceFault{FaultKind::SharedAccessError,
                       {std::move(variable), attrsText(found), attrsText(required)}};
}
InstanceFault portAttrError(std::string port, const std::vector<PortMode>& found,
                            const std::vector<PortMode>& allowed) {
  // Both mode texts keep the closing blank that modesText leaves, and an empty list of modes gives
  // an empty text.
  return InstanceFault{FaultKind::PortAttrError,
                       {std::move(port), modesText(found), modesText(allowed)}};
}
// Both profiles are taken by value and moved into the arguments, found before expected.
InstanceFault profileMismatch(std::string port, ProfileArg found, ProfileArg expected) {
  return InstanceFault{FaultKind::ProfileMismatch,
                       {std::move(port), std::move(found), std::move(expected)}};
}
InstanceFault badArgCount(std::int32_t found, std::int32_t expected) {
  return InstanceFault{FaultKind::BadArgCount, {found, expected}};
}
// Same order as badArgCount, found then expected, with a kind of its own for port parameters.
InstanceFault badPortParamCount(std::int32_t found, std::int32_t expected) {
  return InstanceFault{FaultKind::BadPortParamCount, {found, expected}};
}

}  // namespace err
}  // namespace velc
