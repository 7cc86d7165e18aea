#pragma once
// What the C file writer keeps while it writes one pair of files: the
// program after the structure naming, the structures stored apart with
// SHARE, the C names of the constructors and the contexts of the
// expression and utility writers. The parts after the preamble each write
// one section of base.c or base.h.
//   prepareCFile(parts, lateList, cells, options): names the types and
//     chooses the shared structures (an extern whose C name would clash
//     stops the run with "cannot compile: " and the name).
//   writeHeaderFile(parts, h), writeStorageBlock(parts, headerName),
//   writeDeclarations(parts): base.h, then the storage block and the
//     program's structures, externs and functions of base.c.
//   writeModel(parts, probes, settings, options): the process part of base.c.
#include <memory>
#include <string>
#include <vector>

#include "backend/c/c_exp_text.h"
#include "backend/c/c_file_writer.h"
#include "backend/c/c_names.h"
#include "backend/c/c_packed_size.h"
#include "backend/c/c_type_utils.h"
#include "backend/text_out.h"

namespace velc {

struct CFileParts {
  CFileParts(TextOut& c, const PhaseContext& phase) : c(c), phase(phase) {}

  TextOut& c;
  PhaseContext phase;
  Arena* arena = nullptr;
  StructTable* structs = nullptr;
  // The named model, which stays in its arena node: copied into the parts
  // it would be freed string by string when they are.
  const norm::ProcessDef* model = nullptr;
  NormDeclList declarations;      // named, program order
  SharedStructures shared;
  CNames names;
  LoopNames loops;
  std::unique_ptr<SizeContext> sizes;
  CExpContext exp;                // out, structs, names, local and failing names

  TypeUtilsContext utilities(bool share);
};

void prepareCFile(CFileParts& parts, const std::vector<ComposeEntry>& lateList, CWriterCells& cells,
                  const Options& options);
void writeHeaderFile(CFileParts& parts, TextOut& h);
void writeStorageBlock(CFileParts& parts, const std::string& headerName);
void writeDeclarations(CFileParts& parts, const Options& options);
void writeModel(CFileParts& parts, const std::vector<ValueProbeEntry>& probes, const CWriterSettings& settings,
                const Options& options);

}  // namespace velc
