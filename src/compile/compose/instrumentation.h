#pragma once
// The two rewrites of every section process's transitions before the
// sections are merged: the bookkeeping the translated properties need, and
// the guard normalisation every writer expects.
#include <string>

#include "compile/compose/translation_lists.h"
#include "compile/convert/conversion_context.h"
#include "compile/norm/norm_decl.h"

namespace velc {

// The entries of the section `key`: condition updates around every action,
// then the value-probe updates after it (each probe's statement cell gets
// its assignment).
norm::ProcessDef instrument(norm::ProcessDef process, const std::string& key,
                            TranslationLists& lists, ConversionContext& cx);

// Every action without source positions and waits, its guards first.
norm::ProcessDef normGuards(norm::ProcessDef process, ConversionContext& cx);

}  // namespace velc
