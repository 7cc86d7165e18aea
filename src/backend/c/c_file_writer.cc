#include "backend/c/c_file_writer.h"

#include <sstream>

#include "backend/c/c_file_writer_parts.h"
#include "backend/c/c_file_writer_preamble.h"
#include "base/internal_failure.h"
#include "compile/late/stm_var_sets.h"

namespace velc {

namespace {

// The guard search of pre_: into blocks, down the first parts of
// sequences, up to an "on".
bool hasGuardFunction(NormStmRef s) {
  for (;;) {
    if (const auto* b = s->as<norm::Block>()) {
      s = b->body;
    } else if (const auto* q = s->as<norm::Seq>()) {
      s = q->first;
    } else {
      return s->is<norm::On>();
    }
  }
}

}  // namespace

bool needsHeader(const norm::ProcessDef& model) {
  if (!model.consts.empty() || !model.vars.empty()) return true;
  // An action writes when it writes a name that is not a temporary, which
  // is here the local of a block of its own.
  CNameSet temporaries;
  for (const VarEntry& t : model.tmps) temporaries.insert(t.name);
  std::ostringstream none;
  StreamCells streams{&none, &none, nullptr};
  WriteTest test{&temporaries, nullptr, PhaseContext{&streams}};
  for (const Trans& t : model.transitions)
    if (hasGuardFunction(t.action) || stmVarSets(*t.action, test)) return true;
  return false;
}

void writeCFiles(std::ostream& c, std::ostream& h, const std::vector<ComposeEntry>& lateList,
                 CWriterCells& cells, const CWriterSettings& settings, const Options& options,
                 const PhaseContext& phase) {
  if (lateList.empty()) reportUnexpectedFailure("emit c", phase);
  const auto* model = lateList.front().declaration->as<norm::ProcessDef>();
  if (!model) reportUnexpectedFailure("emit c", phase);
  TextOut text(&c);
  writeCPreamble(text, settings);
  if (!needsHeader(*model)) {
    writeMinimalCFile(text);
    return;
  }
  CFileParts parts(text, phase);
  prepareCFile(parts, lateList, cells, options);
  TextOut header(&h);
  writeHeaderFile(parts, header);
  writeStorageBlock(parts, settings.headerName);
  writeDeclarations(parts, options);
  writeModel(parts, *cells.valueProbes, settings, options);
  text.flush();
}

}  // namespace velc
