#include "backend/c_file_writer.h"

#include "backend/c_file_writer_preamble.h"
#include "base/internal_failure.h"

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

// Without consts and vars every name an action can write is a temporary,
// except the locals of the blocks it declares itself.
bool declaresBlock(NormStmRef s) {
  for (;;) {
    if (s->is<norm::Block>()) return true;
    const auto* q = s->as<norm::Seq>();
    if (!q) return false;
    if (declaresBlock(q->first)) return true;
    s = q->second;
  }
}

}  // namespace

bool needsHeader(const norm::ProcessDef& model) {
  if (!model.consts.empty() || !model.vars.empty()) return true;
  for (const Trans& t : model.transitions)
    if (hasGuardFunction(t.action) || declaresBlock(t.action)) return true;
  return false;
}

void writeCFiles(std::ostream& c, std::ostream& h, const std::vector<ComposeEntry>& lateList,
                 CWriterCells& cells, const CWriterSettings& settings, const Options& options,
                 const PhaseContext& phase) {
  (void)h;
  (void)cells;
  (void)options;
  if (lateList.empty()) reportUnexpectedFailure("emit c", phase);
  const auto* model = lateList.front().declaration->as<norm::ProcessDef>();
  if (!model) reportUnexpectedFailure("emit c", phase);
  writeCPreamble(c, settings);
  if (!needsHeader(*model)) {
    writeMinimalCFile(c);
    return;
  }
  phase.err() << "feature not supported yet (C generation), sorry\n";
  phase.stop();
}

}  // namespace velc
