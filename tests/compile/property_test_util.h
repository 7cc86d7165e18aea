#pragma once
// Carries a source text through the compile steps that the properties go
// through: conversion with properties on, composition of every section,
// flattening of the formulas, priorities of each section, translation;
// then writes the property file. The late passes are left out unless a
// test runs them itself.
#include <sstream>
#include <string>
#include <vector>

#include "backend/logic_preludes.h"
#include "backend/property_file.h"
#include "compile/compose/set_priorities.h"
#include "compile/properties/property_translation.h"
#include "compile/properties/property_translation_flatten.h"
#include "convert_test_util.h"
#include "driver/compilation.h"
#include "driver/compose_step.h"
#include "driver/observer_step.h"

namespace velc {

struct PropertyRun : ConvertRun {
  CompilationCells cells;
  PhaseContext phase{&streams};
  PipelineContext ctx{&options, &streams, phase, nullptr, &arena};
  std::vector<norm::ProcessDef> sections;  // after their priorities
  std::vector<std::string> keys;
  std::vector<std::string> timedEvents;

  // The property entry's declarations.
  NormDeclList& definitions() {
    for (ComposeEntry& e : program.entries)
      if (e.sectionKey == kPropertiesKey) return e.declarations;
    static NormDeclList none;
    return none;
  }

  template <class Step>
  bool run(Step&& step) {
    try {
      step();
    } catch (const Bye&) {
      stopped = true;
    }
    return !stopped;
  }

  bool compose(const std::string& source) {
    if (!convert(source, true)) return false;
    return run([&] { composeSections(program, ctx, cells); });
  }

  // As compose, with the timed patterns replaced by their observers first.
  bool composeObserved(const std::string& source) {
    if (!check(source)) return false;
    options.properties = 1;
    return run([&] {
      DeclList expanded = expandObservers(checked, phase, cells.observers, options, arena);
      program = convertProgram(expanded, cx);
      composeSections(program, ctx, cells);
    });
  }

  // The formulas, and the ports of every section bound to probes.
  bool flatten() {
    return run([&] {
      ProbeRenaming names(program.entries, cells.unfold.instanceTree, program.allDeclarations, arena, phase);
      for (ComposeEntry& e : program.entries)
        if (const auto* p = e.declaration->as<norm::ProcessDef>())
          e.declaration = arena.make<NormDecl>(NormDecl{flattenPortObservables(*p, names)});
      for (NormDeclRef& d : definitions())
        if (const auto* p = d->as<norm::PropertyDef>())
          d = arena.make<NormDecl>(NormDecl{norm::PropertyDef{p->name, flattenProperty(p->formula, names)}});
    });
  }

  bool translate() {
    return run([&] {
      std::vector<SectionProcess> table;
      for (const ComposeEntry& e : program.entries) {
        const auto* p = e.declaration->as<norm::ProcessDef>();
        if (!p) continue;
        sections.push_back(setPriorities(applyPortIntervals(*p), e.sectionKey, false, cells.json.gTransitions,
                                         cells.json.gLowers, phase));
        keys.push_back(e.sectionKey);
      }
      for (std::size_t i = 0; i < sections.size(); ++i) table.push_back(SectionProcess{&sections[i], keys[i]});
      TranslationContext cx(table, cells.unfold.unfolded, cells.translation, cells.copyCounter, arena, phase);
      for (NormDeclRef& d : definitions())
        if (const auto* p = d->as<norm::PropertyDef>())
          d = arena.make<NormDecl>(NormDecl{norm::PropertyDef{p->name, translateProperties(p->formula, cx)}});
    });
  }

  // Every step up to the translation; false when one stopped the run.
  bool translate(const std::string& source) { return compose(source) && flatten() && translate(); }

  // The property file; empty when writing it stopped the run.
  std::string file() {
    std::ostringstream out;
    PropertyFileInputs inputs{definitions(), cells.deadNames, cells.deadTransitions, timedEvents};
    if (!run([&] { writePropertyFile(out, options, inputs, phase); })) return "";
    return out.str();
  }

  // The file after the prelude, which must open it.
  std::string formulas() {
    std::string text = file();
    std::string_view prelude = options.logic == "rovin" ? muPrelude : ltlPrelude;
    EXPECT_TRUE(text.starts_with(prelude)) << text;
    return text.starts_with(prelude) ? text.substr(prelude.size()) : text;
  }

  // An expression as the "-G" printer writes it.
  std::string text(const NormExp& e) {
    std::ostringstream o;
    printNormExp(NormPrintContext{&o, 0, digits.value, phase}, e);
    return o.str();
  }

  // The names of the transitions of the first section, in order.
  std::string transitionNames() const {
    std::string out;
    for (const Trans& t : sections.front().transitions) out += (out.empty() ? "" : " ") + t.label.parts.front();
    return out;
  }
};

}  // namespace velc
