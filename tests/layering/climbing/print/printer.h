// Climbs: the source printer comes before the normalised form.
#include "compile/norm/norm_exp.h"
