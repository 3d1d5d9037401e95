// Samples of the player account's commands (login rewards, offers, the advent calendar, bought
// features and parks, the piggy bank, the treasure chest, videos, collections, the premium
// account, challenge time), each built from the running client as its popup or manager builds it,
// and the server state they want.

#include "app/GameClient.h"
#include "boosters/lottery/LotteryCommands.h"
#include "boosters/lottery/LotteryManager.h"
#include "boosters/offers/SpecialOfferCommands.h"
#include "boosters/offers/SpecialOffersManager.h"
#include "features/products/ProductManager.h"
#include "features/products/collections/ProductCollectionManager.h"
#include "features/videoads/VideoAdCommands.h"
#include "features/videoads/VideoAdsManager.h"
#include "guidance/events/BuyPiggyBankCommand.h"
#include "guidance/events/CalendarCommands.h"
#include "guidance/events/CalendarDays.h"
#include "guidance/events/CalendarEventViews.h"
#include "guidance/events/EventManager.h"
#include "guidance/events/EventTemplates.h"
#include "guidance/story/BuyFeatureCommand.h"
#include "integration/commands/CommandSamples.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "localserver/ServerState.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/construction/BuyParkCommand.h"
#include "park/construction/IVideoAdsManager.h"
#include "park/records/AllParksManager.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkTemplate.h"
#include "server/account/FetchLoginRewardCommand.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/IAction.h"
#include "server/seams/IEventManager.h"
#include "server/seams/ILotteryManager.h"
#include "server/seams/IProductManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/util/VideoProof.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/VOPrice.h"
#include "store/premium/ExtendPremiumAccountRequest.h"
#include "store/premium/PremiumAccountLevelCommands.h"
#include "store/premium/PremiumAccountLevelManager.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/PremiumAccountRecords.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"
#include "tasks/engine/TaskCommands.h"
#include "tasks/engine/ui/TaskWindow.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mirelon::testing {
namespace {

using Built = std::shared_ptr<server::AbstractCommand>;

// The login reward the fixture's templates grant after three days away.
constexpr const char* DueLoginReward = "3";
// The fixture's only special-offer template, running for the player.
constexpr const char* Offer = "5f0c0ffe5e1ec7ab1e000001";
// The piggy bank's store package.
constexpr const char* PiggyBankPackage = "com.corvane.mirelongame.piggybank";

server::IUserManager* Users(app::GameClient& client) {
    return client.Root().Services().GetService<server::IUserManager>();
}

store::PremiumAccountManager* Premium(app::GameClient& client) {
    return dynamic_cast<store::PremiumAccountManager*>(
        client.Root().Services().GetService<ui::IPremiumAccountManager>());
}

boosters::SpecialOffersManager* Offers(app::GameClient& client) {
    return dynamic_cast<boosters::SpecialOffersManager*>(
        client.Root().Services().GetService<boosters::ISpecialOffersManager>());
}

// The login rewards the player record names as due, as the login-reward popup grants them.
std::vector<server::VOLoginRewardTemplate> DueLoginRewards(const server::IUserManager& users) {
    std::vector<server::VOLoginRewardTemplate> due;
    const server::IUser* user = users.User();
    if (user == nullptr || !user->LoginReward()) {
        return due;
    }
    for (const std::string& text : user->LoginReward()->Ids()) {
        std::int32_t id = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (ec != std::errc() || end != text.data() + text.size()) {
            continue;
        }
        for (const server::VOLoginRewardTemplate& reward : users.LoginRewards()) {
            if (reward.Id() == id) {
                due.push_back(reward);
            }
        }
    }
    return due;
}

// The running advent calendar, as its window finds it among the active events.
const guidance::CalendarEvent* RunningCalendar(app::GameClient& client) {
    const auto* events = dynamic_cast<const guidance::EventManager*>(
        client.Root().Services().GetService<server::IEventManager>());
    if (events == nullptr || !events->Active()) {
        return nullptr;
    }
    for (const auto& active : *events->Active()) {
        if (const auto* calendar = dynamic_cast<const guidance::CalendarEvent*>(active.get())) {
            return calendar;
        }
    }
    return nullptr;
}

// The first door of the running calendar in this status, with its day's first action, as the
// door's cell reads it.
struct Door {
    std::string EventId;
    std::int32_t Day = 0;
    std::shared_ptr<server::IAction> Action;
};
std::optional<Door> ADoor(app::GameClient& client, guidance::CalendarRewardStatus wanted) {
    const guidance::CalendarEvent* calendar = RunningCalendar(client);
    const server::IUserManager* users = Users(client);
    const auto* clock = client.Root().Services().GetService<kernel::DateUtils>();
    if (calendar == nullptr || users == nullptr || users->User() == nullptr || clock == nullptr) {
        return std::nullopt;
    }
    const std::int32_t today = guidance::CalendarDay(calendar->StartDate, kernel::EpochTime::NOW(*clock));
    const std::optional<std::vector<std::int32_t>> opened = users->User()->EventCalendarDays();
    for (const guidance::CalendarEventReward& reward : calendar->Rewards) {
        if (guidance::CalendarDoorStatus(reward.Day, today, opened) != wanted || !reward.Actions.is_array() ||
            reward.Actions.empty()) {
            continue;
        }
        // The free door is only today's; a later shut one waits.
        if (wanted == guidance::CalendarRewardStatus::Closed && reward.Day != today) {
            continue;
        }
        return Door{calendar->Id, reward.Day,
                    std::shared_ptr<server::IAction>(tasks::ReadAction(reward.Actions.front()))};
    }
    return std::nullopt;
}

} // namespace

void PrepareAccountSamples(localserver::ServerState& state) {
    nlohmann::json& player = state.documents["player"];
    // The bulldozer still locked, for the player to buy.
    nlohmann::json& unlocked = player["unlocked_objects"];
    unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), nlohmann::json("bulldozer")),
                   unlocked.end());
    // At the jurassic park's level, for the transport window to sell it.
    player["current_level"] = 20;
    player["current_xp"] = 23300;
    player["login_reward"]["ids"] = nlohmann::json::array({DueLoginReward});
    // The offer handed out at an earlier start, running for long yet.
    player["special_offers"] =
        nlohmann::json::array({{{"_id", Offer}, {"offer_expiration_time", 4102444800LL}, {"is_new", false}}});
    // The piggy bank's store purchase went through; the bank waits to be opened.
    state.documents["payment_server"]["bookings"].push_back({{"_id", "5f1a2b3c4d5e6f7a8b9c0f21"},
                                                             {"user", player["portal_game_unr"].dump()},
                                                             {"package", PiggyBankPackage},
                                                             {"transaction", "sample-piggybank-1"},
                                                             {"amount", 0},
                                                             {"time", 1699990000}});
}

void AddAccountSamples(std::vector<CommandSample>& samples) {
    // The due login rewards, taken as closing the login-reward popup takes them.
    samples.push_back({"fetchLoginReward",
                       [](app::GameClient& client) -> Built {
                           const server::IUserManager* users = Users(client);
                           std::vector<server::VOLoginRewardTemplate> due =
                               users != nullptr ? DueLoginRewards(*users)
                                                : std::vector<server::VOLoginRewardTemplate>{};
                           return !due.empty()
                                      ? std::make_shared<server::FetchLoginRewardCommand>(std::move(due))
                                      : nullptr;
                       },
                       {},
                       // The login reward's popup collects it when it closes.
                       true});
    // The running offer bought at its template's price, as the offer popup's confirmation buys it.
    samples.push_back({"buySpecialOffer", [](app::GameClient& client) -> Built {
                           boosters::SpecialOffersManager* manager = Offers(client);
                           if (manager == nullptr) {
                               return nullptr;
                           }
                           for (const std::shared_ptr<boosters::VOSpecialOffer>& offer :
                                manager->ActiveOffers()) {
                               const boosters::VOSpecialOfferTemplate* templ =
                                   offer != nullptr ? manager->GetTemplate(offer->Id.ToString()) : nullptr;
                               if (templ == nullptr) {
                                   continue;
                               }
                               auto request = std::make_shared<boosters::BuySpecialOfferRequest>(
                                   *manager, offer, *templ, boosters::OfferWorldPosition{});
                               if (request->ValidatePrice(false)) {
                                   return request;
                               }
                           }
                           return nullptr;
                       }});
    // Today's door of the advent calendar opened for free, and a missed one bought at its buy
    // option's price, as the door's cell opens them.
    samples.push_back({"redeemCalendarEventReward", [](app::GameClient& client) -> Built {
                           std::optional<Door> door = ADoor(client, guidance::CalendarRewardStatus::Closed);
                           return door ? std::make_shared<guidance::RedeemCalendarEventReward>(
                                             door->Action, door->EventId, door->Day)
                                       : nullptr;
                       }});
    samples.push_back({"buyCalendarEventReward", [](app::GameClient& client) -> Built {
                           const auto* payments =
                               client.Root().Services().GetService<server::IPaymentManager>();
                           const std::optional<server::VOPrice> price =
                               payments != nullptr
                                   ? payments->GetBuyOption(guidance::CalendarEventRewardViewModel::BuyOption)
                                   : std::nullopt;
                           std::optional<Door> door = ADoor(client, guidance::CalendarRewardStatus::Locked);
                           return door && price ? std::make_shared<guidance::BuyCalendarEventReward>(
                                                      door->Action, door->EventId, door->Day, *price, 1)
                                                : nullptr;
                       }});
    // The bulldozer bought for premium, as its locked warehouse tab's buy popup buys it.
    samples.push_back({"buyFeature", [](app::GameClient& client) -> Built {
                           auto& services = client.Root().Services();
                           auto* unlocks = services.GetService<server::IUnlockManager>();
                           const auto* payments = services.GetService<server::IPaymentManager>();
                           const std::optional<server::VOPrice> price =
                               payments != nullptr
                                   ? payments->GetBuyOption(server::buyoptions::BulldozerUnlockPremium)
                                   : std::nullopt;
                           return unlocks != nullptr && price &&
                                          !unlocks->IsFeatureUnlocked(server::UnlockFeature::bulldozer)
                                      ? std::make_shared<guidance::BuyFeatureCommand>(
                                            server::UnlockFeature::bulldozer,
                                            server::buyoptions::BulldozerUnlockPremium, *price, *unlocks)
                                      : nullptr;
                       }});
    // A week more of the account's own tier, paid in premium, as the extension window's first
    // option of that tier buys it.
    samples.push_back(
        {"extendPremiumAccount", [](app::GameClient& client) -> Built {
             store::PremiumAccountManager* manager = Premium(client);
             store::VOPremiumAccount* account = manager != nullptr ? manager->Account() : nullptr;
             if (account == nullptr || manager->Templates() == nullptr) {
                 return nullptr;
             }
             for (const store::VOPremiumAccountTierTemplate& tier : manager->Templates()->AccountTiers) {
                 if (tier.Id() == account->CurrentTier() && !tier.ExtendData().empty()) {
                     return std::make_shared<store::ExtendPremiumAccountRequest>(
                         tier.ExtendData().front().Days, tier, false, *account, *manager);
                 }
             }
             return nullptr;
         }});
    // The account's XP raised to the next level, as a premium XP grant raises it, and the level-up
    // its level manager then sends.
    samples.push_back({"levelUpPremiumAccount", [](app::GameClient& client) -> Built {
                           store::PremiumAccountManager* manager = Premium(client);
                           store::VOPremiumAccount* account =
                               manager != nullptr ? manager->Account() : nullptr;
                           if (account == nullptr) {
                               return nullptr;
                           }
                           const store::PremiumAccountLevelManager& levels = manager->LevelManager();
                           const auto level = static_cast<std::int32_t>(account->CurrentLevel());
                           const server::VOLevelTemplate* next = levels.GetLevelTemplateByLevel(level + 1);
                           if (next == nullptr) {
                               return nullptr;
                           }
                           account->CurrentXp(std::max(account->CurrentXp(), next->NeededXP()));
                           std::optional<server::VOLevelTemplate> old;
                           if (const server::VOLevelTemplate* held = levels.GetLevelTemplateByLevel(level)) {
                               old = *held;
                           }
                           return std::make_shared<store::PremiumAccountLevelUpCommand>(
                               *account, old, *next, levels, manager->IsAccountEnabled(), manager->Loca());
                       }});
    // The treasure chest its manager holds, opened once it is ready (after the sample that resets
    // its timer), as the chest's collect button opens it.
    samples.push_back({"openTreasureChest",
                       [](app::GameClient& client) -> Built {
                           auto* lottery = dynamic_cast<boosters::LotteryManager*>(
                               client.Root().Services().GetService<server::ILotteryManager>());
                           park::BuildingDataProvider* chest =
                               lottery != nullptr ? lottery->GetLotteryBuildingData() : nullptr;
                           if (chest == nullptr) {
                               return nullptr;
                           }
                           auto command =
                               std::make_shared<boosters::OpenTreasureChestCommand>(*lottery, *chest);
                           return command->Validate().Ok() ? command : nullptr;
                       },
                       // Alone: the last chest was opened two days ago.
                       [](localserver::ServerState& state) {
                           const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count();
                           for (nlohmann::json& building : state.documents["complete_park"]["Buildings"]) {
                               nlohmann::json& chest = building["lottery_info"];
                               if (chest.is_object()) {
                                   chest["last_treasure_chest"] = now - 2 * 24 * 3600;
                               }
                           }
                       }});
    // A watched video earning its point, as the video window's watch button's success sends it; a
    // proof is the second the video ended, and the server takes each second once.
    samples.push_back(
        {"receiveVideoRewards", [](app::GameClient& client) -> Built {
             auto& services = client.Root().Services();
             auto* videos =
                 dynamic_cast<features::VideoAdsManager*>(services.GetService<park::IVideoAdsManager>());
             const auto* proof = services.GetService<server::VideoProof>();
             const auto* clock = services.GetService<kernel::DateUtils>();
             if (videos == nullptr || proof == nullptr || clock == nullptr) {
                 return nullptr;
             }
             static std::int64_t lastProof = 0;
             for (int wait = 0; wait < 30 && kernel::EpochTime::NOW(*clock).ToLong() <= lastProof; ++wait) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
             }
             lastProof = kernel::EpochTime::NOW(*clock).ToLong() + 1;
             return std::make_shared<features::ReceiveVideoAdRewardsCommand>(*videos, *proof, *clock);
         }});
    // The collection the park completes, its reward taken as the collection window's redeem button
    // takes it.
    samples.push_back({"redeemProductCollectionReward", [](app::GameClient& client) -> Built {
                           auto& services = client.Root().Services();
                           auto* collections = services.GetService<features::ProductCollectionManager>();
                           auto* products = dynamic_cast<features::ProductManager*>(
                               services.GetService<server::IProductManager>());
                           const features::ProductCollectionTemplate* ready =
                               collections != nullptr ? collections->GetReadyCollection() : nullptr;
                           return ready != nullptr && products != nullptr &&
                                          collections->CollectionIsAvailable(ready->Identifier)
                                      ? std::make_shared<features::RedeemProductCollectionRewardCommand>(
                                            *ready, *collections, *products)
                                      : nullptr;
                       }});
    // The jurassic park bought at its template's price, as the transport window's buy button buys it
    // (open from the park's level on).
    samples.push_back({"buyPark", [](app::GameClient& client) -> Built {
                           const auto* parks = client.Root().Services().GetService<park::IAllParksManager>();
                           const server::IUserManager* users = Users(client);
                           if (parks == nullptr || parks->ParkTemplates() == nullptr || users == nullptr ||
                               users->User() == nullptr || parks->UserHasParkType(park::ParkType::jurassic)) {
                               return nullptr;
                           }
                           for (const park::VOParkTemplate& templ : *parks->ParkTemplates()) {
                               if (templ.Type() == park::ParkType::jurassic &&
                                   users->User()->CurrentLevel() >= templ.Level()) {
                                   return std::make_shared<park::BuyParkCommand>(
                                       templ, server::VOPrice(templ.Price(), templ.Currency()), nullptr);
                               }
                           }
                           return nullptr;
                       }});
    // The piggy bank opened once its store purchase went through.
    samples.push_back({"buyPiggyBank", [](app::GameClient& client) -> Built {
                           server::IUserManager* users = Users(client);
                           return users != nullptr ? std::make_shared<guidance::BuyPiggyBankCommand>(*users)
                                                   : nullptr;
                       }});
    // Eight more hours for the running challenge at the constant's price, as the task window's buy
    // time button pays them.
    samples.push_back(
        {"buyChallengeTime", [](app::GameClient& client) -> Built {
             auto& services = client.Root().Services();
             const auto* tasks = services.GetService<tasks::ITaskManager>();
             const auto* clock = services.GetService<kernel::DateUtils>();
             const auto* constants = services.GetService<kernel::IGameConstants>();
             if (tasks == nullptr || clock == nullptr || constants == nullptr) {
                 return nullptr;
             }
             const std::int64_t now = kernel::DateUtils::ToUnixTime(clock->MirelonDateTimeUtcNow());
             for (const std::shared_ptr<tasks::Task>& task : tasks->GetTasks(true)) {
                 const auto left = task != nullptr && task->State() == tasks::TaskState::Started
                                       ? tasks::TimedTaskSecondsLeft(*task, now)
                                       : std::nullopt;
                 if (!left || *left < 1) {
                     continue;
                 }
                 const auto price = static_cast<std::uint32_t>(std::max(
                     0.0f, std::trunc(constants->GetNumber(kernel::constkeys::ChallengeExtensionPrice))));
                 return std::make_shared<tasks::ExtendTimeRequest>(
                     std::make_unique<server::VOPrice>(price, server::Currency::Premium, false, false), task);
             }
             return nullptr;
         }});
}

} // namespace mirelon::testing
