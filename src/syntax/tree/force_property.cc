#include "syntax/tree/force_property.h"

#include <stdexcept>

#include "syntax/tree/decl.h"

namespace velc {

// Placeholders until the formula bodies land.
Property* forceProperty(const DeferredAction&, ReducerContext&) {
  throw std::logic_error("not built yet");
}
Property* forcePropertyAtom(const DeferredAction&, ReducerContext&) {
  throw std::logic_error("not built yet");
}
Property* forceLtlFormula(const DeferredAction&, ReducerContext&) {
  throw std::logic_error("not built yet");
}
Property* forceLtlAtom(const DeferredAction&, ReducerContext&) {
  throw std::logic_error("not built yet");
}
Probe* forceProbeAtom(const DeferredAction&, ReducerContext&) {
  throw std::logic_error("not built yet");
}
Probe* forceProbeFormula(const DeferredAction&, ReducerContext&) {
  throw std::logic_error("not built yet");
}
AccessPath forceAccessPath(const DeferredAction&, ReducerContext&) {
  throw std::logic_error("not built yet");
}
PropertyDecl forcePropertyDecl(const DeferredAction&, ReducerContext&) {
  throw std::logic_error("not built yet");
}

}  // namespace velc
