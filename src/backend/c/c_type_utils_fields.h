#pragma once
// The text of one component inside the structure utilities: how two values
// of its type compare, how one prints, packs and unpacks. A component is a
// scalar C type or a Named structure; anything else stops the run.
//   printCompareField(type, a, b, indent, ctx): the comparison lines of a
//     and b, each a line feed and `indent` blanks, returning -1 or 1 on a
//     difference.
//   sprintField(type, x, ctx): the print statement of x.
//   packField(type, x, ctx), unpackField(type, x, ctx): the call that packs
//     x, or unpacks into x, without its ";".
//   cString(text): a C string literal of the text.
#include <string>
#include <string_view>

#include "backend/c/c_type_utils.h"

namespace velc {

void printCompareField(const NormType& type, std::string_view a, std::string_view b, int indent,
                       TypeUtilsContext& ctx);
std::string sprintField(const NormType& type, std::string_view x, const TypeUtilsContext& ctx);
std::string packField(const NormType& type, std::string_view x, const TypeUtilsContext& ctx);
std::string unpackField(const NormType& type, std::string_view x, const TypeUtilsContext& ctx);

std::string cString(std::string_view text);

// A component type that must be present.
const NormType& component(NormTypeRef type, const TypeUtilsContext& ctx);

}  // namespace velc
