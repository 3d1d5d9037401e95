#pragma once

#include "kernel/values/EpochTime.h"
#include "platform/core/Subscription.h"
#include "server/seams/ILotteryManager.h"

#include <functional>

namespace mirelon::park {
class BuildingDataProvider;
}

namespace mirelon::features {

// What the treasure-chest building needs of the treasure-chest manager (offers area), beyond the
// two reads the player record uses: the chest commands' pending flag and its change, the instant
// the next chest is ready and the acceleration offer.
class ITreasureChestManager : public server::ILotteryManager {
public:
    // Remembers the own park's treasure-chest building (ignored for a foreign park's).
    virtual void SetLotteryBuildingData(park::BuildingDataProvider& building) = 0;
    // Forgets the remembered building when it is this one, whose entity ends.
    virtual void ForgetLotteryBuildingData(const park::BuildingDataProvider& building) = 0;
    // The remembered building; none before the own park's was seen.
    virtual park::BuildingDataProvider* GetLotteryBuildingData() const { return nullptr; }
    // True while "openTreasureChest" or "resetChestTimer" is on its way to the server.
    virtual bool CommandPending() const = 0;
    // Runs with the new flag on every change of CommandPending.
    [[nodiscard]] virtual platform::Subscription
    OnCommandPendingChanged(std::function<void(bool)> callback) = 0;
    // The instant the remaining seconds count down to.
    virtual kernel::EpochTime GetEndDate() const = 0;
    // The premium offer that makes the next chest ready at once.
    virtual void OpenAccelerateLotteryPopup() = 0;
};

} // namespace mirelon::features
