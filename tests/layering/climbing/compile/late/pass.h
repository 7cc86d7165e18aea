// Allowed: a later stage may include an earlier one.
#include "compile/convert/step.h"
