// Climbs: the conversion comes before the late passes.
#include "compile/late/pass.h"
// Allowed: its own stage and an earlier layer.
#include "compile/convert/ok.h"
#include "base/arena.h"
