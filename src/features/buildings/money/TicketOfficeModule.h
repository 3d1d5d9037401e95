#pragma once

#include "features/buildings/money/MoneyServices.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/GameConstantKeys.h"
#include "park/objects/IJobSite.h"
#include "park/objects/PlacementSeams.h"
#include "park/simulation/ParkState.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::movement {
class IActionSpot;
}
namespace mirelon::park {
class BuildingDataProvider;
struct TicketOfficeInfo;
} // namespace mirelon::park
namespace mirelon::world {
class PinModule;
class ParkState;
} // namespace mirelon::world

namespace mirelon::features {

class TicketOfficeModule;

// The visitors' side of the entrance (the visitor area implements it): it spawns a queued
// visitor who pays its ticket price at the office, and knows how many visitors the park holds.
class IEntranceVisitors {
public:
    virtual ~IEntranceVisitors() = default;
    virtual void EnqueueEntranceVisitor(float ticketPrice, TicketOfficeModule& office) = 0;
    virtual std::int32_t CalcMaxVisitors(bool withBonus) const = 0;
};

// Whether collecting offers the bonus video: an ad ready, the hide setting off, a bonus of at
// least 1 and a bonus video left today.
bool OffersTicketOfficeVideo(bool adReady, bool hideSetting, std::int64_t offeredBonus,
                             std::int32_t videosLeft);

// The ticket office: entrance fees accrue with the visitor count on every simulation tick and
// reach the till through visitors, each carrying one ticket price (after an absence they go
// straight into the till); the coin pin from a share of the cap; collecting, with the bonus video
// offer; the Money_Cap bonus and the context menu. The till is the record's ticket_office_info;
// the fees not yet paid in live only here. The office offers no jobs.
class TicketOfficeModule : public world::GameEntityModule,
                           public world::ISimulationListener,
                           public world::IPinActionHandler,
                           public world::IEntityDragOverHandler,
                           public ui::IContextMenuProvider,
                           public world::IEntityClickedModule,
                           public park::IUpgradeBonusHandler,
                           public park::IJobSite,
                           public world::IDisposable {
public:
    static constexpr const char* PinPercentageConstant = kernel::constkeys::TicketOfficeShowPinPercentage;
    static constexpr const char* MoneyPerVisitorConstant = kernel::constkeys::OfficeMoneyPerSecondPerVisitor;
    static constexpr const char* EnteringPercentConstant =
        kernel::constkeys::EnteringVisitorsPercentPerMinute;
    static constexpr const char* BonusMultiplierConstant = kernel::constkeys::TicketOfficeBonusMultiplier;
    static constexpr const char* PopupType = "CollectTicketOfficeMoneyNotification";
    static constexpr float MaxEnteringVisitors = 5.0f;

    TicketOfficeModule(park::BuildingDataProvider& building, world::PinModule& pin, MoneyServices services);

    // The till; null when the record has none.
    park::TicketOfficeInfo* TicketOfficeData() const;
    park::BuildingDataProvider& Building() const { return _building; }
    world::PinConfig& MoneyPin() { return _moneyPin; }
    double PendingMoney() const { return _pendingMoney; }
    double MoneyInQueue() const { return _moneyInQueue; }
    void MoneyInQueue(double value) { _moneyInQueue = value; }

    void AdvanceSimulation(world::ParkState& state) override;
    // Shown from cap / 100 × "ticket_office_show_pin_percentage" on, hidden below.
    void UpdateSimulation() override;
    void CommitPinAction(world::PinConfig& pin) override;
    void HandleDragOver(const void* draggedObject) override;

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    // None: the office is neither moved nor put away.
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;
    bool EntityClicked(bool ownPark) override { return ownPark; }
    bool AvoidContextMenuWhenHandled() const override { return false; }

    void ApplyBonus(const park::VOUpgradeBonusTemplate& bonus) override;

    bool HasJob(std::string_view) const override { return false; }
    void DoJob(std::string_view, park::VOEmployee*) override {}
    world::Cell GetJobDirection(world::Cell) const override { return world::Cell(); }
    world::Cell ClosestCell(world::Cell from) const override { return from; }
    std::optional<std::vector<world::Cell>> ActionSpotCells() const override { return std::nullopt; }

    // The entrance queue spots found in the office's view, kept until reset; none without a view.
    const std::optional<std::vector<movement::IActionSpot*>>& ActionSpots();
    void ResetActionSpots() { _actionSpots.reset(); }

    // Books the fees already handed to visitors into the till.
    void Dispose() override;

    // A visitor paid: the price goes into the till, uncapped, and leaves the pending fees.
    void VisitorReachedTicketOffice(float ticketPrice);
    // Money / cap; a cap of 0 counts as full.
    float GetMoneyFillLevel() const;
    // Seconds until the till is full at the park's visitors; 0 when it will not fill or is full.
    std::int64_t CurrentSecondsToMaxMoney() const;

    // Every collection's entry: nothing for an empty till, else collects at once or offers the
    // bonus video first.
    void CollectMoney();
    // Executes the collect command with that flag and hides the money pin.
    void CollectTicketOffice(bool watchedVideo);
    void VideoAddWatchedSuccessCallback() { CollectTicketOffice(true); }
    void VideoAddWatchedFailedCallback() { CollectTicketOffice(false); }
    // Template and instance id, for the log.
    std::string Name() const;

private:
    float Constant(const char* key) const;
    static std::string Whole(double value);
    void ShowOffer(std::int64_t offeredBonus);

    park::BuildingDataProvider& _building;
    world::PinModule& _pinModule;
    MoneyServices _services;
    double _pendingMoney = 0;
    double _moneyInQueue = 0;
    // The last tick's state: its rates and visitors, for the time to full.
    std::optional<world::ParkStateData> _state;
    std::optional<std::vector<movement::IActionSpot*>> _actionSpots;
    world::PinConfig _moneyPin;
    bool _loggedNoVisitors = false;
    bool _pinShown = false;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
