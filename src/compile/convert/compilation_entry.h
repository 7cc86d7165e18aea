#pragma once
// The compilation entry: sections, the main of each, and the conversion of
// every declaration (the steps of "toTTS" after the observers).
#include <cstdint>
#include <vector>

#include "compile/convert/compose_entry.h"
#include "compile/convert/conversion_context.h"
#include "syntax/tree/decl.h"

namespace velc {

struct Section {
  const MainDecl* main = nullptr;
  DeclList declarations;  // those before the main and after the previous one
};

DeclList concatSections(const std::vector<DeclList>& lists);

// Cuts the list at each main; declarations after the last main are dropped
// with a warning.
std::vector<Section> dropMainlessSection(const DeclList& decls, const PhaseContext& phase);

// Checks that the section's main is closed, wraps a process main in a
// component "_main" followed by the section count, and converts the
// section's declarations. `all` finds the main's declaration.
ComposeEntry checkMain(const Section& section, const DeclList& all, std::int32_t& sectionCounter,
                       ConversionContext& cx);

// The result of "toTTS": the entries and the list of all normalised
// declarations of the program.
struct ConvertedProgram {
  std::vector<ComposeEntry> entries;
  NormDeclList allDeclarations;
};

// Splits off the assert and property declarations when properties are on,
// converts every section, and appends the property entry.
ConvertedProgram convertProgram(const DeclList& decls, ConversionContext& cx);

}  // namespace velc
