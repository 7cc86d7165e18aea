#pragma once
// Conversion of property formulas and probes.
#include "compile/convert/conversion_context.h"
#include "compile/norm/norm_property.h"
#include "syntax/tree/property.h"

namespace velc {

NormPropRef convProperty(const Property* property, ConversionContext& cx);
NormObsRef convProbe(const Probe* probe, ConversionContext& cx);

}  // namespace velc
