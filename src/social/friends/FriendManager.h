#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "server/seams/IFriendManager.h"
#include "social/friends/IFriendManager.h"
#include "ui/hud/HudSeams.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::content {
class ILocalization;
}
namespace mirelon::kernel {
class Bootstrap;
class DateUtils;
class IGameConstants;
class IUpdater;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
class ParkSimulationResponse;
} // namespace mirelon::park
namespace mirelon::platform {
class RoutineHost;
}
namespace mirelon::server {
class IBalanceProvider;
class IBoosterManager;
class ISoundManager;
class IUnlockManager;
class IUserManager;
} // namespace mirelon::server
namespace mirelon::world {
class IPinUIRenderManager;
}

namespace mirelon::social {

class FriendCharacterSpawner;
class FriendService;
struct FriendCharacterServices;

// What the friend figures need beyond the manager's own services; resolved when the first figures
// are made, once the park's renderers and pins are up.
struct FriendFigureServices {
    kernel::Later<world::IPinUIRenderManager> Pins;
    kernel::Later<kernel::IUpdater> Updater;
    kernel::Later<platform::RoutineHost> Routines;
    kernel::Later<server::ISoundManager> Sound;
    kernel::Later<content::ILocalization> Loca;
    kernel::Later<kernel::Bootstrap> Root;
};

// The friend list and the friend news of every simulation reply in the own park: unread counts,
// gifts received and pending, hearts to fetch, open invitations. Every answer of the friend
// service becomes a bus message. Also the news check's and the HUD's view of the friends.
class FriendManager : public kernel::InitializableService,
                      public IFriendManager,
                      public server::IFriendManager {
public:
    static constexpr std::int32_t ListCount = 16;
    static constexpr const char* PointsCapConstant = kernel::constkeys::FriendPointsCap;

    using Inject =
        kernel::Inject<FriendService, kernel::IMessageBus, kernel::Optional<kernel::DateUtils>,
                       kernel::Later<server::IUnlockManager>, kernel::Later<park::IInstanceManager>,
                       kernel::Later<server::IUserManager>, kernel::Later<server::IBalanceProvider>,
                       kernel::Later<server::IBoosterManager>, kernel::Later<kernel::IGameConstants>,
                       kernel::Later<world::IPinUIRenderManager>, kernel::Later<kernel::IUpdater>,
                       kernel::Later<platform::RoutineHost>, kernel::Later<server::ISoundManager>,
                       kernel::Later<content::ILocalization>, kernel::Later<kernel::Bootstrap>>;
    // Without a clock the rules read the system clock with no server difference. Missing
    // services count as: feature locked, not the own park, no player record, no points, no chests.
    FriendManager(
        FriendService& service, kernel::IMessageBus& bus, const kernel::DateUtils* clock,
        kernel::Later<server::IUnlockManager> unlocks = {},
        kernel::Later<park::IInstanceManager> instances = {}, kernel::Later<server::IUserManager> users = {},
        kernel::Later<server::IBalanceProvider> wallet = {},
        kernel::Later<server::IBoosterManager> boosters = {},
        kernel::Later<kernel::IGameConstants> constants = {},
        kernel::Later<world::IPinUIRenderManager> pins = {}, kernel::Later<kernel::IUpdater> updater = {},
        kernel::Later<platform::RoutineHost> routines = {}, kernel::Later<server::ISoundManager> sound = {},
        kernel::Later<content::ILocalization> loca = {}, kernel::Later<kernel::Bootstrap> root = {});
    ~FriendManager() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit1; }

    // social::IFriendManager
    const std::optional<std::vector<VOFriend>>& Friends() const override { return _friends; }
    std::optional<std::vector<VOFriend>>& MutableFriends() override { return _friends; }
    const std::optional<std::vector<VOFriendMessageCount>>& FriendMessageCounts() const override {
        return _friendMessageCounts;
    }
    const std::vector<ReceivedFriendGifts>& ReceivedGifts() const override { return _receivedGifts; }
    void GetFriends(std::int32_t count, std::int32_t offset) override;
    void GetFriendSuggestions() override;
    void AcceptInvite(const std::string& inviteId) override;
    void CreateInvite(const std::string& data, InviteTypes inviteType) override;
    void RemoveInvite(const std::string& inviteId) override;
    void SearchInvite(const std::string& searchString) override;
    void ShowReceivedFriendsGift(const std::string& friendsInviteId) override;
    void GetMessages(const std::string& inviteId) override;
    void SendMessage(const std::string& inviteId, const std::string& message) override;
    void GetMessageCount(const std::string& friendId) override;
    std::string DetermineHelpImageString(const VOFriend& friendRecord) const override;
    bool CanStillHelpFriend(const VOFriend& friendRecord) const override;
    bool CanStillHelpFriends() const override;
    const VOFriend* GetNotYetHelpedFriend() const override;
    VOFriend* GetFriendWithId(const kernel::MongoId& id) override;
    VOFriend* GetFriendWithRelationId(const kernel::MongoId& relationId) override;
    void InitFriendCharacterSpawner(const std::vector<VOFriend>& friends) override;
    std::int32_t GetFriendChestCount() const override;
    std::int32_t GetFriendPoints() const override;
    bool HasMaxFriendPoints() const override;
    void RemoveSelectableGift(const VOGift& gift) override;

    // server::IFriendManager: the news check's count of waiting received gifts.
    std::size_t ReceivedGiftCount() const override { return _receivedGifts.size(); }

    // The HUD's and the task conditions' view of the list (ui::IFriendList).
    ui::IFriendList& ListView() { return _listView; }

    const kernel::DateUtils& Clock() const override { return *_clock; }
    const std::vector<VOFriend>* NewestFriends() const override {
        return _incoming != nullptr ? _incoming : (_friends ? &*_friends : nullptr);
    }
    // The friends in state InvitedBy of the last list; -1 before the first list.
    std::int32_t LastInviteCount() const { return _lastInviteCount; }
    // The figures of the accepted friends in the own park; none before the first such list.
    const FriendCharacterSpawner* CharacterSpawner() const { return _friendCharacterSpawner.get(); }
    // Tests hand their doubles in; otherwise the figures take the locator's services.
    void SetFriendCharacterServices(const FriendCharacterServices& services);

    // The answers, as the call objects deliver them.
    void OnFriendList(const GetFriendsResponse& response);
    void OnInviteAnswer(const std::string& answer);
    void OnFriendMessageCount(const VOFriendMessageCount& count);
    void OnSimulation(const park::ParkSimulationResponse& simulation);

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    // While a new list is being announced, readers of the refresh see the new list already: the
    // kernel's refresh message carries none.
    class ListViewAdapter : public ui::IFriendList {
    public:
        explicit ListViewAdapter(const FriendManager& manager) : _manager(manager) {}
        std::optional<std::vector<ui::FriendEntry>> Friends() const override;
        std::int32_t GetFriendChestCount() const override { return _manager.GetFriendChestCount(); }

    private:
        const FriendManager& _manager;
    };

    bool FeatureUnlocked() const;
    bool InOwnPark() const;
    FriendCharacterServices FigureServices() const;
    void OfferPendingGift(const park::ParkSimulationResponse& simulation);
    void FetchReceivedPoints(const FriendNewsPoint& point);
    static std::int32_t CountInvitedBy(const std::vector<VOFriend>& friends);

    FriendService& _friendService;
    std::unique_ptr<kernel::DateUtils> _ownClock;
    const kernel::DateUtils* _clock;
    kernel::Later<server::IUnlockManager> _unlocks;
    kernel::Later<park::IInstanceManager> _instances;
    kernel::Later<server::IUserManager> _users;
    kernel::Later<server::IBalanceProvider> _wallet;
    kernel::Later<server::IBoosterManager> _boosters;
    kernel::Later<kernel::IGameConstants> _constants;
    FriendFigureServices _figures;

    std::optional<std::vector<VOFriend>> _friends;
    // The list being announced, while FriendListRefreshMessage is published.
    const std::vector<VOFriend>* _incoming = nullptr;
    std::optional<std::vector<VOFriendMessageCount>> _friendMessageCounts;
    std::vector<ReceivedFriendGifts> _receivedGifts;
    std::int32_t _lastInviteCount = -1;
    std::vector<VOGift> _currentlySelectableGifts;
    std::unique_ptr<FriendCharacterServices> _characterServices;
    std::unique_ptr<FriendCharacterSpawner> _friendCharacterSpawner;
    std::vector<platform::Subscription> _answers;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
    ListViewAdapter _listView{*this};
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::social
