/*
 * Prints the C functions that compare, print, pack and unpack the state record, and the wrappers
 * that store a packed value behind its size. Each function over the fields is a list of lines, one
 * per field, made by the field printers of the type utilities. When the state has many fields the
 * lines go into numbered helpers, printed before the function that calls them in field order. The
 * prefix type comes from the size bounds and is used alike by the code that writes, skips and
 * reads the size.
 */
#include "backend/c/c_state_record.h"

#include <algorithm>

#include "backend/c/c_type_utils_fields.h"
#include "base/internal_failure.h"

namespace velc {

namespace {

// Starts a line instead of ending one, so the line stays open for what the caller appends, and a
// '\n' written just before it leaves a blank line.
TextOut& ln(TextOut& os, int indent = 0) {
  return (os << '\n').blanks(static_cast<std::size_t>(indent));
}

// The C names of the fields, made once for the four functions that list them.
using FieldNames = std::vector<std::string>;

// A prefix and the C name of a field, joined in one buffer that serves
// every field in turn.
class FieldPath {
 public:
  explicit FieldPath(std::string_view prefix) : text_(prefix), prefix_(prefix.size()) {}
  // The view points into text_ and holds until the next call on the same object.
  std::string_view operator()(const std::string& name) {
    text_.resize(prefix_);
    text_.append(name);
    return text_;
  }

 private:
  std::string text_;
  std::size_t prefix_;
};

// The lines of compare_value for fields [from, to).
void printCompareLines(const norm::Record& state, const FieldNames& names, std::size_t from, std::size_t to,
                       TypeUtilsContext& ctx) {
  // Two objects, because both paths are in use in the same call below.
  FieldPath a("e1->"), b("e2->");
  for (std::size_t i = from; i < to; ++i)
    printCompareField(component(state.fields[i].type, ctx), a(names[i]), b(names[i]), 2, ctx);
}

// The lines of sprint_value for fields [from, to), each after the
// separator but the first field's.
void printSprintLines(const norm::Record& state, const FieldNames& names, std::size_t from, std::size_t to,
                      TypeUtilsContext& ctx) {
  TextOut& os = *ctx.out;
  FieldPath x("v->");
  for (std::size_t i = from; i < to; ++i) {
    const StructEntry& f = state.fields[i];
    // i counts from the start of the state, not of the range, so a helper that begins at a later
    // field still prints the separator before it.
    if (i > 0) ln(os, 2) << "PUTS(pmap->r.s);";
    // The text shows the field's own name and length, while the member is read through its C name.
    ln(os, 2) << "PUTN(" << f.name.size() << ",pmap->n,";
    printCString(os, f.name);
    os << "); PUTS(pmap->r.b); ";
    printSprintField(component(f.type, ctx), x(names[i]), ctx);
  }
}

// Each line reads "data += ...;", so the field printer must write an expression that gives the
// number of bytes moved. One loop serves both directions, which keeps the field order of pack and
// unpack the same.
void printPackLines(const norm::Record& state, const FieldNames& names, bool pack, std::size_t from,
                    std::size_t to, TypeUtilsContext& ctx) {
  TextOut& os = *ctx.out;
  FieldPath x("v->");
  for (std::size_t i = from; i < to; ++i) {
    ln(os, 2) << "data += ";
    (pack ? printPackField : printUnpackField)(component(state.fields[i].type, ctx), x(names[i]), ctx);
    os << ';';
  }
}

}  // namespace

// The number of fields decides whether to split, the number of lines how. An empty result tells
// the caller to print the lines in the one function. Ranges are half open and the last may be
// short: with L lines per helper, 2L + 1 lines give [0, L), [L, 2L) and [2L, 2L + 1).
std::vector<std::pair<std::size_t, std::size_t>> stateHelperRanges(std::size_t fields, std::size_t lines) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  if (fields <= kStateFieldsInOneFunction) return ranges;
  for (std::size_t i = 0; i < lines; i += kStateLinesPerHelper)
    ranges.emplace_back(i, std::min(lines, i + kStateLinesPerHelper));
  return ranges;
}

// The type must be the structure written out: a Named type on the shared list would measure 8, the
// size of its key, and could give too narrow a prefix.
void printSharedStorage(const std::string& name, const NormType& type, TypeUtilsContext& ctx) {
  TextOut& os = *ctx.out;
  const char* p = storagePrefix(maxPackedSize(type, ctx.sizes)).type;
  os << '\n';
  ln(os) << "#ifdef SHARE";
  ln(os) << "int compare_ref_" << name << " (struct " << name << "* e1, struct " << name
         << "* e2) {";
  ln(os, 2) << "return compare_" << name << "(*e1,*e2);";
  ln(os) << "}";
  os << '\n';
  ln(os) << "void pack_with_size_" << name << " (struct " << name << "* x, char* data) {";
  // The size starts at the width of the prefix, so the stored number covers prefix and data: 40
  // packed bytes behind an unsigned char store 41, which is what the size function returns.
  ln(os, 2) << p << " size = sizeof(" << p << ");";
  ln(os, 2) << "size += pack_" << name << "(x,data + size);";
  ln(os, 2) << "*(" << p << " *)data = size;";
  ln(os) << "}";
  os << '\n';
  ln(os) << "void unpack_with_size_" << name << " (struct " << name << "* x, char* data) {";
  ln(os, 2) << "unpack_" << name << "(x,data + sizeof(" << p << "));";
  ln(os) << "}";
  os << '\n';
  ln(os) << "size_t size_" << name << " (char* data) {";
  ln(os, 2) << "return *(" << p << " *)data;";
  ln(os) << "}";
  os << '\n';
  // Both variants are printed because SHARE is decided when the C file is compiled. Callers of
  // these macros stay the same: they move a key under SHARE and the whole structure without it.
  ln(os) << "#define pack_shared_" << name << "(x,data)   pack_key(&" << name << "_storage,x,data)";
  ln(os) << "#define unpack_shared_" << name << "(x,data) unpack_key(&" << name
         << "_storage,x,data)";
  os << '\n';
  ln(os) << "#else";
  ln(os) << "#define pack_shared_" << name << "(x,data)   pack_" << name << "(x,data)";
  ln(os) << "#define unpack_shared_" << name << "(x,data) unpack_" << name << "(x,data)";
  ln(os) << "#endif";
}

void printStateUtils(const NormType& record, TypeUtilsContext& ctx) {
  TextOut& os = *ctx.out;
  const auto* fields = record.as<norm::Record>();
  if (fields == nullptr) reportUnexpectedFailure("emit c", ctx.phase());
  const norm::Record& state = *fields;
  const std::size_t count = state.fields.size();
  // Every field makes one line, so fields and lines are the same number here.
  const auto helpers = stateHelperRanges(count, count);
  FieldNames names;
  names.reserve(count);
  for (const StructEntry& f : state.fields) names.push_back(cName(f.name));
  for (std::size_t k = 0; k < helpers.size(); ++k) {
    os << '\n';
    ln(os) << kStateHelper << "int compare_value_" << k + 1 << " (struct value *e1, struct value *e2) {";
    printCompareLines(state, names, helpers[k].first, helpers[k].second, ctx);
    ln(os, 2) << "return 0;";
    ln(os) << "}";
  }
  os << '\n';
  ln(os) << "int compare_value (struct value *e1, struct value *e2) {";
  if (helpers.empty()) printCompareLines(state, names, 0, count, ctx);
  // Stops at the first helper with a nonzero result, so earlier fields decide the order, as they
  // do without helpers. The braces give each call an r of its own.
  for (std::size_t k = 0; k < helpers.size(); ++k)
    ln(os, 2) << "{int r = compare_value_" << k + 1 << "(e1,e2); if (r) return r;}";
  ln(os, 2) << "return 0;";
  ln(os) << "}";

  for (std::size_t k = 0; k < helpers.size(); ++k) {
    os << '\n';
    ln(os) << kStateHelper << "char *sprint_value_" << k + 1 << " (char *buff, struct value *v, const struct pmap *pmap) {";
    printSprintLines(state, names, helpers[k].first, helpers[k].second, ctx);
    ln(os, 2) << "return buff;";
    ln(os) << "}";
  }
  os << '\n';
  ln(os) << "static int sprint_value (int sz, char *buff, key s, const struct pmap *pmap) {";
  ln(os, 2) << "struct value *v = lookup(s);";
  // Holds back one byte of the buffer. avail is not declared in the printed text, so the generated
  // file must have it in scope for this function and the helpers.
  ln(os, 2) << "avail = sz - 1;";
  ln(os, 2) << "/* prints state into buff: */";
  ln(os, 2) << "PUTS(pmap->r.l);";
  if (helpers.empty()) printSprintLines(state, names, 0, count, ctx);
  // The helper gets buff by value and returns where it stopped; without the assignment the next
  // one would write over its text.
  for (std::size_t k = 0; k < helpers.size(); ++k) ln(os, 2) << "buff = sprint_value_" << k + 1 << " (buff, v, pmap);";
  ln(os, 2) << "PUTS(pmap->r.r);";
  // A negative avail means the text did not fit. Otherwise the result is the length used: with sz
  // 100, avail starts at 99, and if it ends at 89 the result is 100 - 89 - 1 = 10.
  ln(os, 2) << "return (avail<0) ? -1 : (sz - avail - 1);";
  ln(os) << "}";

  for (const char* map : {"state", "json_state"}) {
    os << '\n';
    ln(os) << "int sprint_" << map << " (int sz, char *buff, key s) {";
    ln(os, 2) << "return sprint_value (sz, buff, s, &" << (map[0] == 's' ? "vlmPmap" : "jsonPmap")
              << ");";
    ln(os) << "}";
  }

  // Pack and unpack have the same shape, and both return the distance that data moved, which is
  // what lets a caller add the result to its own pointer.
  for (bool pack : {true, false}) {
    const char* name = pack ? "pack_value" : "unpack_value";
    for (std::size_t k = 0; k < helpers.size(); ++k) {
      os << '\n';
      ln(os) << kStateHelper << "size_t " << name << '_' << k + 1 << " (struct value* v, char* data) {";
      ln(os, 2) << "const char* orig = data;";
      printPackLines(state, names, pack, helpers[k].first, helpers[k].second, ctx);
      ln(os, 2) << "return data - orig;";
      ln(os) << "}";
    }
    os << '\n';
    ln(os) << "size_t " << name << " (struct value* v, char* data) {";
    ln(os, 2) << "const char* orig = data;";
    if (helpers.empty()) printPackLines(state, names, pack, 0, count, ctx);
    // data is passed by value, so the caller must advance it by the result before the next helper
    // starts.
    for (std::size_t k = 0; k < helpers.size(); ++k) ln(os, 2) << "data += " << name << '_' << k + 1 << "(v, data);";
    ln(os, 2) << "return data - orig;";
    ln(os) << "}";
  }

  // The bound covers the file compiled with and without SHARE, since one prefix type is printed
  // for both.
  SizePrefix prefix = statePrefix(stateSizeBound(record, ctx.sizes, ctx.share));
  const char* p = prefix.type;
  os << "\n\n";
  if (prefix.hashed) {
    ln(os) << "void pack_with_size_value (struct value* v, char* data) {";
    // The layout is hash, prefix, packed fields, and the size counts all three: 200 packed bytes
    // behind an unsigned short give 4 + 2 + 200 = 206.
    ln(os, 2) << p << " size = sizeof(int) + sizeof(" << p << ");";
    ln(os, 2) << "size += pack_value(v,data + size);";
    ln(os, 2) << "*(" << p << " *)(data + sizeof(int)) = size;";
    // Must follow the store of the size, because the hash covers the prefix as well as the fields:
    // 202 bytes from offset 4 in a state of 206. The result goes into the first four bytes,
    // outside the hashed range.
    ln(os, 2) << "MurmurHash3_x86_32(data + sizeof(int), size - sizeof(int), 42, (void*)data);";
    ln(os) << "}";
    os << '\n';
    ln(os) << "void unpack_with_size_value (struct value* v, char* data) {";
    ln(os, 2) << "unpack_value(v,data + sizeof(int) + sizeof(" << p << "));";
    ln(os) << "}";
    os << '\n';
    ln(os) << "size_t size_value(char* data) {";
    ln(os, 2) << "return *(" << p << " *)(data + sizeof(int));";
    ln(os) << "}";
    return;
  }
  // Without a hash the prefix sits at offset 0, and pack, unpack and size must agree on that: 100
  // packed bytes behind an unsigned char store 101.
  ln(os) << "void pack_with_size_value (struct value* v, char* data) {";
  ln(os, 2) << p << " size = sizeof(" << p << ");";
  ln(os, 2) << "size += pack_value(v,data + size);";
  ln(os, 2) << "*(" << p << " *)data = size;";
  ln(os) << "}";
  os << '\n';
  ln(os) << "void unpack_with_size_value (struct value* v, char* data) {";
  ln(os, 2) << "unpack_value(v,data + sizeof(" << p << "));";
  ln(os) << "}";
  os << '\n';
  ln(os) << "size_t size_value(char* data) {";
  ln(os, 2) << "return *(" << p << " *)(data);";
  ln(os) << "}";
}

}  // namespace velc
