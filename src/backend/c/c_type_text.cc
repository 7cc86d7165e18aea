/*
 * Writes the C declaration of a normalised type, choosing the form by the kind of its node.
 * Scalars and named types put the declarator after the type; enums, records, arrays, queues and
 * unions use it as their tag and write out the full definition, with each member going back
 * through print_Type. The closing semicolon is left to the caller.
 */
#include "backend/c/c_type_text.h"

#include "backend/c/c_names.h"
#include "base/internal_failure.h"

namespace velc {

namespace {

struct TypeWriter {
  std::string_view d;
  const CTypeContext& ctx;
  TextOut& os;

  // The scalar word, then a blank and the declarator when there is one.
  void scalar(const char* word) const {
    // With an empty declarator only the type is written, as a cast needs.
    os << word;
    if (!d.empty()) os << ' ' << d;
  }
  // A line of the structure: the member's declaration, without its ";".
  void member(std::string_view name, NormTypeRef type, const char* indent) const {
    os << '\n' << indent;
    if (type == nullptr) reportUnexpectedFailure("print_Type", ctx.phase);
    print_Type(name, *type, ctx);
  }

  void operator()(const norm::Bool&) const { scalar("bool"); }
  void operator()(const norm::Nat&) const { scalar("unsigned int"); }
  void operator()(const norm::Int&) const { scalar("int"); }
  // Plain char is unsigned on some targets.
  void operator()(const norm::Char&) const { scalar("signed char"); }
  void operator()(const norm::UnsignedChar&) const { scalar("unsigned char"); }
  void operator()(const norm::Short&) const { scalar("short"); }
  void operator()(const norm::UnsignedShort&) const { scalar("unsigned short"); }

  void operator()(const norm::Named& n) const {
    // The name must lead directly to an enum or a structure: a name for a scalar or for another
    // name, or a missing table, stops the run.
    NormTypeRef s = ctx.structs != nullptr ? ctx.structs->find(n.name) : nullptr;
    if (s == nullptr) reportUnexpectedFailure("print_Named_Type", ctx.phase);
    if (s->is<norm::Enum>()) {
      os << "enum " << n.name;
    } else if (s->is<norm::Union>() || s->is<norm::Record>() || s->is<norm::Array>() ||
               s->is<norm::Queue>()) {
      os << "struct " << n.name;
    } else {
      reportUnexpectedFailure("print_Named_Type", ctx.phase);
    }
    if (!d.empty()) os << ' ' << d;
  }

  std::string constant(std::string_view k) const {
    return ctx.names != nullptr ? ctx.names->constant(d, k) : cName(k);
  }

  void operator()(const norm::Enum& e) const {
    os << "enum " << d << " {";
    bool first = true;
    for (const std::string& k : e.constants) {
      if (!first) os << ',';
      first = false;
      os << constant(k);
    }
    os << '}';
  }
  void operator()(const norm::Record& r) const {
    os << "struct " << d << " {";
    for (const StructEntry& f : r.fields) {
      member(cName(f.name), f.type, "  ");
      os << ';';
    }
    os << "\n}";
  }
  // The array sits inside a struct because C can assign and return structs but not bare arrays.
  // The length follows the member's declarator, so three int elements give "int at[3];".
  void operator()(const norm::Array& a) const {
    os << "struct " << d << " {";
    member("at", a.element, "  ");
    os << '[' << a.length << "];\n}";
  }
  void operator()(const norm::Queue& q) const {
    os << "struct " << d << " {\n  unsigned int len;";
    member("at", q.element, "  ");
    os << '[' << q.capacity << "];\n}";
  }
  void operator()(const norm::Union& u) const {
    os << "struct " << d << " {\n  enum  {";
    bool first = true;
    for (const norm::Constructor& c : u.constructors) {
      if (!first) os << ',';
      first = false;
      os << constant(c.name);
    }
    os << "} con;\n  union {";
    // Constructors without an argument get no member. The none member written after the loop keeps
    // the union from being empty when no constructor has one.
    for (const norm::Constructor& c : u.constructors)
      if (c.argument != nullptr) {
        member(cName(c.name), c.argument, "    ");
        os << ';';
      }
    os << "\n    int none;\n  } arg;\n}";
  }

  // Chosen only for kinds without an overload above, such as norm::Interval, which must have been
  // replaced by its representation before it gets here.
  template <class T>
  void operator()(const T&) const {
    reportUnexpectedFailure("print_Type", ctx.phase);
  }
};

}  // namespace

void print_Type(std::string_view declarator, const NormType& type, const CTypeContext& ctx) {
  std::visit(TypeWriter{declarator, ctx, *ctx.out}, type.node);
}

}  // namespace velc
