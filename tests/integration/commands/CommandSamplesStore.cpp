// Samples of the store's commands: the premium account, the warehouse's sales and limits, and the
// small account calls, each built as the client's own handler builds it.

#include "app/GameClient.h"
#include "boosters/BoosterCommands.h"
#include "boosters/BoosterManager.h"
#include "boosters/BuyBoosterKeyNotification.h"
#include "boosters/events/BoosterEventWindow.h"
#include "features/decorations/FuelPackages.h"
#include "features/products/ProductManager.h"
#include "features/products/SellItemCommand.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaParts.h"
#include "features/staff/EmployeeContractCommands.h"
#include "features/staff/EmployeeManager.h"
#include "features/staff/ui/StaffWindowRules.h"
#include "features/videoads/IVideoAdBonusItems.h"
#include "features/videoads/VideoAdCommands.h"
#include "features/videoads/VideoAdsManager.h"
#include "guidance/events/BoosterEventRecords.h"
#include "guidance/events/EventManager.h"
#include "guidance/events/EventShop.h"
#include "guidance/events/EventTemplates.h"
#include "integration/commands/CommandSamples.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "localserver/ServerState.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/construction/IVideoAdsManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/land/BuyExtensionCommand.h"
#include "park/land/ExtensionPurchase.h"
#include "park/land/IExtensionManager.h"
#include "park/land/VOParkExtension.h"
#include "park/offline/BuyAgain.h"
#include "park/records/VOParkObject.h"
#include "presentation/photo/PhotoSharedCommand.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/UpdateLoginRewardCommand.h"
#include "server/seams/IBoosterManager.h"
#include "server/seams/IEmployeeManager.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/ExtendBuyLimitCommand.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/VOPrice.h"
#include "store/premium/PremiumAccountCommands.h"
#include "store/premium/PremiumAccountDailyBonusManager.h"
#include "store/premium/PremiumAccountLevelCommands.h"
#include "store/premium/PremiumAccountManager.h"
#include "tasks/actions/ActionReader.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <nlohmann/json.hpp>

namespace mirelon::testing {
namespace {

using Built = std::shared_ptr<server::AbstractCommand>;

// The fixture's warehouse: a bench deco bought six times (its limit extended twice), and seven DNA
// parts of the T. rex.
constexpr const char* Bench = "product_deco_bench";
constexpr const char* TrexDna = "dna_animal_trex";
// The first package of the fuel shop.
constexpr const char* SmallFuelPackage = "fuel_package_small";

features::ProductManager* Products(app::GameClient& client) {
    return dynamic_cast<features::ProductManager*>(
        client.Root().Services().GetService<server::IProductManager>());
}

std::vector<world::GameEntityPtr> StoreEntities(app::GameClient& client) {
    return client.Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager().GetEntities();
}

boosters::BoosterManager* Boosters(app::GameClient& client) {
    return dynamic_cast<boosters::BoosterManager*>(
        client.Root().Services().GetService<server::IBoosterManager>());
}

store::PremiumAccountManager* Premium(app::GameClient& client) {
    return dynamic_cast<store::PremiumAccountManager*>(
        client.Root().Services().GetService<ui::IPremiumAccountManager>());
}

} // namespace

void AddStoreSamples(std::vector<CommandSample>& samples) {
    samples.push_back({"photoShared", [](app::GameClient&) -> Built {
                           return std::make_shared<presentation::PhotoSharedCommand>();
                       }});
    // Sent at each start with the server-corrected now.
    samples.push_back({"updateLoginReward", [](app::GameClient& client) -> Built {
                           const auto* clock = client.Root().Services().GetService<kernel::DateUtils>();
                           return clock != nullptr ? std::make_shared<server::UpdateLoginRewardCommand>(
                                                         clock->MirelonDateTimeUtcNow())
                                                   : nullptr;
                       }});
    // Asked for when the premium account unlocks; the server answers no task while its quest time
    // has not come.
    samples.push_back({"generatePmaTask", [](app::GameClient&) -> Built {
                           return std::make_shared<store::GeneratePremiumAccountTaskCommand>(
                               [](std::shared_ptr<tasks::Task>) {});
                       }});
    // The daily bonus of the account's level, as the bonus popup collects it.
    samples.push_back({"collectPremiumDailyBonus", [](app::GameClient& client) -> Built {
                           store::PremiumAccountManager* manager = Premium(client);
                           store::VOPremiumAccount* account =
                               manager != nullptr ? manager->Account() : nullptr;
                           return account != nullptr
                                      ? std::make_shared<store::CollectPremiumAccountDailyBonusCommand>(
                                            *account, manager->GetDailyBonusManager().GetCollectibleRewards(),
                                            manager->Clock())
                                      : nullptr;
                       }});
    // The XP missing to the next premium level, bought as the level-up popup buys it.
    samples.push_back({"buyPMALevel", [](app::GameClient& client) -> Built {
                           store::PremiumAccountManager* manager = Premium(client);
                           store::VOPremiumAccount* account =
                               manager != nullptr ? manager->Account() : nullptr;
                           return account != nullptr
                                      ? std::make_shared<store::BuyPremiumAccountLevelUpCommand>(
                                            *account, manager->LevelManager(), manager->Constants())
                                      : nullptr;
                       }});
    // One bench sold from its warehouse stack at the shop's sell price.
    samples.push_back(
        {"sellItem", [](app::GameClient& client) -> Built {
             features::ProductManager* products = Products(client);
             const features::VOProduct* bench = products != nullptr ? products->FindProduct(Bench) : nullptr;
             features::VOWarehouseProduct* stack =
                 bench != nullptr ? products->FindStack(Bench, nullptr, false, false) : nullptr;
             return stack != nullptr
                        ? std::make_shared<features::SellItemCommand>(
                              *stack, *bench, bench->Shop() ? bench->Shop()->SellPrice : 0, 1, std::nullopt)
                        : nullptr;
         }});
    // One DNA part traded for amber, as the DNA popup trades it.
    samples.push_back({"millCraftable", [](app::GameClient& client) -> Built {
                           features::ProductManager* products = Products(client);
                           features::VOWarehouseProduct* stack =
                               products != nullptr ? products->FindStack(TrexDna, nullptr, false, false)
                                                   : nullptr;
                           return stack != nullptr && stack->StackCount >= 1
                                      ? std::make_shared<features::ConvertPartToAmberCommand>(*stack, 1)
                                      : nullptr;
                       }});
    // One more step of the bench's buy limit at the price of its next extension, as the shop
    // card's extension popup buys it.
    samples.push_back({"extendBuyLimit", [](app::GameClient& client) -> Built {
                           features::ProductManager* products = Products(client);
                           const auto* constants =
                               client.Root().Services().GetService<kernel::IGameConstants>();
                           const features::VOProduct* bench =
                               products != nullptr ? products->FindProduct(Bench) : nullptr;
                           const features::VOWarehouseProduct* stack =
                               bench != nullptr ? products->LimitStack(Bench) : nullptr;
                           if (stack == nullptr || constants == nullptr) {
                               return nullptr;
                           }
                           const server::VOPrice price(
                               park::CalculateExtendPrice(
                                   stack->StackExtendedBuyCount,
                                   constants->GetNumber(kernel::constkeys::ExtendBuyLimitBasePrice),
                                   constants->GetNumber(kernel::constkeys::ExtendBuyLimitIncreaseFactor)),
                               server::Currency::Premium);
                           return std::make_shared<server::ExtendBuyLimitCommand>(
                               *bench, price, bench->ShopBuyLimits().BuyLimitIncreaseAmount);
                       }});
    // The video points turned into premium, as the video billboard's redeem button does.
    samples.push_back({"redeemVideoPoints", [](app::GameClient& client) -> Built {
                           auto& services = client.Root().Services();
                           auto* manager = dynamic_cast<features::VideoAdsManager*>(
                               services.GetService<park::IVideoAdsManager>());
                           return manager != nullptr
                                      ? std::make_shared<features::RedeemVideoPointsCommand>(
                                            *manager, services.GetService<kernel::IGameConstants>(),
                                            services.GetService<server::IBalanceProvider>(),
                                            services.GetService<features::IVideoAdBonusItems>())
                                      : nullptr;
                       }});
    // The first extension on sale that the park does not own, at its own price, as its sign sells
    // it (one that only a task opens, or one above the player's level, the sign refuses).
    samples.push_back({"buyExtension", [](app::GameClient& client) -> Built {
                           auto* extensions = client.Root().Services().GetService<park::IExtensionManager>();
                           if (extensions == nullptr) {
                               return nullptr;
                           }
                           for (const park::VOParkExtension& extension : extensions->Extensions()) {
                               const auto price = park::CalculateBuyExtensionPrice(extension);
                               if (!price || extension.UnlockedByAction() ||
                                   extensions->HasUserExtension(extension.id().ToString())) {
                                   continue;
                               }
                               auto command = std::make_shared<park::BuyExtensionCommand>(extension, *price);
                               if (command->Validate().Ok()) {
                                   return command;
                               }
                           }
                           return nullptr;
                       }});
    // The fuel shop's small package at its buy option's price, as its buy button sends it.
    samples.push_back({"buyFuelPackage", [](app::GameClient& client) -> Built {
                           const auto* payments =
                               client.Root().Services().GetService<server::IPaymentManager>();
                           const std::optional<server::VOPrice> price =
                               payments != nullptr ? payments->GetBuyOption(SmallFuelPackage) : std::nullopt;
                           if (!price) {
                               return nullptr;
                           }
                           auto command =
                               std::make_shared<features::BuyFuelPackageCommand>(SmallFuelPackage, *price, 1);
                           return command->ValidatePrice(false) ? command : nullptr;
                       }});
    // The first slot of an employee building that the player may buy at their level, at the slots'
    // base cost, as the staff window's unlock popup buys it.
    samples.push_back(
        {"buyEmployeeSlot", [](app::GameClient& client) -> Built {
             auto& services = client.Root().Services();
             auto* employees =
                 dynamic_cast<features::EmployeeManager*>(services.GetService<server::IEmployeeManager>());
             const auto* users = services.GetService<server::IUserManager>();
             const auto* constants = services.GetService<kernel::IGameConstants>();
             if (employees == nullptr || users == nullptr || users->User() == nullptr ||
                 constants == nullptr || !constants->HasConstant(kernel::constkeys::EmployeeSlotBaseCost)) {
                 return nullptr;
             }
             const server::VOPrice price(
                 static_cast<std::int64_t>(constants->GetNumber(kernel::constkeys::EmployeeSlotBaseCost)),
                 server::Currency::Premium);
             for (const world::GameEntityPtr& entity : StoreEntities(client)) {
                 auto* building =
                     entity != nullptr ? entity->GetModule<park::BuildingDataProvider>() : nullptr;
                 if (building == nullptr) {
                     continue;
                 }
                 for (const park::VOEmployeeSlot& slot : features::PurchasableEmployeeSlots(
                          building->Data().EmployeeSlots, building->Template().EmployeeSlots,
                          users->User()->CurrentLevel())) {
                     auto command =
                         std::make_shared<features::BuyEmployeeSlotRequest>(*employees, slot, price);
                     if (command->Validate().Ok()) {
                         return command;
                     }
                 }
             }
             return nullptr;
         }});
    // The smallest key pack at its buy option's price, as the key popup's first button buys it.
    samples.push_back(
        {"buyBoosterKeys", [](app::GameClient& client) -> Built {
             auto& services = client.Root().Services();
             auto* manager =
                 dynamic_cast<boosters::BoosterManager*>(services.GetService<server::IBoosterManager>());
             const auto* payments = services.GetService<server::IPaymentManager>();
             const boosters::KeyPack& pack = boosters::KeyPacks.front();
             const std::optional<server::VOPrice> price =
                 payments != nullptr ? payments->GetBuyOption(pack.BuyOption) : std::nullopt;
             return manager != nullptr && price
                        ? std::make_shared<boosters::BuyBoosterKeys>(
                              boosters::BoosterManager::PRODUCT_ID_BOOSTER_KEY, *price, pack.Count, *manager)
                        : nullptr;
         }});
    // The first face-down card of the booster the earlier sample opened, as tapping the card turns
    // it (with a key once the free cards are used).
    samples.push_back({"revealBoosterItem", [](app::GameClient& client) -> Built {
                           auto* manager = Boosters(client);
                           if (manager == nullptr) {
                               return nullptr;
                           }
                           for (const std::shared_ptr<boosters::VOBooster>& booster :
                                manager->GetCurrentUserBoosters()) {
                               if (booster == nullptr || !booster->Opened || !booster->HasItems()) {
                                   continue;
                               }
                               for (boosters::VOBoosterItem& item : *booster->Items) {
                                   if (!item.Opened) {
                                       // Decided before the card is marked, which the window does as it
                                       // sends.
                                       const bool useKey = manager->KeyMustBeUsed(*booster);
                                       item.Opened = true;
                                       return std::make_shared<boosters::RevealBoosterItemCommand>(
                                           booster->BoosterID.ToString(), item, *manager, useKey);
                                   }
                               }
                           }
                           return nullptr;
                       }});
    // The opened booster's cards taken into the warehouse, as the booster window's collect button
    // takes them.
    samples.push_back(
        {"redeemBoosterItems", [](app::GameClient& client) -> Built {
             auto* manager = Boosters(client);
             if (manager == nullptr) {
                 return nullptr;
             }
             for (const std::shared_ptr<boosters::VOBooster>& booster : manager->GetCurrentUserBoosters()) {
                 if (booster != nullptr && booster->Opened && booster->HasItems() && !booster->Redeemed) {
                     return std::make_shared<boosters::RedeemBoosterItemsCommand>(booster, *manager);
                 }
             }
             return nullptr;
         }});
    // The running booster event's first offer at its price, as the event window's buy popup buys it.
    samples.push_back(
        {"buyEventBooster", [](app::GameClient& client) -> Built {
             auto& services = client.Root().Services();
             auto* manager = Boosters(client);
             const std::shared_ptr<guidance::BoosterEvent> event = boosters::FirstRunningBoosterEvent(
                 services.GetService<server::IEventManager>(), services.GetService<kernel::DateUtils>());
             if (manager == nullptr || event == nullptr || event->Boosters.empty()) {
                 return nullptr;
             }
             const guidance::EventBooster& offer = event->Boosters.front();
             return std::make_shared<boosters::BuyEventBoosterCommand>(
                 event->Id, boosters::EventBoosterOffer{offer.Id, offer.BoosterAmount, offer.BoosterId},
                 offer.Price, 1, *manager);
         }});
    // The first item of the running decoration event's shop with its reward actions, as the event
    // shop window buys it.
    samples.push_back(
        {"buyEventShopItem", [](app::GameClient& client) -> Built {
             auto& services = client.Root().Services();
             const auto* events =
                 dynamic_cast<const guidance::EventManager*>(services.GetService<server::IEventManager>());
             const auto* clock = services.GetService<kernel::DateUtils>();
             if (events == nullptr || clock == nullptr || !events->Active()) {
                 return nullptr;
             }
             const std::int64_t now = kernel::EpochTime::FromDelta(0, *clock).ToLong();
             for (const auto& active : *events->Active()) {
                 const auto* event = dynamic_cast<const guidance::DecoEvent*>(active.get());
                 if (event == nullptr || event->EventShopItems.empty() || event->StartDate.ToLong() > now ||
                     now > event->EndDate.ToLong()) {
                     continue;
                 }
                 const guidance::VOEventShopItem& item = event->EventShopItems.front();
                 std::vector<std::shared_ptr<server::IAction>> actions;
                 for (const auto& record : item.Actions) {
                     actions.push_back(std::shared_ptr<server::IAction>(tasks::ReadAction(record)));
                 }
                 return std::make_shared<guidance::BuyEventShopItemRequest>(*event, item, std::move(actions));
             }
             return nullptr;
         }});
}

void PrepareStoreSamplePlayer(localserver::ServerState& state) {
    // The bench's buy limit used up at any level (its catalogue maximum bought on top of the
    // extensions), as the shop card offers the extension only then.
    std::int64_t maximum = 0;
    for (const nlohmann::json& product : state.documents["products"]) {
        if (product.is_object() && product.contains("_id") && product["_id"] == Bench) {
            maximum = product["shop_info"].value("buy_limit_max", 0);
        }
    }
    for (nlohmann::json& stack : state.documents["player"]["warehouse"]) {
        if (stack.is_object() && stack.contains("product_id") && stack["product_id"] == Bench &&
            !stack.contains("info")) {
            stack["buy_count"] = maximum + stack.value("extended_buy_count", 0);
            break;
        }
    }
    // A new server day: the premium account's daily bonus waits to be collected.
    state.documents["player"]["premium_account"]["daily_bonus_collectable"] = true;
    // A booster opened in an earlier session whose cards are still face down, so that turning and
    // redeeming them need no open before them.
    state.documents["player"]["boosters"].push_back(
        {{"_id", "5f1a2b3c4d5e6f7a8b9c0f03"},
         {"template_id", "booster_ingame"},
         {"level", 0},
         {"opened", true},
         {"items", nlohmann::json::array(
                       {{{"_id", "5f1a2b3c4d5e6f7a8b9c0f04"}, {"product_id", Bench}, {"Opened", false}},
                        {{"_id", "5f1a2b3c4d5e6f7a8b9c0f05"}, {"product_id", Bench}, {"Opened", false}}})}});
}

} // namespace mirelon::testing
