/*
 * Fills one dispatcher with the game's services by calling the registration function of each area
 * in turn. The code keeps no state of its own: what the areas add lives in the dispatcher passed
 * in, and the handlers run later, when that dispatcher receives a call. An area takes part through
 * two lines here, the include that declares its function and the call that runs it. With the
 * include alone the area still compiles, but its methods stay unregistered and no error points to
 * the gap.
 */
#include "localserver/handlers/GameHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/AccountInfoHandlers.h"
#include "localserver/handlers/AchievementHandlers.h"
#include "localserver/handlers/BoosterHandlers.h"
#include "localserver/handlers/BreedingHandlers.h"
#include "localserver/handlers/CalendarHandlers.h"
#include "localserver/handlers/CommandHandlers.h"
#include "localserver/handlers/ConstructionHandlers.h"
#include "localserver/handlers/CutsceneHandlers.h"
#include "localserver/handlers/DecorationHandlers.h"
#include "localserver/handlers/EnclosureHandlers.h"
#include "localserver/handlers/EnclosureNeedHandlers.h"
#include "localserver/handlers/EnclosureObjectHandlers.h"
#include "localserver/handlers/EventDecorationHandlers.h"
#include "localserver/handlers/EventHandlers.h"
#include "localserver/handlers/FeatureHandlers.h"
#include "localserver/handlers/FriendGiftHandlers.h"
#include "localserver/handlers/FriendHandlers.h"
#include "localserver/handlers/GuildChatHandlers.h"
#include "localserver/handlers/GuildContestHandlers.h"
#include "localserver/handlers/GuildHandlers.h"
#include "localserver/handlers/GuildHistoryHandlers.h"
#include "localserver/handlers/GuildRankingHandlers.h"
#include "localserver/handlers/HealthHandlers.h"
#include "localserver/handlers/LandHandlers.h"
#include "localserver/handlers/LocalisationHandlers.h"
#include "localserver/handlers/MoneyHandlers.h"
#include "localserver/handlers/NotificationHandlers.h"
#include "localserver/handlers/ParkHandlers.h"
#include "localserver/handlers/ParkObjectHandlers.h"
#include "localserver/handlers/PlacementHandlers.h"
#include "localserver/handlers/PortalHandlers.h"
#include "localserver/handlers/PremiumAccountHandlers.h"
#include "localserver/handlers/SettingsHandlers.h"
#include "localserver/handlers/ShopHandlers.h"
#include "localserver/handlers/SimulationHandlers.h"
#include "localserver/handlers/SpecialOfferHandlers.h"
#include "localserver/handlers/StaffHandlers.h"
#include "localserver/handlers/StorePaymentHandlers.h"
#include "localserver/handlers/StoryHandlers.h"
#include "localserver/handlers/TaskHandlers.h"
#include "localserver/handlers/TreasureChestHandlers.h"
#include "localserver/handlers/UpkeepHandlers.h"
#include "localserver/handlers/UserHandlers.h"
#include "localserver/handlers/UtilHandlers.h"
#include "localserver/handlers/VideoAdHandlers.h"
#include "localserver/handlers/WarehouseHandlers.h"

namespace mirelon::localserver {

// The dispatcher is borrowed by reference and handed on unchanged, so the caller keeps ownership.
// Running this once on a fresh dispatcher is enough, since no area's function returns a value that
// a later one would need.
void RegisterGameHandlers(RpcDispatcher& rpc) {
    RegisterUserHandlers(rpc);
    RegisterAccountInfoHandlers(rpc);
    RegisterUtilHandlers(rpc);
    RegisterHealthHandlers(rpc);
    RegisterLocalisationHandlers(rpc);
    RegisterCommandHandlers(rpc);
    RegisterParkHandlers(rpc);
    RegisterParkObjectHandlers(rpc);
    RegisterConstructionHandlers(rpc);
    RegisterPlacementHandlers(rpc);
    RegisterWarehouseHandlers(rpc);
    RegisterShopHandlers(rpc);
    RegisterFeatureHandlers(rpc);
    RegisterEnclosureHandlers(rpc);
    RegisterEnclosureNeedHandlers(rpc);
    RegisterEnclosureObjectHandlers(rpc);
    RegisterSimulationHandlers(rpc);
    RegisterLandHandlers(rpc);
    RegisterUpkeepHandlers(rpc);
    RegisterStaffHandlers(rpc);
    RegisterNotificationHandlers(rpc);
    RegisterSettingsHandlers(rpc);
    RegisterMoneyHandlers(rpc);
    RegisterVideoAdHandlers(rpc);
    RegisterSpecialOfferHandlers(rpc);
    RegisterTreasureChestHandlers(rpc);
    RegisterBreedingHandlers(rpc);
    RegisterDecorationHandlers(rpc);
    RegisterEventHandlers(rpc);
    RegisterEventDecorationHandlers(rpc);
    RegisterCalendarHandlers(rpc);
    RegisterStoryHandlers(rpc);
    RegisterTaskHandlers(rpc);
    RegisterAchievementHandlers(rpc);
    RegisterCutsceneHandlers(rpc);
    RegisterStorePaymentHandlers(rpc);
    RegisterPremiumAccountHandlers(rpc);
    RegisterBoosterHandlers(rpc);
    // No clock is passed, so the declared default of an empty one applies and the friend service
    // follows the system clock. Code that needs a fixed time has to call this function itself with
    // a clock.
    RegisterFriendHandlers(rpc);
    RegisterFriendGiftHandlers(rpc);
    // The guild areas are split over several files, yet chat and contests both register under the
    // one service name "guild". A method name added in one of them therefore has to differ from
    // the names used in the others.
    RegisterGuildHandlers(rpc);
    RegisterGuildHistoryHandlers(rpc);
    RegisterGuildChatHandlers(rpc);
    RegisterGuildContestHandlers(rpc);
    RegisterGuildRankingHandlers(rpc);
    // The account services: portal links.
    RegisterPortalHandlers(rpc);
}

} // namespace mirelon::localserver
