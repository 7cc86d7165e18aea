#pragma once
// Every finding of the checks is a CheckError: a kind and the pieces its
// message quotes. The wording of every kind lives in one table
// (diagnostics.cc); the functions in namespace err build the values, one per
// kind, with the fields in the order the message needs them.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "base/location.h"
#include "syntax/tree/decl_items.h"
#include "syntax/tree/time_bound.h"

namespace velc {

struct Exp;
struct TypeExp;
struct Stm;

enum class ErrorKind : std::uint8_t {
  // statements
  WaitInWhile, WaitInForeach, CommInWhile, CommInForeach, CommUnderUnless,
  SingleCommViolated, ChannelArityMismatch, UnauthorizedMode,
  IterVarNotVariable, IterVarNotInterval, IllegalAnyType, ArityMismatchAssign,
  DuplicateTag, NonExhaustiveMatch, RedundantPattern, InitMatchNotExhaustive,
  InitTags, InitWhere, InitTest, InitLoop, InitTimedJump, ComponentInitJump,
  InitCommunication, Unknown,
  // patterns and assignment targets
  IllFormedPattern, IllFormedPatternCall, NoSuchField, SharedWrittenInInit,
  SharedAccess, NonIndependentPatterns,
  // component bodies
  SyncPortsNotInSort, InstanceError,
  // properties and probes
  OpNotInLogic, BadInterval, IllegalDuration, IllFormedProbe, UnknownTag,
  UnknownProbeRoot, ProbeRootNotClosed, IllegalProbePath, NoSubcomponent,
  UnknownEventTarget, EventProbeOutsideComponent, UnknownStateTarget,
  ProbeOutsideProcess,
  // expressions
  IllTyped, IllTypedEquality, AmbiguousQueueType, ArgCountMismatch,
  NotAVariable, NotAVariableInCall, NotNullaryConstructor, NotUnaryConstructor,
  NotUnionConstructor, QueueElemMismatch, ArrayElemMismatch, Unbound,
  // declarations
  DeclaredTwice, Hides, AttrNotByReference, EmptyIntervalType,
  IllFormedConstant, MissingReturn, IllegalPriority, UnknownEntryPoint,
  DuplicateMains, SeveralTransitions, NoTarget, NoMain,
  // constant evaluation
  ConstOutOfRange, ConstQueueUnderflow, ConstQueueOverflow, ConstTooLarge,
};
inline constexpr int kErrorKindCount =
    static_cast<int>(ErrorKind::ConstTooLarge) + 1;

// What is wrong with one instance inside a component body.
enum class FaultKind : std::uint8_t {
  VarRefExpected, ExpExpected, SharedTypeMismatch, SharedAccessError,
  PortAttrError, ProfileMismatch, BadArgCount, BadPortParamCount,
};
inline constexpr int kFaultKindCount =
    static_cast<int>(FaultKind::BadPortParamCount) + 1;

// A port profile as instance faults quote it: "sync", or the modes then the
// value types joined by " # ".
struct ProfileArg {
  std::vector<PortMode> modes;
  std::vector<const TypeExp*> types;
};

using DiagArg = std::variant<std::string, std::int32_t, const Exp*,
                             const TypeExp*, const Stm*, TimeInterval,
                             ProfileArg>;

struct InstanceFault {
  FaultKind kind;
  std::vector<DiagArg> args;
};

struct CheckError {
  ErrorKind kind;
  std::vector<DiagArg> args;
  FaultKind fault = FaultKind::VarRefExpected;  // InstanceError only
};

// What a statement uses, as SingleCommViolated names it.
enum class UseKind : std::uint8_t { Unless, Wait, Comm, Shared };

namespace err {

CheckError waitInWhile(const Stm* body);
CheckError waitInForeach(const Stm* body);
CheckError commInWhile(const Stm* body);
CheckError commInForeach(const Stm* body);
CheckError commUnderUnless(const Stm* select);
CheckError singleCommViolated(const Stm* stm, const std::vector<UseKind>& first,
                              const std::vector<UseKind>& second);
CheckError channelArityMismatch(std::string port,
                                const std::vector<Exp*>& values,
                                const std::vector<const TypeExp*>& profile);
CheckError unauthorizedMode(bool isInput, std::string port);
CheckError iterVarNotVariable(std::string name);
CheckError iterVarNotInterval(std::string name, const TypeExp* found);
CheckError illegalAnyType(const Exp* pattern, const TypeExp* found);
CheckError arityMismatchAssign();
CheckError duplicateTag(std::string tag);
CheckError nonExhaustiveMatch();
CheckError redundantPattern();
CheckError initMatchNotExhaustive();
CheckError initTags();
CheckError initWhere();
CheckError initTest();
CheckError initLoop();
CheckError initTimedJump();
CheckError componentInitJump();
CheckError initCommunication();
CheckError unknown(std::string kind, std::string name);

CheckError illFormedPattern();
CheckError illFormedPatternCall();
CheckError noSuchField(const Exp* record, std::string field);
CheckError sharedWrittenInInit(std::string names);
CheckError sharedAccess(std::string access, std::string name);
CheckError nonIndependentPatterns(const Exp* first, const Exp* second);

CheckError syncPortsNotInSort(const std::vector<std::string>& ports,
                              const std::vector<std::string>& sort);
CheckError instanceError(std::string instance, InstanceFault fault);

CheckError opNotInLogic(std::string op, std::string logic);
CheckError badInterval(const TimeInterval& interval);
CheckError illegalDuration();
CheckError illFormedProbe(std::string op);
CheckError unknownTag(std::string tag);
CheckError unknownProbeRoot();
CheckError probeRootNotClosed();
CheckError illegalProbePath();
CheckError noSubcomponent();
CheckError unknownEventTarget();
CheckError eventProbeOutsideComponent();
CheckError unknownStateTarget();
CheckError probeOutsideProcess();

CheckError illTyped(const Exp* exp, const TypeExp* found,
                    const TypeExp* expected);
CheckError illTypedEquality(const Exp* exp, const TypeExp* left,
                            const TypeExp* right);
CheckError ambiguousQueueType(const Exp* exp, const TypeExp* type);
CheckError argCountMismatch(std::int32_t expected, std::int32_t found,
                            std::string function);
CheckError notAVariable(std::string name);
CheckError notAVariableInCall(std::string name);
CheckError notNullaryConstructor(std::string name);
CheckError notUnaryConstructor(std::string name);
CheckError notUnionConstructor(std::string name);
CheckError queueElemMismatch();
CheckError arrayElemMismatch();
CheckError unbound(std::string kind, std::string name);

CheckError declaredTwice(std::string kind, std::string name);
CheckError hides(std::string kind, std::string hiddenKind, std::string name);
CheckError attrNotByReference(std::string name);
CheckError emptyIntervalType();
CheckError illFormedConstant();
CheckError missingReturn();
CheckError illegalPriority(std::string name);
CheckError unknownEntryPoint(std::string name);
CheckError duplicateMains(std::string name);
CheckError severalTransitions(std::string state);
// An empty state name means the init statement.
CheckError noTarget(std::string state);
CheckError noMain();

CheckError constOutOfRange();
CheckError constQueueUnderflow();
CheckError constQueueOverflow();
// A value whose elements, written out, number more than 32-bit sizes hold.
CheckError constTooLarge();

// Instance faults; the instance name comes from instanceError.
InstanceFault varRefExpected(const Exp* argument);
InstanceFault expExpected(const Exp* argument);
InstanceFault sharedTypeMismatch(std::string variable, const TypeExp* found,
                                 const TypeExp* expected);
InstanceFault sharedAccessError(std::string variable,
                                const std::vector<ParamAttr>& found,
                                const std::vector<ParamAttr>& required);
InstanceFault portAttrError(std::string port,
                            const std::vector<PortMode>& found,
                            const std::vector<PortMode>& allowed);
InstanceFault profileMismatch(std::string port, ProfileArg found,
                              ProfileArg expected);
InstanceFault badArgCount(std::int32_t found, std::int32_t expected);
InstanceFault badPortParamCount(std::int32_t found, std::int32_t expected);

}  // namespace err

// The warnings of the initialisation and reachability analysis.
enum class InitWarningKind : std::uint8_t {
  UnreachableState, UnreachableStm, InvalidInitClause, ComponentUninit,
  StmUninit, Uninit,
};

struct InitWarning {
  InitWarningKind kind;
  Location location;
  std::string first;   // process, component or subject text; unused otherwise
  std::string second;  // state name or the variable names
};

// "a, b, c" in increasing byte order, as the Uninit warnings list names.
std::string joinVariableNames(std::vector<std::string> names);

}  // namespace velc
