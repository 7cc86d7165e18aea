#include "backend/c/c_type_utils_fields.h"

#include "base/internal_failure.h"

namespace velc {

namespace {

[[noreturn]] void fail(const TypeUtilsContext& ctx) { reportUnexpectedFailure("emit c", ctx.phase()); }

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
  NormTypeRef s = ctx.structs().find(n.name);
  if (s == nullptr) fail(ctx);
  return s->is<norm::Enum>();
}

void line(TextOut& os, int indent) {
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
    os << "{int r = compare_" << n->name << '(' << a << ',' << b << "); if (r) return r;}";
  } else {
    fail(ctx);
  }
}

std::string sprintField(const NormType& type, std::string_view x, const TypeUtilsContext& ctx) {
  std::string s;
  if (type.is<norm::Bool>()) {
    s.append("if (").append(x).append(
        ") {PUTN(4,pmap->n,\"true\");} else {PUTN(5,pmap->n,\"false\");}");
  } else if (const Scalar* k = scalarOf(type)) {
    s.append("PUTV(\"").append(k->format).append("\",").append(x).append(");");
  } else if (const auto* n = type.as<norm::Named>()) {
    s.append("buff = sprint_").append(n->name).append(" (buff,");
    if (!namesEnum(*n, ctx)) s.push_back('&');
    s.append(x).append(",pmap);");
  } else {
    fail(ctx);
  }
  return s;
}

std::string packField(const NormType& type, std::string_view x, const TypeUtilsContext& ctx) {
  std::string s;
  if (type.is<norm::Bool>()) {
    s.append("pack_bool(").append(x);
  } else if (const Scalar* k = scalarOf(type)) {
    s.append("pack_").append(k->pack).append("(").append(x);
  } else if (const auto* n = type.as<norm::Named>()) {
    bool byValue = namesEnum(*n, ctx);
    s.append(ctx.isShared(n->name) ? "pack_shared_" : "pack_").append(n->name).append("(");
    if (!byValue) s.push_back('&');
    s.append(x);
  } else {
    fail(ctx);
  }
  return s.append(", data)");
}

std::string unpackField(const NormType& type, std::string_view x, const TypeUtilsContext& ctx) {
  std::string s;
  if (type.is<norm::Bool>()) {
    s.append("unpack_bool(");
  } else if (const Scalar* k = scalarOf(type)) {
    s.append("unpack_").append(k->pack).append("(").append(k->cast);
  } else if (const auto* n = type.as<norm::Named>()) {
    namesEnum(*n, ctx);  // the entry must exist
    s.append(ctx.isShared(n->name) ? "unpack_shared_" : "unpack_").append(n->name).append("(");
  } else {
    fail(ctx);
  }
  return s.append("&(").append(x).append("), data)");
}

std::string cString(std::string_view text) {
  std::string s;
  s.reserve(text.size() + 2);
  s.push_back('"');
  for (std::size_t p; (p = text.find_first_of("\"\\")) != std::string_view::npos; text.remove_prefix(p + 1))
    s.append(text.substr(0, p)).append(1, '\\').append(1, text[p]);
  s.append(text);
  s.push_back('"');
  return s;
}

}  // namespace velc
