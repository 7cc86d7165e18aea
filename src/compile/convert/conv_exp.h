#pragma once
// Conversion of checked types and expressions to the normalised form, the
// default value of a type and the conversion of time bounds.
#include "compile/convert/conversion_context.h"
#include "compile/norm/norm_exp.h"
#include "syntax/tree/exp.h"
#include "syntax/tree/time_bound.h"
#include "syntax/tree/type_exp.h"

namespace velc {

NormTypeRef convType(const TypeExp* type, ConversionContext& cx);
NormExpRef convExp(const Exp* exp, ConversionContext& cx);
NormExpRef defaultValue(NormTypeRef type, ConversionContext& cx);

// Returns the bound unchanged and raises the run's time digits to its
// decimal places.
TimeBound convTimeBound(const TimeBound& bound, ConversionContext& cx);
TimeInterval convTimeInterval(const TimeInterval& interval, ConversionContext& cx);

// The type of a record's field, nullptr when it has none of that name.
NormTypeRef fieldTypeOf(const norm::Record& record, const std::string& field);

}  // namespace velc
