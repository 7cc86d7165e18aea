/*
 * Writes base.h and the sections of base.c that stand before the process: the storage block, then
 * the program's utilities, externs and functions. The text is laid down so that C meets
 * declarations ahead of uses. The structure table, shared structures and declarations are read
 * from the parts, so prepareCFile has to fill them first.
 */
#include "backend/c/c_file_writer_parts.h"

#include "backend/c/c_stm_text_function.h"
#include "backend/c/c_type_text.h"
#include "base/internal_failure.h"

namespace velc {

namespace {

void declare(CFileParts& parts, TextOut& out, std::string_view declarator, NormTypeRef type) {
  if (type == nullptr) reportUnexpectedFailure("print_Type", parts.phase);
  print_Type(declarator, *type, CTypeContext{&out, parts.phase, parts.structs, &parts.names});
}

// The result type is printed around the extern's name, and the arguments with an empty declarator,
// which leaves bare types parted by commas.
void writeExtern(CFileParts& parts, const norm::ExternDef& e) {
  TextOut& os = parts.c;
  os << "\n\n/* C function " << e.name << " */\nextern ";
  declare(parts, os, e.name, e.result);
  os << " (";
  bool first = true;
  for (NormTypeRef t : e.argTypes) {
    if (!first) os << ',';
    first = false;
    declare(parts, os, "", t);
  }
  os << ");";
}

}  // namespace

void writeHeaderFile(CFileParts& parts, TextOut& h) {
  parts.c.flush();
  h << "\n/* velmor headers */\n#include \"velmor.h\"";
  for (const StructEntry& s : parts.structs->entries) {
    h << "\n\n";
    declare(parts, h, s.name, s.type);
    h << ';';
  }
  h << "\n\n";
  h.flush();
}

void writeStorageBlock(CFileParts& parts, const std::string& headerName) {
  TextOut& os = parts.c;
  os << "\n\n/* velmor and private headers */\n#include \"" << headerName << "\"\n\n"
     << "/* storage headers */\n#include \"pack.h\"\n#include \"store.h\"\n\nstatic storage_t values_storage;";
  // The extra storages stand under SHARE, as do their set-up in initial and their closing in
  // final; the three blocks must list the same names.
  if (!parts.shared.empty()) {
    os << "\n#ifdef SHARE";
    for (const std::string& x : parts.shared.names()) os << "\nstatic storage_t " << x << "_storage;";
    os << "\n#endif";
  }
  os << "\n#define lookup(s)   lookup_data(&values_storage,s)"
        "\n#define store(v)    store_data(&values_storage,v)"
        "\n\nstatic int avail;    /* for sprint_* */"
        "\nstatic char tmpbuff[16]; /* for sprint_* */";
}

void writeDeclarations(CFileParts& parts, const Options& options) {
  TypeUtilsContext utilities = parts.utilities(options.share != 0);
  // Utilities precede the functions, whose bodies can then call them; declarations that are
  // neither externs nor functions write nothing.
  for (const StructEntry& s : parts.structs->entries) printTypeUtils(norm::TypeDef{s.name, s.type}, utilities);
  for (NormDeclRef d : parts.declarations) {
    if (const auto* e = d->as<norm::ExternDef>()) {
      writeExtern(parts, *e);
    } else if (const auto* f = d->as<norm::FunctionDef>()) {
      printVelmorFunction(parts.exp, *f);
    }
  }
}

}  // namespace velc
