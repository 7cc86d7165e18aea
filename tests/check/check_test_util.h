#pragma once
// Parses a source text and runs the declaration checks on it, keeping the
// tree, the check state and the diagnostics for inspection.
//
//   CheckRun run;
//   run.check("const c : int is 1 + 2");
//   EXPECT_EQ(run.errors(), "...");
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "check/check_declarations.h"
#include "base/options.h"
#include "base/phase_context.h"
#include "base/arena.h"
#include "syntax/parse_program.h"
#include "syntax/reducer_context.h"

namespace velc {

// The options, streams, arena and check state of one run of the checks.
struct CheckSetup {
  Options options;
  std::ostringstream err;
  std::ostringstream out;
  StreamCells streams{&err, &out};
  Arena arena;
  CheckState state{options, PhaseContext{&streams}, arena};
};

struct CheckRun : CheckSetup {
  DeclList parsed;
  DeclList checked;
  bool stopped = false;

  // False when the run was stopped (a syntax error or a counted error).
  bool check(const std::string& source) {
    if (!parse(source)) return false;
    try {
      checked = checkDeclarations(parsed, state);
    } catch (const Bye&) {
      stopped = true;
    }
    return !stopped;
  }

  bool parse(const std::string& source) {
    std::istringstream in(source);
    ReducerContext ctx{&options, PhaseContext{&streams}, &arena, {}};
    try {
      parsed = parseProgram(in, ctx);
    } catch (const Bye&) {
      stopped = true;
    }
    return !stopped;
  }

  std::string errors() const { return err.str(); }

  // The binding of "v%" name in the global scope, as kind T.
  template <class T>
  const T* value(const std::string& name) const {
    return lookupAs<T>(state.global, envKey(ns::value, name));
  }
};

}  // namespace velc
