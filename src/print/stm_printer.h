#pragma once
// Process and function statements written back as Velmor text. Every
// statement but an "any" assignment (and a tag under "-strip") starts on a
// new line indented by the given number of blanks; compound statements put
// their keyword lines at that indentation and their bodies deeper.
#include <cstdint>
#include <ostream>
#include <string>

#include "base/options.h"
#include "print/print_context.h"
#include "syntax/tree/decl_items.h"
#include "syntax/tree/stm.h"

namespace velc {

void printStatement(const PrintContext& ctx, const Stm& stm,
                    std::int32_t indent);

// "sync" for a channel without value types, else the direction words
// ("in ", "out ") in order, then the types joined by " # ".
// `written`: the types as a declaration writes them (printWrittenType).
void printProfile(const PrintContext& ctx, const PortChannel& channel,
                  bool written = false);
// The types of a channel declaration: "sync", or the types joined by " # ".
void printChannelProfile(const PrintContext& ctx,
                         const ChannelProfile& profile, bool written = false);

// "\n" and the indentation; negative indentations count as none.
void printNewline(std::ostream& os, std::int32_t indent);

// The statement as a string, at indentation 0 (so it starts with "\n");
// `phase` takes the report of an impossible case.
std::string statementText(const Stm& stm, const PhaseContext& phase,
                          const Options* options = nullptr);

}  // namespace velc
