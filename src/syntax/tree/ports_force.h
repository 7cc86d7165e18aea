#pragma once
// Forcing channel profiles and the port items of process and component
// headers (the types are in decl_items.h).
#include <vector>

#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/decl_items.h"

namespace velc {

// profile (rules 146, 147): "sync" gives the empty profile.
ChannelProfile forceProfile(const DeferredAction& a, ReducerContext& ctx);
// profileTypes (rules 148, 149): type, or type "#" rest.
ChannelProfile forceProfileTypes(const DeferredAction& a, ReducerContext& ctx);
// portType (rules 97 to 101): the direction attribute and the profile.
PortChannel forcePortType(const DeferredAction& a, ReducerContext& ctx);
// portGroup (rule 58): names ":" portType, names forced first.
PortDecl forcePortItem(const DeferredAction& a, ReducerContext& ctx);
// portGroupList (rules 56, 57), in source order.
std::vector<PortDecl> forcePortGroupList(const DeferredAction& a,
                                         ReducerContext& ctx);
// portsPart (rules 54, 55): no "[" ... "]" gives the empty list.
std::vector<PortDecl> forcePortsPart(const DeferredAction& a,
                                     ReducerContext& ctx);

}  // namespace velc
