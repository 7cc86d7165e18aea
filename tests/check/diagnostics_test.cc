/*
 * Compares the exact text of diagnostics, which the err:: functions build and printDiagnostic or
 * printInitWarning writes to a string stream. One test varies the severity, context and location,
 * the next keeps that header fixed and goes through the messages, and the last covers the warnings
 * that print a header of their own. Spaces and line ends count, so a change of wording or layout
 * must be repeated here.
 */
#include "check/diagnostics.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "syntax/tree/exp.h"

namespace velc {
namespace {

class Diagnostics : public ::testing::Test {
 protected:
  Options options;
  // This member does not clash with the namespace err: before "::" only namespaces, types and
  // templates are looked up.
  std::ostringstream err;
  std::ostringstream out;
  // streams points to the two streams above and env to streams and options, so these members must
  // live as long as env does.
  StreamCells streams{&err, &out};
  PrintEnv env{&streams, &options};
  Arena arena;

  std::string line(const CheckError& e, Location at = {3, 11},
                   const char* severity = "Error", const char* context = "ctx") {
    err.str("");
    printDiagnostic(e, at, env, severity, context);
    return err.str();
  }
};

TEST_F(Diagnostics, HeaderLayout) {
  EXPECT_EQ(line(err::noMain(), {-1, -1}, "Warning", "program"),
            "Warning: program: no main specified\n");
  EXPECT_EQ(line(err::missingReturn(), {0, 0}, "Error", "in function f"),
            "Error: in function f line 1: missing return in some execution path\n");
  EXPECT_EQ(line(err::emptyIntervalType(), {5, 2}, "Error", "interval type"),
            "Error: interval type line 3: empty interval type\n\n");
}

TEST_F(Diagnostics, Messages) {
  Exp* x = makeIdentExp(arena, "x");
  // A size of -1 prints as "?" in the expected type below.
  const TypeExp* q = makeQueueTy(arena, makeIntExp(arena, -1), intTy());
  // Argument order is easy to mix up here: illTyped takes the found type before the expected one
  // but prints them the other way round, and channelArityMismatch counts expressions as found (1)
  // and types as expected (2). An open bound prints as a bracket turned outwards, so above 2.5
  // without limit is "]2.5,...[". A profile without types prints as "sync" and its mode is
  // dropped.
  const std::vector<std::pair<CheckError, std::string>> cases = {
      {err::declaredTwice("type", "t"), "type t declared twice"},
      {err::hides("constructor", "constant or constructor", "A"),
       "constructor A hides a constant or constructor"},
      {err::unbound("channel identifier", "c"), "unbound channel identifier c"},
      {err::argCountMismatch(2, 3, "f"), "function f expects 2 arguments, got 3"},
      {err::argCountMismatch(1, -4, "f"), "function f expects 1 arguments, got -4"},
      {err::notAVariable("f"), "expected a variable, found: f"},
      {err::notAVariableInCall("f"), "expected a variable, found: f"},
      {err::notUnionConstructor("v"), "v is not a union constructor"},
      {err::illTyped(x, natTy(), q),
       "ill typed expression\n  in: x\n  expected: queue ? of int\n  found:    nat"},
      {err::illTypedEquality(x, boolTy(), intTy()),
       "ill typed equality\n  in: x\n  left:  bool\n  right: int"},
      {err::unauthorizedMode(true, "p"), "unauthorized communication mode (in)\non port p"},
      {err::unauthorizedMode(false, "p"), "unauthorized communication mode (out)\non port p"},
      {err::channelArityMismatch("p", {x}, {intTy(), boolTy()}),
       "channel arity mismatch in communication on port p\n  expected: 2\n  found:    1"},
      {err::syncPortsNotInSort({"a", "b"}, {}),
       "synchronized port(s) not in component sort\n   ports : a b\n   sort  : \n"},
      {err::noTarget(""), "no target statement in some path of init statement"},
      {err::noTarget("s"), "no target statement in some path from state s"},
      {err::sharedAccess("written", "v"), "shared variable v may not be written"},
      {err::badInterval(TimeInterval{TimeBound{Open{2.5}}, TimeBound{Infinite{}}}),
       "ill-formed or empty interval ]2.5,...["},
      {err::badInterval(TimeInterval{TimeBound{Closed{3}}, TimeBound{Open{1}}}),
       "ill-formed or empty interval [3,1["},
      {err::illFormedProbe("foo"), "ill formed probe, unknown operator foo..."},
      {err::instanceError("P", err::badArgCount(1, 2)),
       "bad argument count in instance of P\n   found   : 1\n   expected: 2"},
      {err::instanceError("P", err::sharedAccessError("v", {ParamAttr::Read},
                                                      {ParamAttr::Read, ParamAttr::Write})),
       "shared variable access error in instance of P for variable v\n   found   : read\n"
       "   should include: \n             read, write"},
      {err::instanceError("P", err::portAttrError("p", {PortMode::In, PortMode::Out},
                                                  {PortMode::Out})),
       "port attribute error in instance of P for port p\n   found   : in out \n"
       "   expected a subset of: \n             out "},
      {err::instanceError("P", err::profileMismatch("p", ProfileArg{{PortMode::In}, {}},
                                                    ProfileArg{{PortMode::In}, {intTy(), boolTy()}})),
       "profile mismatch in instance of P for port p\n   found   : sync\n   expected: in int # bool"},
      {err::instanceError("P", err::varRefExpected(x)),
       "variable reference expected in instance of P\n   found   : x\n"
       "   expected: some variable reference"},
  };
  // Each message is printed under the same default header, so the rows hold only the text after it
  // and omit the final line break.
  for (const auto& [e, expected] : cases) EXPECT_EQ(line(e), "Error: ctx line 12: " + expected + "\n");
}

TEST_F(Diagnostics, InitWarnings) {
  // printInitWarning takes no severity or context: it picks both from the kind of warning and the
  // names stored in it.
  auto warn = [&](const InitWarning& w) {
    err.str("");
    printInitWarning(w, env);
    return err.str();
  };
  EXPECT_EQ(warn({InitWarningKind::UnreachableState, {0, 7}, "P", "s2"}),
            "Warning: process 'P' line 8: state 's2' cannot be reached\n");
  EXPECT_EQ(warn({InitWarningKind::UnreachableStm, {0, -1}, "", ""}),
            "Warning: statement line 0: cannot be reached\n");
  // joinVariableNames sorts the names, so y, b, a is printed as a, b, y.
  EXPECT_EQ(warn({InitWarningKind::ComponentUninit, {0, 1}, "C",
                  joinVariableNames({"y", "b", "a"})}),
            "Warning: component 'C' line 2: a, b, y must be initialized before use\n");
  EXPECT_EQ(warn({InitWarningKind::InvalidInitClause, {0, 1}, "C", ""}),
            "Warning: component 'C' line 2: invalid init clause\n");
  // For this kind the stored text is printed as it stands, without a leading word or quotes.
  EXPECT_EQ(warn({InitWarningKind::Uninit, {0, 2}, "transition from s", "x"}),
            "Warning: transition from s line 3: x must be initialized before use\n");
}

}  // namespace
}  // namespace velc
