#include "localserver/handlers/FeatureHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// The client's lockable features, by their record names.
constexpr std::array<std::string_view, 33> kFeatures{"advisorui",
                                                     "xpinfo",
                                                     "balanceui",
                                                     "menubuttons",
                                                     "warehouse",
                                                     "visitors",
                                                     "shop",
                                                     "sell",
                                                     "visitorinfo",
                                                     "achievements",
                                                     "friends",
                                                     "trade",
                                                     "booster",
                                                     "specialoffers",
                                                     "starterpack",
                                                     "parkextensions",
                                                     "crosspromo",
                                                     "videoads",
                                                     "bulldozer",
                                                     "terrain",
                                                     "pins",
                                                     "photomode",
                                                     "premiumaccount",
                                                     "worldmap",
                                                     "parkquarternary",
                                                     "parkneogene",
                                                     "parkpaleogene",
                                                     "parkcretaceouslate",
                                                     "parkcretaceousearly",
                                                     "parkjurassic",
                                                     "parktriassic",
                                                     "parkpermian",
                                                     "parkphanerozoic"};

CommandOutcome UnlockFeature(const json& entry, Session& session, ServerState& state) {
    const std::string feature = ExpectString(Member(entry, "feature"), "feature");
    if (std::find(kFeatures.begin(), kFeatures.end(), feature) == kFeatures.end()) {
        throw RpcFault(RpcFault::InvalidParams, "\"" + feature + "\" is no lockable feature");
    }
    ParkStore park = ParkStore::ForSession(session, state);
    json& unlocked = park.Record()["unlocked_objects"];
    if (!unlocked.is_array()) {
        unlocked = json::array();
    }
    if (std::find(unlocked.begin(), unlocked.end(), json(feature)) == unlocked.end()) {
        unlocked.push_back(feature);
    }
    return CommandOutcome{};
}

} // namespace

void RegisterFeatureHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("unlockFeature", UnlockFeature);
}

} // namespace mirelon::localserver
