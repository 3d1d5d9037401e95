// Samples of the news, the calendar, the gifts and rewards that come with a park simulation, the
// guild's founding and donations, and the frozen animal's paid finish, built from the running
// client as its popups, windows and pins build them.

#include "app/GameClient.h"
#include "content/localisation/LanguageHelper.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "integration/commands/CommandSamples.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/InitializableService.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/ParkStore.h"
#include "localserver/ServerState.h"
#include "park/construction/AccelerateConstructionRequest.h"
#include "park/construction/ConstructionModule.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "server/account/BackendNotifications.h"
#include "server/account/CalenderRewardViewModel.h"
#include "server/account/CollectCalendarRewardCommand.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LoginCalendar.h"
#include "server/account/UserService.h"
#include "server/seams/IAction.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/VOUserPayment.h"
#include "social/friends/FriendGiftPopups.h"
#include "social/friends/gifts/FriendGiftCommands.h"
#include "social/guild/GuildCreationCommands.h"
#include "social/guild/GuildDonationManager.h"
#include "social/guild/GuildDonationRecords.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildRecords.h"
#include "social/guild/GuildService.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/contests/GuildContestCommands.h"
#include "social/guild/contests/GuildContestManager.h"
#include "social/guild/contests/GuildContestRecords.h"
#include "store/manager/FetchPayedPremiumCommand.h"
#include "store/manager/StoreNotificationData.h"
#include "store/manager/StorePaymentManager.h"
#include "ui/news/BackendNotificationData.h"
#include "ui/news/BackendNotificationManager.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mirelon::testing {
namespace {

using Built = std::shared_ptr<server::AbstractCommand>;

// A frozen raptor of the fixture whose ice is given hours yet to melt.
constexpr const char* FrozenRaptor = "000000005f00000000000175";

std::vector<world::GameEntityPtr> Entities(app::GameClient& client) {
    return client.Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager().GetEntities();
}

bool WalletReady(app::GameClient& client) {
    const auto* wallet = dynamic_cast<const kernel::InitializableService*>(
        client.Root().Services().GetService<server::IPaymentManager>());
    return wallet != nullptr && wallet->IsInitialized();
}

// Steps the client, with the loopback exchange going on between frames, until done holds or the
// frames have run out: what a window asks the server for comes a few frames after it opens.
bool StepUntil(app::GameClient& client, const std::function<bool()>& done, int frames = 300) {
    for (int frame = 0; frame < frames && !done(); ++frame) {
        client.Loop().Step(1.0f / 30.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

social::GuildManager* Guilds(app::GameClient& client) {
    return dynamic_cast<social::GuildManager*>(client.Root().Services().GetService<social::IGuildManager>());
}

// The fixture guild's project the lead starts from the donation window: stickers for premium.
constexpr const char* StickerProject = "donation_stickers_1";
// The running contest the lead enters the guild in from the contest window.
constexpr const char* RaptorContest = "5f1a2b3c4d5e6f7a8b9c3a01";

// The fixture player and a friendship of theirs through which a gift came.
constexpr const char* SamplePlayer = "5f1a2b3c4d5e6f7a8b9c0d1e";
constexpr const char* GiftingFriendship = "6a00000000000000000000a1";

// A purchase made in the shop before this start and not collected yet, with a choice of two hay
// packs the player picks from.
constexpr const char* BookedPurchase = "5f00000000000000000000e1";
constexpr const char* HayItem = "payment_item_hay";

// The news item the sample player comes home to.
constexpr const char* SampleNews = "5f00000000000000000000d1";

// The data of a popup of this type the client holds: on screen, or waiting in the popup queue
// behind the popups that came before it.
template <class Data> std::shared_ptr<Data> HeldPopup(app::GameClient& client, const std::string& popup) {
    const ui::PopupManager* popups = ui::PopupManager::Instance(client.Graph());
    if (popups == nullptr) {
        return nullptr;
    }
    for (const auto& [type, object] : popups->ActivePopups()) {
        const auto* view =
            object.Get() != nullptr ? object.Get()->template GetComponent<ui::BaseNotification>() : nullptr;
        if (type == popup && view != nullptr) {
            if (auto data = std::dynamic_pointer_cast<Data>(view->GetData())) {
                return data;
            }
        }
    }
    for (const ui::PopupManager::Request& request : popups->PopupQueue()) {
        if (request.PopupType == popup) {
            if (auto data = std::dynamic_pointer_cast<Data>(request.Data)) {
                return data;
            }
        }
    }
    return nullptr;
}

// Today's door of the calendar as the calendar popup reads it from the player's state: the reward
// of the first day not yet collected; none when nothing is to be collected.
std::optional<std::shared_ptr<server::IVisualizableAction>> TodaysDoor(app::GameClient& client) {
    auto& services = client.Root().Services();
    const auto* users = services.GetService<server::IUserManager>();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (user == nullptr || !users->CurrentCalendar() ||
        !server::LoginCalendar::IsCollectable(user->Calendar())) {
        return std::nullopt;
    }
    const auto days = static_cast<std::size_t>(std::max(user->Calendar()->LoginDays(), 1));
    for (const server::CalendarCellState& cell :
         server::LoginCalendar::Cells(user->Calendar(), *users->CurrentCalendar(), days)) {
        if (cell.IsCurrent) {
            server::CalenderRewardViewModel door(services.GetService<server::IActionFactory>(),
                                                 services.GetService<server::IProductManager>(),
                                                 services.GetService<kernel::ILoca>());
            door.Reward(cell.Reward);
            door.IsCurrent(true);
            return door.GetAction();
        }
    }
    return std::nullopt;
}

// The payment server's name of the player: their portal number, as text.
std::string PaymentUser(const nlohmann::json& player) {
    const nlohmann::json& number = player.value("portal_game_unr", nlohmann::json());
    return number.is_string() ? number.get<std::string>() : number.dump();
}

// The lead leaves the guild from the member window: a lead among others hands the lead over to
// another member first (the server lets a lead go only alone), each step once its confirmation is
// answered yes. True once the client holds no guild.
bool LeaveTheGuild(app::GameClient& client, social::GuildManager& guilds) {
    const auto* guild = dynamic_cast<const social::VOGuild*>(guilds.Guild());
    const social::IGuildMember* own = guilds.UserMember();
    if (guild == nullptr || own == nullptr) {
        return guilds.Guild() == nullptr;
    }
    const std::string ownId = own->Id().ToString();
    if (own->Role() == social::GuildMemberRole::Lead) {
        for (const social::VOGuildMember& member : guild->GuildMembers()) {
            if (member.Id().ToString() != ownId) {
                guilds.Service().ChangeMemberRole(member.Id().ToString(), social::GuildMemberRole::Lead);
                StepUntil(client, [&] {
                    const social::IGuildMember* self = guilds.UserMember();
                    return self == nullptr || self->Role() != social::GuildMemberRole::Lead;
                });
                break;
            }
        }
    }
    guilds.Service().DeleteMember(ownId);
    return StepUntil(client, [&] { return guilds.Guild() == nullptr; });
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

void SampleHomecoming(localserver::ServerState& state) {
    state.documents["notifications"] = nlohmann::json::array(
        {{{"_id", SampleNews},
          {"type", 181},
          {"params",
           {{"title", "New eggs"}, {"body", "The hatchery has new eggs."}, {"advert_linktarget", ""}}}}});
    // A new day's door, for a new player and for one who has played before.
    state.documents["player"]["calendar"]["reward_collectible"] = true;
    for (auto& [uid, account] : state.documents["accounts"].items()) {
        if (account.is_object() && account.contains("record") && account["record"].contains("calendar")) {
            account["record"]["calendar"]["reward_collectible"] = true;
        }
    }
}

void PrepareRestSamples(localserver::ServerState& state) {
    state.documents["payment_prototypes"]["payment_items"].push_back(
        {{"_id", HayItem},
         {"reward", {{"type", "AddProductAction"}, {"product_id", "hay"}, {"amount", 3}}},
         {"first_payment", false}});
    state.documents["payment_server"]["bookings"].push_back(
        {{"_id", BookedPurchase},
         {"user", PaymentUser(state.documents["player"])},
         {"amount", 50},
         {"collected", false},
         {"transaction", "sample-transaction-1"},
         {"package", "premium_small"},
         {"time", UnixNow() - 600},
         {"granted_rewards", nlohmann::json::array()},
         {"payment_item_choices",
          nlohmann::json::array({nlohmann::json::array({{{"id", HayItem}, {"amount", 1}}}),
                                 nlohmann::json::array({{{"id", HayItem}, {"amount", 2}}})})}});
    // A bench a friend sent, waiting in the player's side of their friendship.
    for (nlohmann::json& relation : state.documents["friend_relations"]) {
        if (relation.value("_id", "") == GiftingFriendship) {
            for (nlohmann::json& side : relation["Friends"]) {
                if (side.value("user_id", "") == SamplePlayer) {
                    side["received_products"].push_back("product_deco_bench");
                }
            }
        }
    }
    // The frozen raptor's ice given hours to melt.
    for (nlohmann::json& animal : state.documents["complete_park"]["Animals"]) {
        if (animal.is_object() && localserver::ParkStore::IdText(animal["_id"]) == FrozenRaptor) {
            animal["completion_time"] = UnixNow() + 3 * 3600;
        }
    }
}

void AddRestSamples(std::vector<CommandSample>& samples) {
    // The news item the client holds, marked fetched as closing its popup marks it.
    samples.push_back({"setNotificationFetched", [](app::GameClient& client) -> Built {
                           const auto held = [&] {
                               return HeldPopup<ui::NewsNotificationData>(
                                   client, ui::BackendNotificationManager::NewsPopup);
                           };
                           const auto news = held();
                           return news != nullptr ? std::make_shared<server::SetNotificationFetchedCommand>(
                                                        news->Id, std::nullopt)
                                                  : nullptr;
                       }});
    // The gifts of friends that the park simulation brought, collected as the received-gifts
    // popup's collect button collects them.
    samples.push_back(
        {"collectFriendGifts", [](app::GameClient& client) -> Built {
             const auto held = [&] {
                 return HeldPopup<social::FriendsGiftRewardNotificationData>(
                     client, social::FriendsGiftRewardNotificationData::Popup);
             };
             const auto gifts = held();
             return gifts != nullptr && !gifts->Gifts.empty()
                        ? std::make_shared<social::CollectFriendGiftsCommand>(
                              gifts->Gifts,
                              dynamic_cast<features::ProductManager*>(
                                  client.Root().Services().GetService<server::IProductManager>()))
                        : nullptr;
         }});
    // The booked purchase collected with its first option, as the item selection popup that came
    // with the park simulation collects it.
    samples.push_back(
        {"fetchPayedPremium", [](app::GameClient& client) -> Built {
             auto& services = client.Root().Services();
             auto* store = services.GetService<store::StorePaymentManager>();
             const auto held = [&] {
                 return HeldPopup<store::PaymentItemSelectionNotificationData>(
                     client, store::StorePaymentManager::SelectionPopupType);
             };
             const auto selection = held();
             if (store == nullptr || selection == nullptr || selection->Payment == nullptr) {
                 return nullptr;
             }
             const server::VOUserPayment& payment = *selection->Payment;
             return std::make_shared<store::FetchPayedPremiumCommand>(
                 store::FetchPayedPremiumCommand::Services{services.GetService<server::IActionFactory>(),
                                                           services.GetService<server::UserService>()},
                 payment.Id().ToString(), payment.Amount(), payment.Rewards(), 0,
                 store->GetPaymentItemsFromUserPayment(payment, 0, false));
         }});
    // Today's calendar door, collected as the calendar popup's redeem button collects it.
    samples.push_back({"collectCalendarReward", [](app::GameClient& client) -> Built {
                           const auto door = TodaysDoor(client);
                           return door ? std::make_shared<server::CollectCalendarRewardCommand>(*door)
                                       : nullptr;
                       }});
    // One premium to the sticker project, as the donation window gives it; the window asks for the
    // guild's projects when it opens, and the lead starts the project there when none runs.
    samples.push_back(
        {"donate", [](app::GameClient& client) -> Built {
             social::GuildManager* guilds = Guilds(client);
             if (guilds == nullptr || guilds->Guild() == nullptr || guilds->UserMember() == nullptr ||
                 !WalletReady(client)) {
                 return nullptr;
             }
             auto& donations = dynamic_cast<social::GuildDonationManager&>(guilds->GetDonationManager());
             const social::VOGuildDonationTemplate* project = donations.GetDonationTemplate(StickerProject);
             if (project == nullptr) {
                 return nullptr;
             }
             donations.ShowWindow();
             donations.RefreshDonations();
             StepUntil(client, [&] { return donations.GetActiveDonations().has_value(); });
             if (donations.GetActiveDonations() &&
                 donations.GetActiveDonationForTemplate(*project) == nullptr) {
                 donations.StartDonation(*project);
                 StepUntil(client,
                           [&] { return donations.GetActiveDonationForTemplate(*project) != nullptr; });
             }
             const social::VOGuildDonation* running = donations.GetActiveDonationForTemplate(*project);
             return running != nullptr && running->Donated < project->Price
                        ? std::make_shared<social::DonateRequest>(donations, *running,
                                                                  server::VOPrice(1, project->Currency))
                        : nullptr;
         }});
    // One raptor bought into the running contest, as the contest's donation popup buys it; the lead
    // enters the guild from the contest window first.
    samples.push_back({"donateToContest", [](app::GameClient& client) -> Built {
                           social::GuildManager* guilds = Guilds(client);
                           auto* products = dynamic_cast<features::ProductManager*>(
                               client.Root().Services().GetService<server::IProductManager>());
                           if (guilds == nullptr || guilds->Guild() == nullptr || products == nullptr ||
                               !WalletReady(client)) {
                               return nullptr;
                           }
                           auto& contests =
                               dynamic_cast<social::GuildContestManager&>(guilds->GetContestManager());
                           const auto running = [&]() -> std::shared_ptr<social::IGuildContest> {
                               for (const auto& contest : contests.ActiveGuildContests()) {
                                   if (contest != nullptr && contest->Id().ToString() == RaptorContest) {
                                       return contest;
                                   }
                               }
                               return nullptr;
                           };
                           if (running() == nullptr) {
                               contests.ParticipateInContest(RaptorContest);
                               StepUntil(client, [&] { return running() != nullptr; });
                           }
                           const std::shared_ptr<social::IGuildContest> contest = running();
                           const auto* animal = dynamic_cast<const social::AnimalContest*>(contest.get());
                           const features::VOProduct* product =
                               animal != nullptr ? products->FindProduct(animal->ProductId()) : nullptr;
                           return product != nullptr
                                      ? std::make_shared<social::DonateToContestCommand>(
                                            contests, contest, std::map<std::string, std::int32_t>{},
                                            product->ShopPrice(), 1)
                                      : nullptr;
                       }});
    // A new guild founded for premium from the creation window in the device's language (English
    // here), once the lead has left theirs;
    // after the guild samples above, which want the fixture guild.
    samples.push_back({"createGuild", [](app::GameClient& client) -> Built {
                           social::GuildManager* guilds = Guilds(client);
                           const auto* payments =
                               client.Root().Services().GetService<server::IPaymentManager>();
                           if (guilds == nullptr || payments == nullptr || !WalletReady(client) ||
                               !LeaveTheGuild(client, *guilds)) {
                               return nullptr;
                           }
                           try {
                               return std::make_shared<social::CreateGuildRequest>(
                                   *guilds, "Amber Hatchers",
                                   content::LanguageHelper::GetLanguageCode(content::LanguageId::English),
                                   server::Currency::Premium, *payments);
                           } catch (const std::runtime_error&) {
                               return nullptr;
                           }
                       }});
    samples.push_back({"accelerateAnimal", [](app::GameClient& client) -> Built {
                           if (!WalletReady(client)) {
                               return nullptr;
                           }
                           for (const world::GameEntityPtr& entity : Entities(client)) {
                               auto* module = entity != nullptr
                                                  ? entity->GetModule<park::ConstructionModule>()
                                                  : nullptr;
                               if (module == nullptr || module->CommandName() != "Animal") {
                                   continue;
                               }
                               auto command = std::make_shared<park::AccelerateConstructionRequest>(*module);
                               if (command->Validate().Ok()) {
                                   return command;
                               }
                           }
                           return nullptr;
                       }});
}

} // namespace mirelon::testing
