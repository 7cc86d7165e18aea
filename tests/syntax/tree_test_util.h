#pragma once
// Parses a source text the way the driver does and keeps everything the
// tree lives in, so tree tests can inspect the DeclList.
//
//   TreeRun run;                  // default options
//   run.options.obs = 1;          // set options before parse()
//   ASSERT_TRUE(run.parse("process P is states s"));
//   const auto& p = run.decl<ProcessDecl>(0);
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>

#include "base/options.h"
#include "base/phase_context.h"
#include "base/arena.h"
#include "syntax/parse_program.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/decl.h"

namespace velc {

struct TreeRun {
  Options options;
  std::ostringstream err;
  std::ostringstream out;
  StreamCells streams{&err, &out};
  Arena arena;
  ReducerContext ctx;
  DeclList decls;
  bool stopped = false;

  TreeRun() {
    options.check = 0;  // "-p"
    ctx.options = &options;
    ctx.phase.streams = &streams;
    ctx.arena = &arena;
  }
  TreeRun(const TreeRun&) = delete;
  TreeRun& operator=(const TreeRun&) = delete;

  // True when the run was not stopped; the diagnostics are in errors().
  bool parse(const std::string& source) {
    std::istringstream in(source);
    decls.clear();
    stopped = false;
    ctx.locationStack.clear();
    try {
      decls = parseProgram(in, ctx);
    } catch (const Bye&) {
      stopped = true;
    }
    return !stopped;
  }

  std::string errors() const { return err.str(); }

  // The i-th declaration as kind T; fails the test when it is another kind.
  template <class T>
  const T& decl(std::size_t i) const {
    EXPECT_LT(i, decls.size());
    const T* p = std::get_if<T>(&decls.at(i)->node);
    EXPECT_NE(p, nullptr) << "declaration " << i << " has kind index "
                          << decls.at(i)->node.index();
    if (!p) throw std::runtime_error("wrong declaration kind");
    return *p;
  }
};

}  // namespace velc
