#include "syntax/deferred_action.h"

namespace velc {

Location DeferredAction::loc(std::size_t i) const {
  // A token put in by the error repair has no value; such actions never run.
  if (auto* p = std::get_if<PosValue>(&tok(i).value)) return p->location;
  return Location{tok(i).column, tok(i).line};
}

Ident DeferredAction::ident(std::size_t i) const {
  const auto& v = std::get<IdentValue>(tok(i).value);
  return Ident{v.text, v.location};
}

std::int32_t DeferredAction::natural(std::size_t i) const {
  return std::get<NatValue>(tok(i).value).value;
}

double DeferredAction::decimal(std::size_t i) const {
  return std::get<DecValue>(tok(i).value).value;
}

const std::string& DeferredAction::string(std::size_t i) const {
  return std::get<StringValue>(tok(i).value).text;
}

std::int32_t DeferredAction::line(std::size_t i) const {
  return std::get<LineValue>(tok(i).value).line;
}

}  // namespace velc
