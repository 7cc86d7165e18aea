#pragma once
// The text of one component inside the structure utilities: how two values
// of its type compare, how one prints, packs and unpacks. A component is a
// scalar C type or a Named structure; anything else stops the run.
//   printCompareField(type, a, b, indent, ctx): the comparison lines of a
//     and b, each a line feed and `indent` blanks, returning -1 or 1 on a
//     difference.
//   printSprintField(type, x, ctx): the print statement of x.
//   printPackField(type, x, ctx), printUnpackField(type, x, ctx): the call
//     that packs x, or unpacks into x, without its ";".
//   printCString(os, text): a C string literal of the text.
// They write to ctx.out (os) in place: the state record has a line of each
// per field.
#include <string>
#include <string_view>

#include "backend/c/c_type_utils.h"

namespace velc {

void printCompareField(const NormType& type, std::string_view a, std::string_view b, int indent,
                       TypeUtilsContext& ctx);
void printSprintField(const NormType& type, std::string_view x, const TypeUtilsContext& ctx);
void printPackField(const NormType& type, std::string_view x, const TypeUtilsContext& ctx);
void printUnpackField(const NormType& type, std::string_view x, const TypeUtilsContext& ctx);

void printCString(TextOut& os, std::string_view text);

// A component type that must be present.
const NormType& component(NormTypeRef type, const TypeUtilsContext& ctx);

}  // namespace velc
