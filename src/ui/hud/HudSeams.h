#pragma once

#include "park/records/ParkType.h"
#include "server/seams/IBoosterManager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::input {
class IGroundInputMode;
}
namespace mirelon::server {
class IVisitedFriend;
}

namespace mirelon::ui {

// What the HUD reads of areas above it; those areas implement these roles and register them in
// the locator.

// The friend HUD shown in a friend's park.
class IFriendHud {
public:
    virtual ~IFriendHud() = default;
    // The visited friend; none for a visit without a friend record.
    virtual void SetFriend(std::shared_ptr<const server::IVisitedFriend> friendRecord) = 0;
};

// The enclosure feeding widget.
class IFeedWidget {
public:
    virtual ~IFeedWidget() = default;
    virtual bool IsVisible() const = 0;
};

// The fuel gauge beside the ground panel: the fuel balance less the mode's price.
class IFuelBalanceDisplay {
public:
    virtual ~IFuelBalanceDisplay() = default;
    // start: the gauge's maximum is first set to the balance.
    virtual void Refresh(const input::IGroundInputMode* mode, bool start) = 0;
};

struct AchievementLevelState {
    // In the level's condition order; the badge looks at the first.
    std::vector<bool> ConditionsAlmostFulfilled;
};

class IAchievementLevels {
public:
    virtual ~IAchievementLevels() = default;
    virtual std::vector<AchievementLevelState> CurrentAchievementLevelStates() const = 0;
};

using BoosterState = server::BoosterState;

class IUserBoosters {
public:
    virtual ~IUserBoosters() = default;
    virtual std::vector<BoosterState> GetCurrentUserBooster() const = 0;
};

enum class FriendState : std::int32_t { Invite = 0, Invited = 1, InvitedBy = 2, Accepted = 3, Deleted = 4 };

struct FriendEntry {
    std::string Id;
    FriendState State = FriendState::Accepted;
};

class IFriendList {
public:
    virtual ~IFriendList() = default;
    // None before the list is loaded.
    virtual std::optional<std::vector<FriendEntry>> Friends() const = 0;
    virtual std::int32_t GetFriendChestCount() const = 0;
};

struct WarehouseStackState {
    std::int32_t Count = 0;
    bool IsNew = false;
    // The product's category "convertible": a DNA part.
    bool Convertible = false;
    // The park types the product may go to; empty: every park.
    std::vector<park::ParkType> AllowedParks;

    bool IsAllowedInPark(park::ParkType type) const;
};

class IWarehouseStacks {
public:
    virtual ~IWarehouseStacks() = default;
    virtual std::vector<WarehouseStackState> GetWarehouseProducts() const = 0;
};

} // namespace mirelon::ui
