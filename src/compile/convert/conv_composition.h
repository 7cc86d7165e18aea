#pragma once
// Conversion of a component's body.
#include "compile/convert/conversion_context.h"
#include "compile/norm/norm_composition.h"
#include "syntax/tree/decl_items.h"

namespace velc {

NormCompRef convComp(const Composition* composition, ConversionContext& cx);

}  // namespace velc
