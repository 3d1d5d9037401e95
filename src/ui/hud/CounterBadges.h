#pragma once

#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::park {
class IInstanceManager;
class ParkSimulationResponse;
} // namespace mirelon::park
namespace mirelon::server {
class IUnlockManager;
}

namespace mirelon::ui {

class IAchievementLevels;
class IFriendList;
class IUserBoosters;
class IWarehouseStacks;
class VOFriendNews;
struct FriendEntry;

// A number badge on a HUD button: hidden while the count is 0 or less or the view is not active.
class CounterWidget : public ViewModelBehavior {
public:
    virtual void Refresh() = 0;

    platform::SceneObject* CounterGameObject = nullptr;
    platform::TextLabel* CounterText = nullptr;

    template <class V> void Visit(V& v) {
        v("CounterGameObject", CounterGameObject);
        v("CounterText", CounterText);
    }

protected:
    void ShowCount(std::int32_t count);
};

// Achievement levels whose first condition is almost fulfilled, once achievements are unlocked.
class AchievementsCounterWidget : public CounterWidget {
public:
    void Refresh() override;
    static std::int32_t Count(const IAchievementLevels* achievements, const server::IUnlockManager* unlocks);

protected:
    void RegisterServices() override;
    void Init() override;

private:
    IAchievementLevels* _achievementManager = nullptr;
    server::IUnlockManager* _unlockManager = nullptr;
};

// Boosters neither opened nor redeemed, friend boosters aside, once boosters are unlocked.
class BoosterCounterWidget : public CounterWidget {
public:
    static constexpr const char* FriendBoosterTemplate = "booster_friend";

    void Refresh() override;
    static std::int32_t Count(const IUserBoosters* boosters, const server::IUnlockManager* unlocks);

protected:
    void RegisterServices() override;
    void Init() override;

private:
    IUserBoosters* _boosterManager = nullptr;
    server::IUnlockManager* _unlockManager = nullptr;
};

// Unread conversations, open invitations and friend chests.
class FriendnewsCounterWidget : public CounterWidget {
public:
    void Refresh() override;
    void OnSimulation(const park::ParkSimulationResponse& simulation);
    void OnFriendListRefresh();
    void OnConversationRead();

    // The unread conversations the news lists: with a loaded list only those of listed friends.
    static std::int32_t CountMessages(const VOFriendNews& news,
                                      const std::optional<std::vector<FriendEntry>>& friends);
    static std::int32_t CountInvitations(const std::optional<std::vector<FriendEntry>>& friends);

    std::int32_t CounterMessages() const { return _counterMessages; }
    std::int32_t CounterFriendInvites() const { return _counterFriendInvites; }

protected:
    void RegisterServices() override;
    void Init() override;

private:
    IFriendList* _friendManager = nullptr;
    std::int32_t _counterMessages = 0;
    std::int32_t _counterFriendInvites = 0;
    // The last count logged.
    std::int32_t _shownCount = 0;
};

// New warehouse stacks allowed in the park on screen: DNA parts when Parts is set, other items when not.
class NewWarehouseProductsCounterWidget : public CounterWidget {
public:
    void Refresh() override;
    std::int32_t Count() const;

    bool Parts = false;

    template <class V> void Visit(V& v) {
        CounterWidget::Visit(v);
        v("Parts", Parts);
    }

protected:
    void RegisterServices() override;
    void Init() override;

private:
    IWarehouseStacks* _productManager = nullptr;
    park::IInstanceManager* _instanceManager = nullptr;
};

} // namespace mirelon::ui
