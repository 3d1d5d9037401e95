/*
 * Counts what is new for several HUD buttons and shows each total as a badge. A widget looks up
 * its sources in RegisterServices, subscribes to bus messages in Init and recounts in Refresh,
 * which ends in ShowCount, where the badge object and its label are set. The achievement, booster
 * and warehouse widgets store no count and read their source afresh on a message. The friend
 * widget keeps two counters between messages, since simulation replies, list refreshes and read
 * conversations each update just a part of its total. A missing source counts as 0.
 */
#include "ui/hud/CounterBadges.h"

#include "kernel/messages/HudMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/records/VOParkTemplate.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/seams/IUnlockManager.h"
#include "ui/hud/HudSeams.h"
#include "ui/hud/VOFriendNews.h"

#include <algorithm>
#include <string>

namespace mirelon::ui {

// An empty list means no restriction, so such a stack is allowed in every park type.
bool WarehouseStackState::IsAllowedInPark(park::ParkType type) const {
    return AllowedParks.empty() ||
           std::find(AllowedParks.begin(), AllowedParks.end(), type) != AllowedParks.end();
}

void CounterWidget::ShowCount(std::int32_t count) {
    if (CounterGameObject == nullptr) {
        return;
    }
    // The count is not kept here: one that arrives while the view is inactive hides the badge, and
    // it takes another Refresh after activation to bring it up.
    if (!Owner().ActiveInHierarchy() || count <= 0) {
        CounterGameObject->SetActive(false);
        return;
    }
    CounterGameObject->SetActive(true);
    if (CounterText != nullptr) {
        CounterText->SetText(std::to_string(count));
    }
}

// Achievements

void AchievementsCounterWidget::RegisterServices() {
    CounterWidget::RegisterServices();
    if (_serviceLocator != nullptr) {
        _achievementManager = _serviceLocator->GetService<IAchievementLevels>();
        _unlockManager = _serviceLocator->GetService<server::IUnlockManager>();
    }
}

void AchievementsCounterWidget::Init() {
    if (_bus != nullptr) {
        // The handler captures this, so the subscription is handed over for cleanup and must not
        // outlive the widget.
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::AchievementsChangedMessage>(
            [this](const kernel::AchievementsChangedMessage&) { Refresh(); }));
    }
}

std::int32_t AchievementsCounterWidget::Count(const IAchievementLevels* achievements,
                                              const server::IUnlockManager* unlocks) {
    // While the feature is locked the result is 0, which hides the badge whatever the levels say.
    if (achievements == nullptr || unlocks == nullptr ||
        !unlocks->IsFeatureUnlocked(server::UnlockFeature::achievements)) {
        return 0;
    }
    const auto levels = achievements->CurrentAchievementLevelStates();
    return static_cast<std::int32_t>(
        std::count_if(levels.begin(), levels.end(), [](const AchievementLevelState& level) {
            // The first entry alone decides: {true, false} counts, {false, true} does not. The
            // empty check has to come first, because front() on an empty list is undefined.
            return !level.ConditionsAlmostFulfilled.empty() && level.ConditionsAlmostFulfilled.front();
        }));
}

void AchievementsCounterWidget::Refresh() {
    ShowCount(Count(_achievementManager, _unlockManager));
}

// Boosters

void BoosterCounterWidget::RegisterServices() {
    CounterWidget::RegisterServices();
    if (_serviceLocator != nullptr) {
        _boosterManager = _serviceLocator->GetService<IUserBoosters>();
        _unlockManager = _serviceLocator->GetService<server::IUnlockManager>();
    }
}

void BoosterCounterWidget::Init() {
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::BoosterChangedMessage>(
            [this](const kernel::BoosterChangedMessage&) { Refresh(); }));
    }
}

std::int32_t BoosterCounterWidget::Count(const IUserBoosters* boosters,
                                         const server::IUnlockManager* unlocks) {
    if (boosters == nullptr || unlocks == nullptr ||
        !unlocks->IsFeatureUnlocked(server::UnlockFeature::booster)) {
        return 0;
    }
    // Held in a local so that begin() and end() below belong to the same list.
    const auto all = boosters->GetCurrentUserBooster();
    return static_cast<std::int32_t>(std::count_if(all.begin(), all.end(), [](const BoosterState& booster) {
        return !booster.Opened && !booster.Redeemed && booster.TemplateID != FriendBoosterTemplate;
    }));
}

void BoosterCounterWidget::Refresh() {
    ShowCount(Count(_boosterManager, _unlockManager));
}

// Friend news

void FriendnewsCounterWidget::RegisterServices() {
    CounterWidget::RegisterServices();
    if (_serviceLocator != nullptr) {
        _friendManager = _serviceLocator->GetService<IFriendList>();
    }
}

void FriendnewsCounterWidget::Init() {
    // A repeated Init starts from zero too; the messages subscribed below fill both counters
    // again.
    _counterMessages = 0;
    _counterFriendInvites = 0;
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<park::ParkBackendSimulationMessage>(
            [this](const park::ParkBackendSimulationMessage& message) {
                OnSimulation(message.Simulation());
            }));
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::FriendListRefreshMessage>(
            [this](const kernel::FriendListRefreshMessage&) { OnFriendListRefresh(); }));
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::SetFriendMessageCountMessage>(
            [this](const kernel::SetFriendMessageCountMessage&) { OnConversationRead(); }));
        // Chests are not cached in a counter but read in Refresh, so a booster change needs no
        // more than a Refresh.
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::BoosterChangedMessage>(
            [this](const kernel::BoosterChangedMessage&) { Refresh(); }));
    }
    Refresh();
}

// A list that is not loaded differs from an empty one. With news ids {a, b, c}, no loaded list
// gives 3, a list holding a and c gives 2, and a loaded list without friends gives 0.
std::int32_t FriendnewsCounterWidget::CountMessages(const VOFriendNews& news,
                                                    const std::optional<std::vector<FriendEntry>>& friends) {
    if (!news.FriendsWithMessages) {
        return 0;
    }
    if (!friends) {
        return static_cast<std::int32_t>(news.FriendsWithMessages->size());
    }
    std::int32_t count = 0;
    for (const kernel::MongoId& id : *news.FriendsWithMessages) {
        // Friend entries carry their id as text, so the news id is converted once here and
        // compared as a string.
        const std::string text = id.ToString();
        if (std::any_of(friends->begin(), friends->end(),
                        [&](const FriendEntry& f) { return f.Id == text; })) {
            ++count;
        }
    }
    return count;
}

std::int32_t
FriendnewsCounterWidget::CountInvitations(const std::optional<std::vector<FriendEntry>>& friends) {
    if (!friends) {
        return 0;
    }
    return static_cast<std::int32_t>(
        std::count_if(friends->begin(), friends->end(),
                      [](const FriendEntry& f) { return f.State == FriendState::InvitedBy; }));
}

void FriendnewsCounterWidget::OnSimulation(const park::ParkSimulationResponse& simulation) {
    // A reply without friend news says nothing about them: the counts stay.
    if (simulation.FriendNews()) {
        try {
            // Read throws before either counter is assigned, so unreadable news leaves both old
            // values in place rather than updating one of them.
            const auto news = platform::json::Read<VOFriendNews>(*simulation.FriendNews());
            _counterFriendInvites = news.CurrentInvites;
            // The filter uses the friend list of this moment; a later list refresh recounts the
            // invitations but not the messages.
            _counterMessages =
                CountMessages(news, _friendManager != nullptr ? _friendManager->Friends() : std::nullopt);
        } catch (const platform::json::JsonError& error) {
            platform::EngineLog::Warning(std::string("Unreadable friend news, counts kept: ") + error.what());
        }
    }
    // Runs without news as well, which picks up a changed chest count.
    Refresh();
}

void FriendnewsCounterWidget::OnFriendListRefresh() {
    // Overwrites the number taken from the simulation's news: both sources write the same counter
    // and the latest one wins. A list that is not loaded sets it to 0.
    _counterFriendInvites =
        CountInvitations(_friendManager != nullptr ? _friendManager->Friends() : std::nullopt);
    Refresh();
}

void FriendnewsCounterWidget::OnConversationRead() {
    // Each message stands for one conversation read: 3 becomes 2, while 0 stays 0, so a surplus
    // message cannot push the sum below the other two parts.
    _counterMessages = std::max(0, _counterMessages - 1);
    Refresh();
}

void FriendnewsCounterWidget::Refresh() {
    const std::int32_t chests = _friendManager != nullptr ? _friendManager->GetFriendChestCount() : 0;
    const std::int32_t count = _counterMessages + _counterFriendInvites + chests;
    // Limits logging to changes of the total; 2 unread and 1 invitation turning into 1 and 2 logs
    // nothing. ShowCount below still runs each time, because the view may have become active since
    // the last call.
    if (count != _shownCount) {
        _shownCount = count;
        platform::EngineLog::Info("[HUD] friend badge " + std::to_string(count) + ": " +
                                  std::to_string(_counterMessages) + " unread, " +
                                  std::to_string(_counterFriendInvites) + " invitations, " +
                                  std::to_string(chests) + " chests");
    }
    ShowCount(count);
}

// New warehouse items

void NewWarehouseProductsCounterWidget::RegisterServices() {
    CounterWidget::RegisterServices();
    if (_serviceLocator != nullptr) {
        _productManager = _serviceLocator->GetService<IWarehouseStacks>();
        _instanceManager = _serviceLocator->GetService<park::IInstanceManager>();
    }
}

void NewWarehouseProductsCounterWidget::Init() {
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::NewWarehouseProductsMessage>(
            [this](const kernel::NewWarehouseProductsMessage&) { Refresh(); }));
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::WarehouseProductsChangedMessage>(
            [this](const kernel::WarehouseProductsChangedMessage&) { Refresh(); }));
        // The count depends on the park's type, so park messages trigger a recount even when the
        // stacks are unchanged.
        AddSubscribtionForCleanup(
            _bus->Subscribe<park::ParkMessage>([this](const park::ParkMessage&) { Refresh(); }));
    }
}

std::int32_t NewWarehouseProductsCounterWidget::Count() const {
    if (_productManager == nullptr) {
        return 0;
    }
    // Before a park template is known only unrestricted products count.
    std::optional<park::ParkType> parkType;
    if (_instanceManager != nullptr) {
        if (const park::VOParkTemplate* park = _instanceManager->Current().ParkManager().Template()) {
            parkType = park->Type();
        }
    }
    // Counts stacks, not items: two matching new stacks holding 5 and 20 pieces give 2, not 25.
    const auto stacks = _productManager->GetWarehouseProducts();
    return static_cast<std::int32_t>(
        std::count_if(stacks.begin(), stacks.end(), [&](const WarehouseStackState& stack) {
            const bool allowed = parkType ? stack.IsAllowedInPark(*parkType) : stack.AllowedParks.empty();
            // Comparing with Parts lets one class serve two badges: a stack that meets the other
            // conditions falls to the badge whose flag equals its Convertible value.
            return stack.Count > 0 && stack.IsNew && allowed && stack.Convertible == Parts;
        }));
}

void NewWarehouseProductsCounterWidget::Refresh() {
    ShowCount(Count());
}

} // namespace mirelon::ui
