#pragma once
// Parses (and by default checks) a source text for the tests of the JSON
// data step and the name flattener, and gives the step's run-wide cells.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/arena.h"
#include "base/options.h"
#include "base/phase_context.h"
#include "check/check_declarations.h"
#include "check/check_state.h"
#include "compile/convert/flatten_instance.h"
#include "compile/convert/json_data_step.h"
#include "syntax/parse_program.h"
#include "syntax/reducer_context.h"

namespace velc::json_test {

struct JsonRun {
  Options options;
  std::ostringstream err;
  std::ostringstream out;
  StreamCells streams{&err, &out};
  PhaseContext phase{&streams};
  Arena arena;
  DeclList decls;
  JsonStepCells cells;
  std::int32_t digits = 0;

  // The checked list; with check false the list as parsed. A syntax or
  // check error fails the test.
  const DeclList& load(const std::string& source, bool check = true) {
    std::istringstream in(source);
    ReducerContext ctx{&options, phase, &arena, {}};
    try {
      decls = parseProgram(in, ctx);
      if (check) {
        CheckState state(options, phase, arena);
        decls = checkDeclarations(decls, state);
      }
    } catch (const Bye&) {
      ADD_FAILURE() << "source rejected:\n" << err.str();
    }
    return decls;
  }

  std::optional<JsonDescription> gather(const std::vector<std::string>& arguments = {}) {
    return buildJsonDescription(decls, cells, digits, arguments,
                                CreationStamp{"Sat Dec 19 16:14:15 2026", "2.5.0"}, phase);
  }
  JsonDescription build(const std::vector<std::string>& arguments = {}) { return gather(arguments).value(); }

  // The instance node of the declaration `name` as the step makes it for a
  // main, also for a declaration that no main could name, having ports or
  // parameters.
  JsonNode flattenMain(std::string_view name) {
    const std::vector<DeclElement> elements = declElements(decls);
    FlattenContext cx(elements, cells.instanceCounter, cells.transitionLocations, cells.transitionRanges);
    const DeclElement* element = cx.findInstantiable(name);
    EXPECT_NE(element, nullptr) << name;
    return element ? JsonNode{flattenInstance(*element, {}, cx)} : JsonNode{};
  }
};

inline const ProcessNode& asProcess(const JsonNode& n) {
  return std::get<ProcessNode>(std::get<Instance>(n.node).node);
}
inline const ComponentNode& asComponent(const JsonNode& n) {
  return std::get<ComponentNode>(std::get<Instance>(n.node).node);
}
inline const std::vector<JsonNode>& asList(const JsonNode& n) {
  return std::get<NodeList>(n.node).nodes;
}

inline SourceRange range(std::int32_t l1, std::int32_t c1, std::int32_t l2, std::int32_t c2) {
  return SourceRange{SourcePos{l1, c1}, SourcePos{l2, c2}};
}

}  // namespace velc::json_test
