/*
 * Builds the node of a specification pattern or one-probe property in two steps. The right-hand
 * side is first sorted into Parts, probes by position and timing by rule number. The rule of the
 * whole phrase then picks the node type and deals the probes out to its fields. Since probes carry
 * no label, their source order alone decides which field each one fills, and a count that does not
 * fit the form is reported.
 */
#include <optional>

#include "base/internal_failure.h"
#include "syntax/tree/force_property.h"
#include "syntax/tree/force_time_bound.h"
#include "syntax/tree/tree_store.h"

namespace velc {

namespace {

// The forced parts of one pattern, in source order: its probes (p, then q
// of leadsto and precedes, then the scope probes r and s), then its timing.
struct Parts {
  // Filled from the front; entries from `probes` on stay null. The meaning of a slot depends on
  // the form: probe[1] is q for "leadsto" and "precedes", but r for the others.
  Probe* probe[4] = {};
  int probes = 0;
  std::optional<TimeInterval> interval;
  std::optional<Duration> duration;
};

Parts forceParts(const DeferredAction& a, ReducerContext& ctx) {
  Parts parts;
  // Timing phrases are only remembered in the loop and forced after it, so the probes are forced
  // first wherever the timing stands.
  const DeferredAction* interval = nullptr;
  const DeferredAction* duration = nullptr;
  for (const RhsSymbol& sym : a.rhs) {
    const DeferredAction* phrase = sym.phrase();
    if (!phrase) continue;  // a keyword
    if (phrase->rule == 353) {
      interval = phrase;
    } else if (phrase->rule == 354) {
      duration = phrase;
    } else {
      // Checked before the write because the array has just four slots, enough for the longest
      // forms with p, q, r and s.
      if (parts.probes == 4) reportUnexpectedCase("forcePattern", ctx.phase);
      // A phrase that is neither timing nor a probe atom is reported by forceProbeAtom, which
      // accepts rules 111 to 114.
      parts.probe[parts.probes++] = forceProbeAtom(*phrase, ctx);
    }
  }
  if (interval) parts.interval = forceTimeInterval(*interval, ctx);
  if (duration) parts.duration = forceDuration(*duration, ctx);
  return parts;
}

}  // namespace

Property* forcePattern(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule < 299 || a.rule > 352) reportUnexpectedCase("forcePattern", ctx.phase);
  Parts x = forceParts(a, ctx);
  Probe* const* p = x.probe;
  // The count must match exactly: too few probes would put a null into the node, too many would be
  // dropped silently.
  auto need = [&](int probes) {
    if (x.probes != probes) reportUnexpectedCase("forcePattern", ctx.phase);
  };
  // A "lasting" form holds its duration itself, not an optional.
  auto lasting = [&]() {
    // Tested before the dereference, since an empty optional has no value to read. An interval
    // does not count as a duration here.
    if (!x.duration) reportUnexpectedCase("forcePattern", ctx.phase);
    return *x.duration;
  };
  // Two rules share a case where they differ only by the timing clause;
  // without it the optional interval or duration stays empty.
  Property node;
  // No default is needed, as the cases cover 299 to 352 without a gap. A new rule needs both the
  // range check and a case; without a case the node would stay a default PropertyRef.
  switch (a.rule) {
    // One-probe properties.
    case 299:
      need(1);
      node.node = InfinitelyOftenProperty{p[0]};
      break;
    case 300:
      need(1);
      node.node = MortalProperty{p[0]};
      break;
    case 301:
      need(1);
      node.node = LiveProperty{p[0]};
      break;

    // "present" p ...
    case 302:
    case 303:
      need(1);
      node.node = PresentPattern{p[0], x.interval};
      break;
    case 304:
      need(1);
      node.node = PresentLastingPattern{p[0], lasting()};
      break;
    case 305:
    case 306:
      need(2);
      // For "present" a "after" b the array is {a, b}, so p[1] becomes r; this form has no q.
      node.node = PresentAfterPattern{p[0], p[1], x.interval};
      break;
    case 307:
    case 308:
      need(2);
      node.node = PresentBeforePattern{p[0], p[1], x.interval};
      break;
    case 309:
    case 310:
      need(3);
      node.node = PresentBetweenPattern{p[0], p[1], p[2], x.interval};
      break;
    case 311:
    case 312:
      need(3);
      node.node = PresentUntilPattern{p[0], p[1], p[2], x.interval};
      break;

    // "absent" p ...
    case 313:
    case 314:
      need(1);
      node.node = AbsentPattern{p[0], x.interval};
      break;
    case 315:
      need(1);
      node.node = AbsentLastingPattern{p[0], lasting()};
      break;
    case 316:
    case 317:
      need(2);
      node.node = AbsentAfterPattern{p[0], p[1], x.interval};
      break;
    case 318:
    case 319:
      need(2);
      // This form takes a duration, while the other scoped "absent" forms take an interval.
      node.node = AbsentBeforePattern{p[0], p[1], x.duration};
      break;
    case 320:
    case 321:
      need(3);
      node.node = AbsentBetweenPattern{p[0], p[1], p[2], x.interval};
      break;
    case 322:
    case 323:
      need(3);
      node.node = AbsentUntilPattern{p[0], p[1], p[2], x.interval};
      break;

    // p "leadsto" q ...
    case 324:
    case 325:
      need(2);
      node.node = LeadstoPattern{p[0], p[1], x.interval};
      break;
    case 326:
    case 327:
      need(3);
      // With "leadsto" the second probe is q, so the scope starts at p[2].
      node.node = LeadstoBeforePattern{p[0], p[1], p[2], x.interval};
      break;
    case 328:
    case 329:
      need(3);
      node.node = LeadstoAfterPattern{p[0], p[1], p[2], x.interval};
      break;
    case 330:
    case 331:
      need(4);
      // a "leadsto" b "between" c "and" d fills p, q, r, s with a, b, c, d.
      node.node = LeadstoBetweenPattern{p[0], p[1], p[2], p[3], x.interval};
      break;
    case 332:
    case 333:
      need(4);
      node.node = LeadstoUntilPattern{p[0], p[1], p[2], p[3], x.interval};
      break;

    // "always" p ...
    case 334:
    case 335:
      need(1);
      node.node = AlwaysPattern{p[0], x.interval};
      break;
    case 336:
      need(1);
      node.node = AlwaysLastingPattern{p[0], lasting()};
      break;
    case 337:
    case 338:
      need(2);
      // The "after" and "before" scopes of "always" take a duration, the unscoped form an
      // interval.
      node.node = AlwaysAfterPattern{p[0], p[1], x.duration};
      break;
    case 339:
    case 340:
      need(2);
      node.node = AlwaysBeforePattern{p[0], p[1], x.duration};
      break;
    case 341:
      need(3);
      // A single rule without a timed twin, so the interval is left empty explicitly.
      node.node = AlwaysBetweenPattern{p[0], p[1], p[2], std::nullopt};
      break;
    case 342:
      need(3);
      node.node = AlwaysUntilPattern{p[0], p[1], p[2], std::nullopt};
      break;

    // p "precedes" q ...
    case 343:
    case 344:
      need(2);
      // All "precedes" forms take their timing from the duration.
      node.node = PrecedesPattern{p[0], p[1], x.duration};
      break;
    case 345:
    case 346:
      need(3);
      node.node = PrecedesBeforePattern{p[0], p[1], p[2], x.duration};
      break;
    case 347:
    case 348:
      need(3);
      node.node = PrecedesAfterPattern{p[0], p[1], p[2], x.duration};
      break;
    case 349:
    case 350:
      need(4);
      node.node = PrecedesBetweenPattern{p[0], p[1], p[2], p[3], x.duration};
      break;
    case 351:
    case 352:
      need(4);
      node.node = PrecedesUntilPattern{p[0], p[1], p[2], p[3], x.duration};
      break;
  }
  return makeNode<Property>(ctx, std::move(node));
}

}  // namespace velc
