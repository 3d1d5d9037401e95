#pragma once

#include "features/buildings/money/MoneyServices.h"
#include "features/buildings/money/StoreRecords.h"
#include "kernel/services/GameConstantKeys.h"
#include "park/objects/IJobSite.h"
#include "park/objects/PlacementSeams.h"
#include "park/records/SeamRecords.h"
#include "platform/scene/SceneRef.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {
class BuildingDataProvider;
struct StoreInfo;
} // namespace mirelon::park
namespace mirelon::world {
class PinModule;
}
namespace mirelon::movement {
class IActionSpot;
class WorldActionSpot;
} // namespace mirelon::movement

namespace mirelon::features {

// A store's behaviour: the coin pin above a share of the till's cap, collecting the till (pin
// tap, context button, a coin pin dragged over it), the Money_Cap upgrade bonus and the context
// menu. The till is the building record's store_info; the module keeps none of it. A store
// offers no employee jobs (the job calls answer none instead of failing a stray search); visitors
// queue at the spots of its view to buy.
class StoreModule : public world::GameEntityModule,
                    public world::IPinActionHandler,
                    public world::ISimulationListener,
                    public ui::IContextMenuProvider,
                    public world::IEntityDragOverHandler,
                    public park::IUpgradeBonusHandler,
                    public park::IJobSite {
public:
    static constexpr const char* PinPercentageConstant = kernel::constkeys::ShopShowPinPercentage;
    static constexpr const char* CoinIcon = "coin_big";
    static constexpr const char* CollectSound = "ka_ching_sound";

    StoreModule(park::BuildingDataProvider& building, world::PinModule& pin, MoneyServices services);

    // The till; null when the record has none.
    park::StoreInfo* StoreData() const;
    // The template's shop data; none when the template's is missing or unreadable.
    const std::optional<StoreInfoTemplate>& StoreTemplate() const { return _template; }
    park::BuildingDataProvider& Building() const { return _building; }
    world::PinConfig& MoneyPin() { return _moneyPin; }

    void CommitPinAction(world::PinConfig& pin) override;
    void AdvanceSimulation(world::ParkState&) override {}
    // The pin refresh of the game tick, skipped while placing or building.
    void UpdateSimulation() override;
    // Shown when the till holds strictly more than cap / 100 × "shop_show_pin_percentage".
    void UpdateMoneyPin();
    // Empties a till holding more than 0 into the wallet: the command, the pin hidden, the sound
    // and the building's shake. An empty till does nothing.
    void CollectMoney();

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;

    // Collects when the dragged object is a coin pin.
    void HandleDragOver(const void* draggedObject) override;
    // Money_Cap adds the truncated amount to the cap.
    void ApplyBonus(const park::VOUpgradeBonusTemplate& bonus) override;

    bool HasJob(std::string_view) const override { return false; }
    void DoJob(std::string_view, park::VOEmployee*) override {}
    world::Cell GetJobDirection(world::Cell) const override { return world::Cell(); }
    world::Cell ClosestCell(world::Cell from) const override { return from; }
    std::optional<std::vector<world::Cell>> ActionSpotCells() const override { return std::nullopt; }

    // The visitors' queue spots in the store's current view; empty without a view. Found once
    // and kept until ResetActionSpots, or until a view swapped on construction or upgrade takes
    // a kept spot with it; a search that found none is made again.
    std::vector<movement::IActionSpot*> ActionSpots();
    void ResetActionSpots() { _actionSpots.clear(); }

private:
    void PlaySound() const;

    park::BuildingDataProvider& _building;
    world::PinModule& _pinModule;
    MoneyServices _services;
    std::optional<StoreInfoTemplate> _template;
    world::PinConfig _moneyPin;
    // For the log line when the pin comes up.
    bool _pinShown = false;
    std::vector<platform::SceneRef<movement::WorldActionSpot>> _actionSpots;
};

// The coin pin of stores and the ticket office.
world::PinConfig MakeMoneyPin(std::int32_t depth, std::int32_t offsetX, std::int32_t offsetY);

// The fill of a till: money / capacity, a capacity of 0 counting as full.
float TillFillLevel(double money, double capacity);

} // namespace mirelon::features
