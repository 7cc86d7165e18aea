/*
 * Builds port declarations from a bracketed port list. forcePortsPart looks inside the brackets,
 * forcePortGroupList walks the groups, and forcePortItem joins a group's names to one channel,
 * whose modes come from forcePortType and whose types come from forceProfile.
 */
#include "syntax/tree/ports_force.h"

#include "syntax/tree/force_type.h"
#include "syntax/tree/name_list.h"

namespace velc {

ChannelProfile forceProfileTypes(const DeferredAction& a, ReducerContext& ctx) {
  // type, or type "#" rest: the types left to right.
  ChannelProfile profile;
  profile.reserve(spineLength(a));
  const DeferredAction* cur = &a;
  while (true) {
    profile.push_back(forceType(cur->sub(0), ctx));
    if (cur->rhs.size() < 3) return profile;
    cur = &cur->sub(2);
  }
}

ChannelProfile forceProfile(const DeferredAction& a, ReducerContext& ctx) {
  // A "sync" port has an empty profile, so no type is forced.
  if (a.rule == 147) return {};  // "sync"
  return forceProfileTypes(a.sub(0), ctx);
}

PortChannel forcePortType(const DeferredAction& a, ReducerContext& ctx) {
  PortChannel channel;
  switch (a.rule) {
    case 100:  // "in" profile
      channel.modes = {PortMode::In};
      break;
    case 101:  // "out" profile
      channel.modes = {PortMode::Out};
      break;
    default:  // no attribute, "in" "out" or "out" "in"
      channel.modes = {PortMode::In, PortMode::Out};
      break;
  }
  // The profile is the last symbol, after zero, one or two attributes: index 0 without any, 1
  // after "in", 2 after "in" "out".
  channel.profile = forceProfile(a.sub(a.rhs.size() - 1), ctx);
  return channel;
}

PortDecl forcePortItem(const DeferredAction& a, ReducerContext& ctx) {
  PortDecl port;
  // Names declared together stay in one PortDecl: two names before one type give one entry, not
  // two.
  port.names = forceIdentList(a.sub(0));
  port.channel = forcePortType(a.sub(2), ctx);
  return port;
}

std::vector<PortDecl> forcePortGroupList(const DeferredAction& a,
                                         ReducerContext& ctx) {
  std::vector<PortDecl> ports;
  ports.reserve(spineLength(a));
  const DeferredAction* cur = &a;
  while (true) {
    ports.push_back(forcePortItem(cur->sub(0), ctx));
    if (cur->rhs.size() < 3) return ports;
    cur = &cur->sub(2);
  }
}

std::vector<PortDecl> forcePortsPart(const DeferredAction& a,
                                     ReducerContext& ctx) {
  // Without brackets there are no ports and no sub(1) to read.
  if (a.rhs.empty()) return {};
  return forcePortGroupList(a.sub(1), ctx);  // "[" list "]"
}

}  // namespace velc
