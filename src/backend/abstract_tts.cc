/*
 * Replaces the structured types of the late list and of the value probes by names, then prints the
 * result as normalised declarations. The two phases share the structure table: naming fills it and
 * printing reads its entries, so no text is written before all naming is done.
 */
#include "backend/abstract_tts.h"

namespace velc {

void printAbstractTts(Arena& arena, const std::vector<ComposeEntry>& lateList,
                      const std::vector<ValueProbeEntry>& valueProbes, StructTable& structs,
                      const NormPrintContext& print) {
  // Naming first, in the order the C writer names too, so the type
  // definitions cover every structure before any text is written.
  std::vector<ComposeEntry> named;
  named.reserve(lateList.size());
  for (const ComposeEntry& entry : lateList) {
    ComposeEntry out{nullptr, {}, entry.sectionKey};
    out.declarations.reserve(entry.declarations.size());
    for (NormDeclRef d : entry.declarations) out.declarations.push_back(nameProgramTypes(arena, structs, d));
    out.declaration = nameProgramTypes(arena, structs, entry.declaration);
    named.push_back(std::move(out));
  }
  // Done before the table is printed, since a probe could use a structure that no entry does; a
  // cell that holds null stays null.
  for (const ValueProbeEntry& probe : valueProbes)
    if (*probe.statement != nullptr) *probe.statement = nameStmTypes(arena, structs, *probe.statement);

  bool first = true;
  for (const ComposeEntry& entry : named) {
    if (first) {
      for (const StructEntry& s : structs.entries)
        printNormDecl(print, NormDecl{norm::TypeDef{s.name, s.type}});
      first = false;
    }
    for (NormDeclRef d : entry.declarations) printNormDecl(print, *d);
    printNormDecl(print, *entry.declaration);
  }
  *print.out << '\n';
}

}  // namespace velc
