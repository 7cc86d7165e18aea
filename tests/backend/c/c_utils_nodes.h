#pragma once
// A structure table built by hand, with the names the tests choose, and the
// text of the structure utilities written over it.
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "../../compile/late_pass_nodes.h"
#include "backend/c/c_type_utils.h"

namespace velc {

struct CUtilsNodes : LatePassNodes {
  StructTable table;
  SharedStructures shared;
  LoopNames loops;
  bool share = true;
  std::unordered_set<std::string> identifiers;  // other C names of the file

  // Enters the structure under that name; the Named type of it.
  NormTypeRef define(const std::string& name, NormTypeRef type) {
    table.byName.emplace(name, table.entries.size());
    table.entries.push_back(StructEntry{name, type});
    table.index.emplace(type, name);
    return named(name);
  }
  NormTypeRef named(const std::string& name) { return t(norm::Named{name}); }
  NormTypeRef enumeration(std::vector<std::string> constants) {
    return t(norm::Enum{std::move(constants)});
  }
  NormTypeRef array(std::int32_t n, NormTypeRef element) { return t(norm::Array{n, element}); }
  NormTypeRef unionOf(std::vector<norm::Constructor> constructors) {
    return t(norm::Union{std::move(constructors)});
  }

  // The utilities of the structure of the table with that name, or of the
  // state record when the type is given.
  std::string utils(const std::string& name, NormTypeRef type = nullptr) {
    TextOut out;
    CNames names(table, identifiers);
    TypeUtilsContext ctx{&out, SizeContext(&table, &shared, phase), share, &loops, &names};
    printTypeUtils(norm::TypeDef{name, type != nullptr ? type : table.find(name)}, ctx);
    return out.str();
  }
  std::string state(std::vector<StructEntry> fields) { return utils("value", record(std::move(fields))); }
};

// The head of the text of one structure.
inline std::string heading(const std::string& name) {
  return "\n\n/* utilities for structure " + name + " */\n";
}

}  // namespace velc
