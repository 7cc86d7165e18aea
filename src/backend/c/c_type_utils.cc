/*
 * Turns one normalised structure into the C functions that compare, print, pack and unpack it,
 * written straight to ctx.out, so the order of the calls is the order of the C text.
 * printTypeUtils picks the kind from the first letter of the name, checks that the type agrees,
 * and hands over to the matching Writer method or, for the state record, to printStateUtils.
 * Writer lays out the functions and leaves the text of a single component to the print...Field
 * helpers. Where pack and unpack have the same shape, one loop writes both, which keeps the order
 * of the packed parts equal on both sides.
 */
#include "backend/c/c_type_utils.h"

#include <limits>

#include "backend/c/c_state_record.h"
#include "backend/c/c_type_utils_fields.h"
#include "base/internal_failure.h"

namespace velc {

namespace {

// Needs nothing but the phase, so printTypeUtils can call it while the pointers of the context are
// still untested.
[[noreturn]] void fail(const TypeUtilsContext& ctx) { reportUnexpectedFailure("emit c", ctx.phase()); }

// The C type of the tag of n constants or constructors, as a component
// type, with its C text.
struct Tag {
  // type drives the pack and unpack calls and text declares the temporary they work on, so the two
  // must name the same C type.
  NormTypeRef type;
  const char* text;
};

// The limits apply to the count: 255 constants still take an unsigned char, 256 take an unsigned
// short and 65536 an unsigned int. The packed width follows from this choice, so both directions
// must get their tag from here with the same count.
Tag tagOf(std::size_t n) {
  if (n <= 255) return Tag{normUnsignedChar(), "unsigned char"};
  if (n <= 65535) return Tag{normUnsignedShort(), "unsigned short"};
  return Tag{normNat(), "unsigned int"};
}

// The structure's functions, written line by line: each line is a line
// feed, the indentation and the text.
struct Writer {
  // References, not copies: a Writer lives no longer than the printTypeUtils call that makes it.
  // The name is spliced into the function names and the parameter types alike.
  const std::string& name;
  TypeUtilsContext& ctx;
  TextOut& os;

  // Starts a line and leaves it open, so callers can append fragments or let a field helper
  // continue it. The line feed comes first; a line is closed by the next ln.
  TextOut& ln(int indent = 0) {
    return (os << '\n').blanks(static_cast<std::size_t>(indent));
  }
  // A function's first line, after an empty line.
  TextOut& start() {
    os << '\n';
    return ln();
  }
  void compare(const NormType& t, const std::string& a, const std::string& b, int indent) {
    printCompareField(t, a, b, indent, ctx);
  }
  // "data += " and the call that packs or unpacks x, on a line of its own.
  void packLine(bool pack, const NormType& t, std::string_view x, int indent) {
    // Works inside functions that have a moving pointer called data: the call returns the bytes it
    // used, and the addition moves data to the next component. Both helpers have the same
    // signature, which lets the conditional choose between them.
    ln(indent) << "data += ";
    (pack ? printPackField : printUnpackField)(t, x, ctx);
    os << ';';
  }

  void record(const norm::Record& r) {
    start() << "static int compare_" << name << " (struct " << name << " e1, struct " << name
            << " e2) {";
    // Fields are compared in declaration order and the first difference returns, so earlier fields
    // weigh more. A record without fields gets a function that just returns 0.
    for (const StructEntry& f : r.fields) {
      std::string c = cName(f.name);
      compare(component(f.type, ctx), "e1." + c, "e2." + c, 2);
    }
    ln(2) << "return 0;";
    ln() << "}";

    start() << "static char *sprint_" << name << " (char *buff, struct " << name
            << " *e, const struct pmap *pmap) {";
    recordBody(r, "e->");
    ln(2) << "return buff;";
    ln() << "}";

    // One pass writes pack_, the next unpack_, from the same field list. Unpacking reads the bytes
    // back in the order they were written, so a change to the field order or to one direction
    // alone would break the round trip.
    for (bool pack : {true, false}) {
      start() << "static size_t " << (pack ? "pack_" : "unpack_") << name << " (struct " << name
              << "* r, char* data) {";
      // Keeps the start, since each field moves data; the difference at the end is the number of
      // bytes used, which an enclosing structure adds to its own pointer.
      ln(2) << "const char* orig = data;";
      for (const StructEntry& f : r.fields) {
        std::string x = "r->" + cName(f.name);
        packLine(pack, component(f.type, ctx), x, 2);
      }
      ln(2) << "return data - orig;";
      ln() << "}";
    }
  }

  // The print lines of a record's fields, reached through `access`.
  void recordBody(const norm::Record& r, const std::string& access) {
    ln(2) << "PUTS(pmap->r.l);";
    bool first = true;
    for (const StructEntry& f : r.fields) {
      if (!first) ln(2) << "PUTS(pmap->r.s);";
      first = false;
      // The printed label is the source name with its own length, while the C member is reached
      // through cName. The length counts the characters before escaping, which is what the C
      // literal holds once compiled.
      ln(2) << "PUTN(" << f.name.size() << ",pmap->n,";
      printCString(os, f.name);
      os << "); PUTS(pmap->r.b); ";
      printSprintField(component(f.type, ctx), access + cName(f.name), ctx);
    }
    ln(2) << "PUTS(pmap->r.r);";
  }

  void enumeration(const norm::Enum& e) {
    start() << "static int compare_" << name << " (enum " << name << " e1, enum " << name
            << " e2) {";
    // Two tests instead of a subtraction keep the result to -1, 0 or 1, with no arithmetic on the
    // enum values.
    ln(2) << "if (e1 < e2) return -1;";
    ln(2) << "if (e1 > e2) return 1;";
    ln(2) << "return 0;";
    ln() << "}";

    start() << "static char *sprint_" << name << " (char *buff, enum " << name
            << " e, const struct pmap *pmap) {";
    ln(2) << "switch (e) {";
    for (const std::string& k : e.constants) {
      // The case label is the C constant that ctx.names gives for this enum and constant; the text
      // printed for it is the source name k.
      ln(4) << "case " << ctx.names->constant(name, k) << " : {PUTN(" << k.size() << ",pmap->n,";
      printCString(os, k);
      os << "); break;}";
    }
    ln(2) << "}";
    ln(2) << "return buff;";
    ln() << "}";

    Tag tag = tagOf(e.constants.size());
    start() << "static size_t pack_" << name << " (enum " << name << " e, char* data) {";
    ln(2) << "return ";
    printPackField(*tag.type, "e", ctx);
    os << ';';
    ln() << "}";

    start() << "static size_t unpack_" << name << " (enum " << name << "* e, char* data) {";
    // The tag may be narrower than the C enum, so the bytes go into a temporary of the tag's own
    // type and are then assigned. Unpacking through the enum's address would fill just a part of
    // it, or the wrong part on some platforms.
    ln(2) << tag.text << " tmp;";
    ln(2) << "const size_t res = ";
    printUnpackField(*tag.type, "tmp", ctx);
    os << ';';
    ln(2) << "*e = tmp;";
    ln(2) << "return res;";
    ln() << "}";
  }

  void array(const norm::Array& a) {
    // Tested once before any function is begun: a missing element type stops the run here, and the
    // reference then serves all the functions below.
    const NormType& el = component(a.element, ctx);
    start() << "static int compare_" << name << " (struct " << name << " e1, struct " << name
            << " e2) {";
    ln(2) << "size_t i = 0;";
    ln(2) << "for (i=0; i<" << a.length << "; i++) {";
    compare(el, "e1.at[i]", "e2.at[i]", 4);
    ln(2) << "}";
    ln(2) << "return 0;";
    ln() << "}";

    std::string j = ctx.loops->next('j', ctx.phase());
    start() << "static char *sprint_" << name << " (char *buff, struct " << name
            << " *e, const struct pmap *pmap) {";
    ln(2) << "int " << j << ';';
    ln(2) << "PUTS(pmap->a.l);";
    ln(2) << "for (" << j << "=0; " << j << '<' << a.length << "; " << j << "++) {";
    // The separator is printed before each element but the first, so three elements give two
    // separators and no trailing one.
    ln(4) << "if (" << j << ") {PUTS(pmap->a.s);}";
    ln(4);
    printSprintField(el, "e->at[" + j + "]", ctx);
    ln(2) << "}";
    ln(2) << "PUTS(pmap->a.r);";
    ln(2) << "return buff;";
    ln() << "}";

    // Up to 32 booleans fit the bits of one unsigned integer; 33 or more, and arrays of other
    // elements, take the loop below with one call per element. Code that computes packed sizes has
    // to draw the same line.
    if (el.is<norm::Bool>() && a.length >= 1 && a.length <= 32) {
      bitSet(a.length);
      return;
    }
    for (bool pack : {true, false}) {
      start() << "static size_t " << (pack ? "pack_" : "unpack_") << name << " (struct " << name
              << "* a, char* data) {";
      ln(2) << "const char* orig = data;";
      ln(2) << "size_t i = 0;";
      ln(2) << "for (i = 0; i < " << a.length << "; ++i) {";
      packLine(pack, el, "a->at[i]", 4);
      ln(2) << "}";
      ln(2) << "return data - orig;";
      ln() << "}";
    }
  }

  // Booleans packed as the bits of one unsigned integer, element i bit i;
  // each element is reduced to an unsigned 0 or 1 before it is shifted.
  void bitSet(std::int32_t n) {
    // The smallest type with at least n bits: 8 elements take an unsigned char, 9 an unsigned
    // short, 17 an unsigned int. Pack and unpack share this choice.
    const char* b = n <= 8 ? "unsigned char" : (n <= 16 ? "unsigned short" : "unsigned int");
    start() << "static size_t pack_" << name << " (struct " << name << "* a, char* data) {";
    ln(2) << "size_t i; " << b << " t = 0;";
    ln(2) << "for (i = 0; i < " << n << "; ++i) {";
    // With elements 0 and 3 true, t becomes 1 | 8 = 9. The cast makes the shift unsigned, so that
    // element 31 can reach the top bit without overflowing an int.
    ln(4) << "t |= (unsigned int)(a->at[i] != 0) << i;";
    ln(2) << "}";
    // memcpy copies the bytes without asking data to be aligned for the wider type; unpack reads
    // them back the same way, in the byte order of the machine.
    ln(2) << "memcpy(data, &t, sizeof(" << b << "));";
    ln(2) << "return sizeof(" << b << ");";
    ln() << "}";

    start() << "static size_t unpack_" << name << " (struct " << name << "* a, char* data) {";
    ln(2) << "size_t i; " << b << " t = 0;";
    ln(2) << "memcpy(&t, data, sizeof(" << b << "));";
    ln(2) << "for (i = 0; i < " << n << "; ++i) {";
    // Takes the lowest bit and then shifts, which undoes the packing from element 0 upwards: 9
    // gives 1, 0, 0, 1.
    ln(4) << "a->at[i] = t & 0x01;";
    ln(4) << "t >>= 1;";
    ln(2) << "}";
    ln(2) << "return sizeof(" << b << ");";
    ln() << "}";
  }

  void queue(const norm::Queue& q) {
    const NormType& el = component(q.element, ctx);
    start() << "static int compare_" << name << " (struct " << name << " e1, struct " << name
            << " e2) {";
    // The lengths come first, so a shorter queue sorts before a longer one whatever they hold.
    // Past this line both lengths are equal, and that is why the loop can run to e1.len and index
    // both queues.
    compare(*normInt(), "e1.len", "e2.len", 2);
    ln(2) << "{size_t i = 0;";
    ln(4) << "for (i=0; i< e1.len; i++) {";
    compare(el, "e1.at[i]", "e2.at[i]", 6);
    ln(4) << "}";
    ln(2) << "}";
    ln(2) << "return 0;";
    ln() << "}";

    std::string k = ctx.loops->next('q', ctx.phase());
    start() << "static char *sprint_" << name << " (char *buff, struct " << name
            << " *e, const struct pmap *pmap) {";
    ln(2) << "int " << k << ';';
    ln(2) << "PUTS(pmap->q.l);";
    ln(2) << "for (" << k << "=0; " << k << "<e->len; " << k << "++) {";
    ln(4) << "if (" << k << ") {PUTS(pmap->q.s);}";
    ln(4);
    printSprintField(el, "e->at[" + k + "]", ctx);
    ln(2) << "}";
    ln(2) << "PUTS(pmap->q.r);";
    ln(2) << "return buff;";
    ln() << "}";

    for (bool pack : {true, false}) {
      start() << "static size_t " << (pack ? "pack_" : "unpack_") << name << " (struct " << name
              << "* q, char* data) {";
      ln(2) << "const char* orig = data;";
      ln(2) << "int i = 0;";
      // The length leads the packed elements because unpacking needs it: q->len must be set before
      // the loop tests it. Slots beyond the length are neither packed nor restored.
      ln(2) << (pack ? "data += pack_unsigned_int(q->len, data);"
                     : "data += unpack_unsigned_int(&q->len, data);");
      ln(2) << "for( i = 0; i < q->len; ++i) {";
      packLine(pack, el, "q->at[i]", 4);
      ln(2) << "}";
      ln(2) << "return data - orig;";
      ln() << "}";
    }
  }

  void unionType(const norm::Union& u) {
    auto constant = [&](const norm::Constructor& k) { return ctx.names->constant(name, k.name); };
    start() << "static int compare_" << name << " (struct " << name << " e1, struct " << name
            << " e2) {";
    // The constructor decides first. Once both tests have passed the tags are equal, so a switch
    // on e1.con is enough to know that the same member of arg is in use on both sides.
    ln(2) << "if (e1.con < e2.con) return -1;";
    ln(2) << "if (e1.con > e2.con) return 1;";
    ln(2) << "switch (e1.con) {";
    for (const norm::Constructor& k : u.constructors)
      if (k.argument == nullptr) ln(4) << "case " << constant(k) << " : {break;}";
    for (const norm::Constructor& k : u.constructors) {
      if (k.argument == nullptr) continue;
      std::string member = ".arg." + cName(k.name);
      ln(4) << "case " << constant(k) << " : {";
      compare(*k.argument, "e1" + member, "e2" + member, 6);
      os << " break;}";
    }
    ln(2) << "}";
    ln(2) << "return 0;";
    ln() << "}";

    start() << "static char *sprint_" << name << " (char *buff, struct " << name
            << " *e, const struct pmap *pmap) {";
    ln(2) << "switch (e->con) {";
    for (const norm::Constructor& k : u.constructors) {
      // A constructor without argument prints its bare name; one with an argument also gets the
      // opening, middle and closing strings of the print map around it.
      if (k.argument == nullptr) {
        ln(4) << "case " << constant(k) << " : {PUTN(" << k.name.size() << ",pmap->n,";
        printCString(os, k.name);
        os << "); break;} ";
        continue;
      }
      ln(4) << "case " << constant(k) << " : {";
      ln(6) << "PUTS(pmap->c.l);";
      ln(6) << "PUTN(" << k.name.size() << ",pmap->n,";
      printCString(os, k.name);
      os << ");";
      ln(6) << "PUTS(pmap->c.b);";
      ln(6);
      printSprintField(*k.argument, "e->arg." + cName(k.name), ctx);
      ln(6) << "PUTS(pmap->c.r);";
      ln(6) << "break;}";
    }
    ln(2) << "}";
    ln(2) << "return buff;";
    ln() << "}";

    Tag tag = tagOf(u.constructors.size());
    for (bool pack : {true, false}) {
      start() << "static size_t " << (pack ? "pack_" : "unpack_") << name << " (struct " << name
              << "* u, char* data) {";
      ln(2) << "const char* orig = data;";
      if (pack) {
        packLine(true, *tag.type, "u->con", 2);
      } else {
        // As for enums, the tag is read into a temporary of its packed type. It must reach u->con
        // before the switch below, which uses it to choose the argument to unpack.
        ln(2) << tag.text << " tmp;";
        packLine(false, *tag.type, "tmp", 2);
        ln(2) << "u->con = tmp;";
      }
      ln(2) << "switch (u->con) {";
      for (const norm::Constructor& k : u.constructors) {
        if (k.argument == nullptr) continue;
        std::string x = "u->arg." + cName(k.name);
        ln(4) << "case " << constant(k) << ": data += ";
        (pack ? printPackField : printUnpackField)(*k.argument, x, ctx);
        os << "; break;";
      }
      // Covers the constructors without argument, which get no case: the tag is all that is packed
      // for them.
      ln(4) << "default: break;";
      ln(2) << "}";
      ln(2) << "return data - orig;";
      ln() << "}";
    }
  }
};

}  // namespace

std::string LoopNames::next(char letter, const PhaseContext& phase) {
  // Tested before the increment, since going past the largest int32 would be signed overflow. The
  // first call with 'j' gives "j0", a following one with 'q' gives "q1".
  if (counter == std::numeric_limits<std::int32_t>::max()) reportUnexpectedFailure("emit c", phase);
  return letter + std::to_string(counter++);
}

void printTypeUtils(const norm::TypeDef& structure, TypeUtilsContext& ctx) {
  const std::string& name = structure.name;
  // The empty name has to be caught here because the switch reads name[0]. The shared list is not
  // tested: without it isShared answers false.
  if (name.empty() || structure.type == nullptr || ctx.out == nullptr || ctx.loops == nullptr ||
      ctx.names == nullptr || ctx.sizes.structs == nullptr)
    fail(ctx);
  const NormType& type = *structure.type;
  Writer w{name, ctx, *ctx.out};
  w.os << "\n\n/* utilities for structure " << name << " */";
  switch (name[0]) {
    case 'v':
      // The letter alone is not enough here: the state record has one fixed name, and another name
      // beginning with v stops the run.
      if (name != "value" || !type.is<norm::Record>()) fail(ctx);
      printStateUtils(type, ctx);
      return;
    case 'r':
      if (!type.is<norm::Record>()) fail(ctx);
      w.record(*type.as<norm::Record>());
      // Records and arrays leave the switch by break to reach the shared storage step; the other
      // kinds return, so that being on the shared list gives them no storage here.
      break;
    case 'e':
      if (!type.is<norm::Enum>()) fail(ctx);
      w.enumeration(*type.as<norm::Enum>());
      return;
    case 'a':
      if (!type.is<norm::Array>()) fail(ctx);
      w.array(*type.as<norm::Array>());
      break;
    case 'q':
      if (!type.is<norm::Queue>()) fail(ctx);
      w.queue(*type.as<norm::Queue>());
      return;
    case 'u':
      if (!type.is<norm::Union>()) fail(ctx);
      w.unionType(*type.as<norm::Union>());
      return;
    default:
      fail(ctx);
  }
  if (ctx.isShared(name)) printSharedStorage(name, type, ctx);
}

}  // namespace velc
