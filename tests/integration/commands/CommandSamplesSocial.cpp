// Samples of the friends', the story's and the player's own commands, built from the running client
// as its popups and managers build them.

#include "app/GameClient.h"
#include "boosters/BoosterCommands.h"
#include "boosters/BoosterManager.h"
#include "features/products/ProductManager.h"
#include "features/products/UnlockFeatureCommand.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaParts.h"
#include "guidance/achievements/AchievementManager.h"
#include "guidance/achievements/IAchievementManager.h"
#include "guidance/story/Trigger.h"
#include "guidance/story/TriggerCommands.h"
#include "guidance/story/TriggerManager.h"
#include "integration/commands/CommandSamples.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/MongoIdGenerator.h"
#include "localserver/ServerState.h"
#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LevelUpCommand.h"
#include "server/seams/IBoosterManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/VOPrice.h"
#include "social/friends/FriendRecords.h"
#include "social/friends/IFriendManager.h"
#include "social/friends/gifts/FriendGiftCommands.h"
#include "social/friends/gifts/FriendGiftPopupViews.h"
#include "social/friends/visit/FriendHelpCommands.h"
#include "store/premium/ExtendPremiumAccountRequest.h"
#include "store/premium/PremiumAccountManager.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"
#include "tasks/engine/TaskCommands.h"
#include "ui/hints/AdvisorHints.h"

#include <chrono>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mirelon::testing {
namespace {

using Built = std::shared_ptr<server::AbstractCommand>;

// Triggers waiting on a dialogue the park never plays, so that nothing fires them on its own: one
// the sample runs, one it drops.
constexpr const char* TriggerToRun = "trigger_sample_run";
constexpr const char* TriggerToDrop = "trigger_sample_drop";

nlohmann::json WaitingTrigger(const std::string& id) {
    return {{"_id", id},
            {"conditions", nlohmann::json::array({{{"type", "DialogueFinishedCondition"},
                                                   {"dialogue_id", "dialogue_never_played"}}})},
            {"actions", nlohmann::json::array()},
            {"repeating", false}};
}

std::shared_ptr<guidance::VOTrigger> ActiveTrigger(app::GameClient& client, const std::string& id) {
    auto* manager =
        dynamic_cast<guidance::TriggerManager*>(client.Root().Services().GetService<ui::ITriggerManager>());
    if (manager == nullptr) {
        return nullptr;
    }
    for (const std::shared_ptr<guidance::VOTrigger>& trigger : manager->ActiveTriggers()) {
        if (trigger != nullptr && trigger->Id == id) {
            return trigger;
        }
    }
    return nullptr;
}

// Two of the fixture's pending gifts: one to choose from, one to reroll.
constexpr const char* GiftToChoose = "6c00000000000000000000b1";
constexpr const char* GiftToReroll = "6c00000000000000000000b2";

// The pending gift of the player record, as its selection popup holds it, when it offers products.
std::optional<social::VOGift> PendingGift(app::GameClient& client, const std::string& id) {
    const auto* users = client.Root().Services().GetService<server::IUserManager>();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (user == nullptr || !user->Gifts().is_array()) {
        return std::nullopt;
    }
    for (const nlohmann::json& record : user->Gifts()) {
        try {
            auto gift = platform::json::Read<social::VOGift>(record);
            if (!gift.ProductIds.empty() && gift.Id.ToString() == id) {
                return gift;
            }
        } catch (const std::exception&) {
            // An unreadable gift offers nothing, as the popup skips it.
        }
    }
    return std::nullopt;
}

// Tasks the advisor gives: two offered (one to accept, one to decline) and one whose conditions
// are met, to redeem.
constexpr const char* TaskToAccept = "6e00000000000000000000c1";
constexpr const char* TaskToDecline = "6e00000000000000000000c2";
constexpr const char* TaskToRedeem = "6e00000000000000000000c3";

nlohmann::json AdvisorTask(const std::string& id, const char* state, nlohmann::json conditions) {
    return {{"_id", id},
            {"provider_id", "advisor"},
            {"task_type", "task"},
            {"State", state},
            {"Flags", nlohmann::json::array()},
            {"Follow", false},
            {"Read", false},
            {"accept_info", {{"actions", nlohmann::json::array()}, {"dialogue_id", ""}}},
            {"redeem_info", {{"actions", nlohmann::json::array()}, {"dialogue_id", ""}}},
            {"Conditions", std::move(conditions)}};
}

tasks::ITaskManager* Tasks(app::GameClient& client) {
    return client.Root().Services().GetService<tasks::ITaskManager>();
}

std::shared_ptr<tasks::Task> TaskNamed(app::GameClient& client, const std::string& id,
                                       tasks::TaskState state) {
    const tasks::ITaskManager* manager = Tasks(client);
    if (manager == nullptr) {
        return nullptr;
    }
    for (const std::shared_ptr<tasks::Task>& task : manager->GetTasks(true)) {
        if (task != nullptr && task->Id().ToString() == id && task->State() == state) {
            return task;
        }
    }
    return nullptr;
}

social::FriendHelpServices HelpServices(app::GameClient& client) {
    return social::FriendHelpServices::FromLocator(&client.Root().Services());
}

// The n-th accepted friend not helped today, as the friends' list offers a visit to help.
const social::VOFriend* AHelpableFriend(app::GameClient& client, std::size_t n) {
    const auto friends = social::CompleteAllFriendJobsRequest::HelpableFriends(HelpServices(client).Friends);
    return n < friends.size() ? friends[n] : nullptr;
}

} // namespace

void PrepareSocialSamplePlayer(localserver::ServerState& state) {
    nlohmann::json& player = state.documents["player"];
    nlohmann::json& triggers = player["active_triggers"];
    for (const char* id : {TriggerToRun, TriggerToDrop}) {
        triggers.push_back(WaitingTrigger(id));
    }
    // Two invitations to the player taken, so that three friends wait for help: one for each help.
    for (nlohmann::json& relation : state.documents["friend_relations"]) {
        const std::string id = relation.value("_id", "");
        if (id == "6a00000000000000000000a2" || id == "6a00000000000000000000a3") {
            for (nlohmann::json& side : relation["Friends"]) {
                side["State"] = 3;
            }
        }
    }
    nlohmann::json& tasks = player["Tasks"];
    const nlohmann::json unmet =
        nlohmann::json::array({{{"type", "PlantsWateredCondition"}, {"target", 50}}});
    tasks.push_back(AdvisorTask(TaskToAccept, "active", unmet));
    tasks.push_back(AdvisorTask(TaskToDecline, "active", unmet));
    tasks.push_back(AdvisorTask(TaskToRedeem, "started", nlohmann::json::array()));
    // A full stamp card: the fixture's account holds one stamp short of ten.
    player["premium_account"]["extend_count"] = 10;
    // The hearts a friend booster costs (the fixture holds the player under them).
    player["balance"]["balance_friend_point"] = 10;
    // The offers the park simulation hands out with each pending gift.
    nlohmann::json& gifts = player["pending_friend_gifts"];
    const nlohmann::json offers = nlohmann::json::array(
        {nlohmann::json::array(
             {"product_deco_bench", "product_deco_tree_palm", "product_enclosure_deco_fern"}),
         nlohmann::json::array({"product_deco_flower_red", "product_deco_bench", "hay"})});
    for (std::size_t i = 0; i < gifts.size() && i < offers.size(); ++i) {
        gifts[i]["product_ids"] = offers[i];
    }
}

void AddSocialSamples(std::vector<CommandSample>& samples) {
    // The task window's accept and decline of an offered task, and its redeem of a finished one.
    samples.push_back({"acceptTask", [](app::GameClient& client) -> Built {
                           auto task = TaskNamed(client, TaskToAccept, tasks::TaskState::Active);
                           return task != nullptr ? std::make_shared<tasks::AcceptTaskCommand>(task)
                                                  : nullptr;
                       }});
    samples.push_back({"declineTask", [](app::GameClient& client) -> Built {
                           auto task = TaskNamed(client, TaskToDecline, tasks::TaskState::Active);
                           return task != nullptr ? std::make_shared<tasks::DeclineTaskCommand>(task)
                                                  : nullptr;
                       }});
    samples.push_back({"redeemTask",
                       [](app::GameClient& client) -> Built {
                           auto task = TaskNamed(client, TaskToRedeem, tasks::TaskState::Started);
                           tasks::ITaskManager* manager = Tasks(client);
                           return task != nullptr && manager != nullptr
                                      ? std::make_shared<tasks::RedeemTaskCommand>(task, *manager, true)
                                      : nullptr;
                       },
                       {},
                       // The task has no condition left to meet.
                       true});
    // A friend helped by a finished mini game, another by paying for it, then every friend left.
    samples.push_back({"friendJobDone", [](app::GameClient& client) -> Built {
                           const social::VOFriend* helped = AHelpableFriend(client, 0);
                           return helped != nullptr
                                      ? std::make_shared<social::FriendJobDoneCommand>(
                                            *helped, "balloons", platform::Vector3{}, HelpServices(client))
                                      : nullptr;
                       }});
    samples.push_back({"completeFriendJobs", [](app::GameClient& client) -> Built {
                           const social::VOFriend* helped = AHelpableFriend(client, 0);
                           return helped != nullptr
                                      ? std::make_shared<social::CompleteFriendJobsRequest>(
                                            *helped, [] {}, platform::Vector3{}, HelpServices(client))
                                      : nullptr;
                       }});
    samples.push_back({"completeAllFriendJobs", [](app::GameClient& client) -> Built {
                           for (int frame = 0; frame < 90; ++frame) {
                               client.Loop().Step(1.0f / 30.0f);
                               std::this_thread::sleep_for(std::chrono::milliseconds(10));
                           }
                           return AHelpableFriend(client, 0) != nullptr
                                      ? std::make_shared<social::CompleteAllFriendJobsRequest>(
                                            platform::Vector3{}, HelpServices(client))
                                      : nullptr;
                       }});
    // A feature the game opens by itself (as the first DNA part opens trade): one still locked.
    samples.push_back({"unlockFeature", [](app::GameClient& client) -> Built {
                           auto* unlocks = client.Root().Services().GetService<server::IUnlockManager>();
                           if (unlocks == nullptr) {
                               return nullptr;
                           }
                           for (const server::UnlockFeature feature :
                                {server::UnlockFeature::achievements, server::UnlockFeature::trade,
                                 server::UnlockFeature::starterpack}) {
                               if (!unlocks->IsFeatureUnlocked(feature)) {
                                   return std::make_shared<features::UnlockFeatureCommand>(feature, unlocks);
                               }
                           }
                           return nullptr;
                       }});
    samples.push_back({"setTriggerExecuted", [](app::GameClient& client) -> Built {
                           auto trigger = ActiveTrigger(client, TriggerToRun);
                           return trigger != nullptr ? std::make_shared<guidance::SetTriggerExecutedCommand>(
                                                           trigger, nullptr)
                                                     : nullptr;
                       }});
    samples.push_back({"removeTrigger", [](app::GameClient& client) -> Built {
                           auto trigger = ActiveTrigger(client, TriggerToDrop);
                           return trigger != nullptr
                                      ? std::make_shared<guidance::RemoveTriggerCommand>(trigger->Id)
                                      : nullptr;
                       }});
    // The selection popup's choice of the first product offered.
    samples.push_back(
        {"chooseFriendGift", [](app::GameClient& client) -> Built {
             const auto gift = PendingGift(client, GiftToChoose);
             if (!gift) {
                 return nullptr;
             }
             auto& services = client.Root().Services();
             social::FriendGiftServices with{
                 dynamic_cast<features::ProductManager*>(services.GetService<server::IProductManager>()),
                 services.GetService<server::IUserManager>(), services.GetService<social::IFriendManager>()};
             return std::make_shared<social::ChooseFriendGiftCommand>(*gift, gift->ProductIds.front(), with);
         }});
    // The selection popup's reroll for one premium.
    samples.push_back({"rerollFriendGifts", [](app::GameClient& client) -> Built {
                           const auto gift = PendingGift(client, GiftToReroll);
                           return gift ? std::make_shared<social::RerollFriendGiftsCommand>(
                                             std::make_shared<social::VOGift>(*gift),
                                             server::VOPrice(social::GiftSelectionNotification::RerollPrice,
                                                             server::Currency::Premium))
                                       : nullptr;
                       }});
    // A friend booster for ten hearts under a new id.
    samples.push_back({"claimFriendBooster", [](app::GameClient& client) -> Built {
                           auto* manager = dynamic_cast<boosters::BoosterManager*>(
                               client.Root().Services().GetService<server::IBoosterManager>());
                           auto* ids = client.Root().Services().GetService<kernel::MongoIdGenerator>();
                           return manager != nullptr && ids != nullptr
                                      ? std::make_shared<boosters::ClaimFriendBoosterCommand>(
                                            ids->CreateNew().ToString(), *manager)
                                      : nullptr;
                       }});
    // The first open achievement level, finished as its condition does when it is met.
    samples.push_back({"finishUserAchievement", [](app::GameClient& client) -> Built {
                           auto* manager = dynamic_cast<guidance::AchievementManager*>(
                               client.Root().Services().GetService<guidance::IAchievementManager>());
                           if (manager == nullptr || manager->CurrentAchievementLevels().empty()) {
                               return nullptr;
                           }
                           return std::make_shared<guidance::FinishUserAchievementCommand>(
                               *manager, manager->CurrentAchievementLevels().front());
                       }});
    // A DNA part stack completed for premium, as the DNA popup's complete button pays the parts missing.
    samples.push_back({"completeParts", [](app::GameClient& client) -> Built {
                           auto* products = dynamic_cast<features::ProductManager*>(
                               client.Root().Services().GetService<server::IProductManager>());
                           if (products == nullptr) {
                               return nullptr;
                           }
                           for (const auto& stack : products->Stacks()) {
                               const features::VOProduct* product =
                                   stack != nullptr ? products->FindProduct(stack->Product_id) : nullptr;
                               if (product != nullptr && product->ConvertibleData() &&
                                   stack->StackCount > 0) {
                                   return std::make_shared<features::CompletePartsCommand>(*stack, true);
                               }
                           }
                           return nullptr;
                       }});
    // A full stamp card cashed in for the first reward of the account's tier, as the stamp popup
    // offers the rewards of that tier.
    samples.push_back(
        {"chooseExtensionReward", [](app::GameClient& client) -> Built {
             auto* premium = dynamic_cast<store::PremiumAccountManager*>(
                 client.Root().Services().GetService<ui::IPremiumAccountManager>());
             const ui::IPremiumAccount* account = premium != nullptr ? premium->GetPremiumAccount() : nullptr;
             if (account == nullptr || account->ExtendedCount() < 10) {
                 return nullptr;
             }
             for (const auto& stamps : premium->GetPremiumAccountStampTemplates()) {
                 if (stamps.PremiumTierId == account->CurrentTier() && !stamps.ProductIdList.empty()) {
                     return std::make_shared<store::ChooseExtensionRewardCommand>(
                         stamps.ProductIdList.front());
                 }
             }
             return nullptr;
         }});
    // XP reaching the next level, as a grant of XP sends it; after the paid samples of this file, as
    // the level changes prices.
    samples.push_back({"levelUp", [](app::GameClient& client) -> Built {
                           const auto* users = client.Root().Services().GetService<server::IUserManager>();
                           const server::IUser* user = users != nullptr ? users->User() : nullptr;
                           if (user == nullptr) {
                               return nullptr;
                           }
                           for (const server::VOLevelTemplate& level : users->LevelTemplates()) {
                               if (level.Level() == user->CurrentLevel() + 1) {
                                   return std::make_shared<server::LevelUpCommand>(
                                       std::vector<server::VOLevelTemplate>{level},
                                       static_cast<double>(level.NeededXP()), std::vector<std::string>{""});
                               }
                           }
                           return nullptr;
                       }});
}

} // namespace mirelon::testing
