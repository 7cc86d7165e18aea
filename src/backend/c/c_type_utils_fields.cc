/*
 * Writes the C fragments that handle one component of a structure, choosing them by its type. The
 * helpers test in the same order: booleans, then the scalar table, then named structures, whose
 * own generated functions are called; a type that fits none stops the run. Nested structures are
 * therefore handled by calls in the generated C and not by recursion here. An enum goes by value
 * and another structure by address when printed or packed, a choice that must agree with the
 * parameter lists printTypeUtils writes.
 */
#include "backend/c/c_type_utils_fields.h"

#include "base/internal_failure.h"

namespace velc {

namespace {

[[noreturn]] void fail(const TypeUtilsContext& ctx) { reportUnexpectedFailure("emit c", ctx.phase()); }

// One row per C scalar, so that printing, packing and unpacking cannot disagree about a type. Bool
// has no row, which is why callers test it first.
struct Scalar {
  const char* format;  // of PUTV
  const char* pack;    // pack_ and unpack_ suffix
  const char* cast;    // of the unpack address, "" for none
};

// The scalar C types of components; nullptr for the others.
const Scalar* scalarOf(const NormType& t) {
  static const Scalar kChar{"%hhd", "char", ""};
  static const Scalar kUnsignedChar{"%hhu", "unsigned_char", "(unsigned char*)"};
  static const Scalar kShort{"%hd", "short", ""};
  static const Scalar kUnsignedShort{"%hu", "unsigned_short", "(unsigned short*)"};
  static const Scalar kInt{"%d", "int", ""};
  static const Scalar kNat{"%u", "unsigned_int", ""};
  if (t.is<norm::Char>()) return &kChar;
  if (t.is<norm::UnsignedChar>()) return &kUnsignedChar;
  if (t.is<norm::Short>()) return &kShort;
  if (t.is<norm::UnsignedShort>()) return &kUnsignedShort;
  if (t.is<norm::Int>()) return &kInt;
  if (t.is<norm::Nat>()) return &kNat;
  return nullptr;
}

// Whether the named structure is an enum (passed by value) or another
// structure (passed by address).
bool namesEnum(const norm::Named& n, const TypeUtilsContext& ctx) {
  // A name that the structure table lacks stops the run, so no call to a function of an unknown
  // structure is completed.
  NormTypeRef s = ctx.structs().find(n.name);
  if (s == nullptr) fail(ctx);
  return s->is<norm::Enum>();
}

void line(TextOut& os, int indent) {
  // A negative indent writes no line feed either: the statement then continues the open line.
  if (indent < 0) return;
  (os << '\n').blanks(static_cast<std::size_t>(indent));
}

}  // namespace

const NormType& component(NormTypeRef type, const TypeUtilsContext& ctx) {
  if (type == nullptr) fail(ctx);
  return *type;
}

void printCompareField(const NormType& type, std::string_view a, std::string_view b, int indent,
                       TypeUtilsContext& ctx) {
  TextOut& os = *ctx.out;
  if (type.is<norm::Bool>()) {
    line(os, indent);
    // Compares truth, not stored values: with a = 2 and b = 1 neither test fires and the two count
    // as equal. False sorts before true.
    os << "if (!(" << a << ") && (" << b << ")) return -1;";
    line(os, indent);
    os << "if ((" << a << ") && !(" << b << ")) return 1;";
  } else if (scalarOf(type) != nullptr) {
    line(os, indent);
    os << "if ((" << a << ") < (" << b << ")) return -1;";
    line(os, indent);
    os << "if ((" << a << ") > (" << b << ")) return 1;";
  } else if (const auto* n = type.as<norm::Named>()) {
    if (ctx.structs().find(n->name) == nullptr) fail(ctx);
    line(os, indent);
    // The braces give each r its own scope, so many such lines can stand in one function. Both
    // sides are passed by value, enums and structures alike.
    os << "{int r = compare_" << n->name << '(' << a << ',' << b << "); if (r) return r;}";
  } else {
    fail(ctx);
  }
}

void printSprintField(const NormType& type, std::string_view x, const TypeUtilsContext& ctx) {
  TextOut& os = *ctx.out;
  if (type.is<norm::Bool>()) {
    os << "if (" << x << ") {PUTN(4,pmap->n,\"true\");} else {PUTN(5,pmap->n,\"false\");}";
  } else if (const Scalar* k = scalarOf(type)) {
    os << "PUTV(\"" << k->format << "\"," << x << ");";
  } else if (const auto* n = type.as<norm::Named>()) {
    // The nested printer is given buff and returns it, and the assignment hands the result to the
    // statements that follow.
    os << "buff = sprint_" << n->name << " (buff,";
    if (!namesEnum(*n, ctx)) os << '&';
    os << x << ",pmap);";
  } else {
    fail(ctx);
  }
}

void printPackField(const NormType& type, std::string_view x, const TypeUtilsContext& ctx) {
  TextOut& os = *ctx.out;
  if (type.is<norm::Bool>()) {
    os << "pack_bool(" << x;
  } else if (const Scalar* k = scalarOf(type)) {
    os << "pack_" << k->pack << '(' << x;
  } else if (const auto* n = type.as<norm::Named>()) {
    bool byValue = namesEnum(*n, ctx);
    // A shared structure is packed through its pack_shared_ function. For a field x, an unshared
    // record r3 gives "pack_r3(&x, data)" and an enum e2 gives "pack_e2(x, data)".
    os << (ctx.isShared(n->name) ? "pack_shared_" : "pack_") << n->name << '(';
    if (!byValue) os << '&';
    os << x;
  } else {
    fail(ctx);
  }
  os << ", data)";
}

void printUnpackField(const NormType& type, std::string_view x, const TypeUtilsContext& ctx) {
  TextOut& os = *ctx.out;
  if (type.is<norm::Bool>()) {
    os << "unpack_bool(";
  } else if (const Scalar* k = scalarOf(type)) {
    os << "unpack_" << k->pack << '(' << k->cast;
  } else if (const auto* n = type.as<norm::Named>()) {
    namesEnum(*n, ctx);  // the entry must exist
    os << (ctx.isShared(n->name) ? "unpack_shared_" : "unpack_") << n->name << '(';
  } else {
    fail(ctx);
  }
  // Unpacking writes into x, so even an enum or a scalar goes by address here; the tail is common
  // to all the branches.
  os << "&(" << x << "), data)";
}

void printCString(TextOut& os, std::string_view text) {
  // A plain loop: find_first_of looks each character up in its set.
  os << '"';
  // from marks the first character not yet written. For a"b the quote at 1 flushes a, writes \"
  // and sets from to 2; the last line then writes b.
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '"' || text[i] == '\\') {
      os << text.substr(from, i - from) << '\\' << text[i];
      from = i + 1;
    }
  os << text.substr(from) << '"';
}

}  // namespace velc
