#pragma once
// Conversion of one checked declaration to its normalised form.
#include "compile/convert/conversion_context.h"
#include "compile/norm/norm_decl.h"
#include "syntax/tree/decl.h"

namespace velc {

// nullptr for the declarations that give nothing (main, channel, type,
// constant: a constant enters the constant table instead).
NormDeclRef convDecl(const Decl* decl, ConversionContext& cx);

}  // namespace velc
