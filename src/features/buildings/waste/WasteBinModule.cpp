/*
 * Runs a waste bin from the visitors who fill it to the player who empties it. The unit count
 * lives in the building's record and the cap in its template, so the pin, the looks, the jobs and
 * the menu text all derive from the same two numbers. A pin tap, a waste pin dragged across and
 * the menu button all end in CollectWasteBin, whose command works out the XP, grants it and sets
 * the count to zero. AddWasteToBinCommand goes the other way: it raises the count and settles the
 * visitor's side with the waste manager.
 */
#include "features/buildings/waste/WasteBinModule.h"

#include "features/buildings/waste/CollectWastePin.h"
#include "features/buildings/waste/IWasteManager.h"
#include "features/buildings/waste/VisitorWasteModule.h"
#include "features/buildings/waste/WasteModule.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "movement/jobs/WorldActionSpot.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/PlacementSeams.h"
#include "park/objects/TriggerPremiumAccountEffectMessage.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "server/account/IStatistics.h"
#include "server/account/LocaText.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/PinModule.h"

#include <cmath>

namespace mirelon::features {

namespace {

constexpr float ShakeDuration = 1.0f;
constexpr float ShakeStrength = 0.6f;
constexpr int ShakeVibrato = 6;

} // namespace

// The building and the pin module are kept as references, so both must outlive this module.
WasteBinModule::WasteBinModule(park::BuildingDataProvider& building, world::PinModule& pin,
                               MoneyServices services)
    : _building(building), _pinModule(pin), _services(std::move(services)), _pin(MakeWastePin()) {}

std::int32_t WasteBinModule::CurrentWaste() const {
    return _building.Data().CurrentWaste;
}

void WasteBinModule::CurrentWaste(std::int32_t value) {
    _building.Data().CurrentWaste = value;
}

std::int32_t WasteBinModule::WasteCap() const {
    return _building.Template().WasteCap;
}

float WasteBinModule::Fill() const {
    // The casts matter: 3 units of 4 give 0.75, while integer division would give 0 for each count
    // below the cap. A negative cap is treated like 0, which also avoids the division.
    return WasteCap() <= 0 ? 1.0f : static_cast<float>(CurrentWaste()) / static_cast<float>(WasteCap());
}

void WasteBinModule::UpdateSimulation() {
    // The same limit separates "empty" from "half" in HasVisualState, so the pin and the look
    // change at the same count.
    const bool show = Fill() >= 0.5f;
    // Only the change from hidden to shown is logged; the pin module is told the state on every
    // update.
    if (show && !_pinShown) {
        platform::EngineLog::Info("[WasteBin] " + _building.TemplateId() + " " + _building.Id() + " holds " +
                                  std::to_string(CurrentWaste()) + " of " + std::to_string(WasteCap()) +
                                  ": its pin shows");
    }
    _pinShown = show;
    if (show) {
        _pinModule.ShowPin(_pin);
    } else {
        _pinModule.HidePin(_pin);
    }
}

void WasteBinModule::CommitPinAction(world::PinConfig& pin) {
    // The pin is recognised by its address, so an equal copy of the config would not empty the
    // bin.
    if (&pin == &_pin) {
        CollectWasteBin();
    }
}

void WasteBinModule::CollectWasteBin() {
    // A drag may cross the same bin repeatedly; this stops an empty one from running the command,
    // the sounds and the shake again.
    if (CurrentWaste() < 1) {
        return;
    }
    // The command must be owned by a shared pointer, because it passes shared_from_this() to the
    // premium effect message.
    std::make_shared<CollectWasteBinCommand>(*this)->Execute();
    // Hidden at once, without waiting for the next UpdateSimulation. Clearing the flag lets the
    // next showing be logged again.
    _pinModule.HidePin(_pin);
    _pinShown = false;
    if (server::ISoundManager* sound = _services.Sound.Get()) {
        sound->PlaySound("garbagerecycle-bin", server::SoundType::SFX);
        sound->PlaySound("scoring_point", server::SoundType::SFX);
    }
    const world::GameEntity* owner = Owner();
    auto* view =
        owner != nullptr ? dynamic_cast<world::GameEntityComponent*>(owner->EntityComponent()) : nullptr;
    // The shake is decoration: without a view or a tween manager it is skipped, and the emptying
    // stands.
    if (platform::TweenManager* tweens = _services.Tweens.Get(); view != nullptr && tweens != nullptr) {
        tweens->ShakeScale(view->Owner(), ShakeDuration, {0.0f, ShakeStrength, 0.0f}, ShakeVibrato, true);
    }
}

const std::vector<movement::IActionSpot*>& WasteBinModule::ActionSpots() {
    // Only a non-empty result is kept, so a call made before the view exists searches again next
    // time. The pointers belong to the view's children; after the view changes, ResetActionSpots
    // is needed to make this search again.
    if (!_actionSpots.empty()) {
        return _actionSpots;
    }
    world::GameEntity* owner = Owner();
    auto* view =
        owner != nullptr ? dynamic_cast<world::GameEntityComponent*>(owner->EntityComponent()) : nullptr;
    if (view != nullptr) {
        for (movement::WorldActionSpot* spot :
             view->Owner().GetComponentsInChildren<movement::WorldActionSpot>()) {
            // Links the spot back to the bin's entity before it is handed out.
            spot->OwnerEntity(owner);
            _actionSpots.push_back(spot);
        }
    }
    return _actionSpots;
}

void WasteBinModule::HandleDragOver(const void* draggedObject) {
    if (IsWastePinDrag(draggedObject)) {
        CollectWasteBin();
    }
}

bool WasteBinModule::HasVisualState(std::string_view state) const {
    // A fill above 1 (the server's) looks full; a cap of 0 counts as full.
    const float fill = Fill();
    // The ranges meet without overlapping, so a fill of 0 or more matches exactly one look. With a
    // cap of 10, 4 units look empty, 5 half, and both 10 and 12 full.
    if (state == "empty") {
        return fill >= 0.0f && fill < 0.5f;
    }
    if (state == "half") {
        return fill >= 0.5f && fill < 1.0f;
    }
    if (state == "full") {
        return fill >= 1.0f;
    }
    return false;
}

bool WasteBinModule::HasJob(std::string_view jobType) const {
    // The two jobs are exact opposites, so a bin offers one or the other at any count. With a cap
    // of 10, 9 units still take visitors' waste and 10 call for "trash"; a cap of 0 with no units
    // also gives "trash".
    if (jobType == "trash") {
        return CurrentWaste() >= WasteCap();
    }
    if (jobType == "wastebins") {
        return CurrentWaste() < WasteCap();
    }
    return false;
}

std::vector<ui::ContextMenuInfoElementConfig> WasteBinModule::GetContextMenuInfoElementConfigs() {
    return {ui::ContextMenuInfoElementConfig(server::LocaText(_services.Loca.Get(), "trash_text") + " " +
                                                 std::to_string(CurrentWaste()) + " / " +
                                                 std::to_string(WasteCap()),
                                             CleanIcon, "")};
}

std::vector<ui::ContextMenuButtonConfig> WasteBinModule::GetContextMenuButtonConfigs() {
    if (Owner() == nullptr) {
        return {};
    }
    // The button handlers hold the entity weakly and look the module up again on each click. A
    // menu that outlives the bin then does nothing, and an open menu doesn't keep the entity
    // alive.
    std::weak_ptr<world::GameEntity> entity = Owner()->shared_from_this();
    std::vector<ui::ContextMenuButtonConfig> buttons;
    buttons.emplace_back(
        "button_collect_waste_bin", CleanIcon,
        [entity](ui::ContextMenuButton&) {
            if (const auto held = entity.lock()) {
                if (auto* bin = held->GetModule<WasteBinModule>()) {
                    bin->CollectWasteBin();
                }
            }
        },
        true, "", "tt_context_menu_collect_waste_text");
    // Selling and buying another bin are the building's own actions.
    const auto onBuilding = [entity](bool sell) {
        // Returns the actual click handler with the choice stored in it: true sells, false buys.
        return [entity, sell](ui::ContextMenuButton&) {
            const auto held = entity.lock();
            auto* bin = held != nullptr ? held->GetModule<WasteBinModule>() : nullptr;
            if (bin == nullptr) {
                return;
            }
            if (sell) {
                bin->Building().OnSell();
            } else {
                bin->Building().OnBuy();
            }
        };
    };
    buttons.emplace_back("button_sell", ui::ContextMenuIcons::Sell, onBuilding(true), true, "",
                         "tt_context_menu_sell_text");
    buttons.emplace_back("button_buy", ui::ContextMenuIcons::Buy, onBuilding(false), true, "",
                         "tt_context_menu_buy_text");
    return buttons;
}

std::vector<ui::ContextMenuBaseButtonConfig> WasteBinModule::GetContextMenuBaseButtonConfigs() {
    using Type = ui::ContextMenuBaseButtonConfig::BaseButtonType;
    return {ui::ContextMenuBaseButtonConfig(Type::Remove, "", "tt_context_menu_to_warehouse_text"),
            ui::ContextMenuBaseButtonConfig(Type::Move, "", "tt_context_menu_move_text")};
}

// --- commands ---

CollectWasteBinCommand::CollectWasteBinCommand(WasteBinModule& bin)
    : _bin(bin), _instanceId(bin.Building().Id()) {
    if (world::GameEntity* owner = bin.Owner()) {
        // Keeps the entity alive as long as the command. Without an owner it stays null, and the
        // positions below fall back to a default cell.
        _entity = owner->shared_from_this();
    }
}

server::CommandResult CollectWasteBinCommand::ValidateExecution() const {
    if (_instanceId.empty()) {
        return server::CommandResult::Refused("the bin has no record id");
    }
    if (_bin.CurrentWaste() < 1) {
        return server::CommandResult::Refused("the bin is empty");
    }
    return server::CommandResult::Passed();
}

void CollectWasteBinCommand::ExecuteCommand() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    const auto* constants = locator != nullptr ? locator->GetService<kernel::IGameConstants>() : nullptr;
    // The fraction is cut off per unit, before multiplying: a constant of 2.9 and 5 units give 10
    // XP, not 14. Without the constants service the rate is 0, and the bin is still emptied.
    const auto perUnit = static_cast<std::int32_t>(
        std::trunc(constants != nullptr ? constants->GetNumber(WasteBinModule::XpConstant) : 0));
    // Read once, before the count is cleared, because the XP, the statistic and the log line all
    // need it.
    const std::int32_t units = _bin.CurrentWaste();
    _xp = units * perUnit;
    const auto* premium =
        locator != nullptr ? locator->GetService<park::IPremiumAccountBonusManager>() : nullptr;
    if (premium != nullptr) {
        if (const auto bonus = premium->GetActiveXpBonus(park::PremiumXpBonusType::CollectWaste)) {
            // The bonus is worked out from the base XP and added to it, so a base of 10 with a
            // bonus of 5 gives 15. This happens before the grant, so the grant and the "client_xp"
            // field carry the same total.
            _xp += bonus->GetBonusXp(_xp);
            if (_messageBus != nullptr) {
                const world::ISpatialModule* spatial = _entity ? _entity->Spatial() : nullptr;
                // The effect is placed at the centre of the occupied cells, while the grant below
                // uses the cell of the entity's own X and Y.
                const world::Cell centre =
                    spatial != nullptr ? spatial->OccupiedCells().CenterCell() : world::Cell();
                _messageBus->Publish(park::TriggerPremiumAccountEffectMessage(
                    shared_from_this(), *bonus, "xp_bonus_collect_waste", centre.X(), centre.Y()));
            }
        }
    }
    if (auto* grant = locator != nullptr ? locator->GetService<park::IPlacementXpGrant>() : nullptr) {
        const world::ISpatialModule* spatial = _entity ? _entity->Spatial() : nullptr;
        grant->GrantXp(_xp, spatial != nullptr ? world::Cell::GetCell(static_cast<std::int32_t>(spatial->X()),
                                                                      static_cast<std::int32_t>(spatial->Y()))
                                               : world::Cell());
    } else {
        platform::EngineLog::Info("[WasteBin] no experience grant: " + std::to_string(_xp) +
                                  " XP go with the server's answer");
    }
    if (_statistics != nullptr) {
        // Counts units, not emptied bins or XP.
        _statistics->IncrementStat("waste_collected", static_cast<float>(units));
    }
    // From here ValidateExecution refuses another emptying until a unit is added.
    _bin.CurrentWaste(0);
    platform::EngineLog::Info("[WasteBin] emptied " + _bin.Building().TemplateId() + " " +
                              _bin.Building().Id() + ": " + std::to_string(units) + " units for " +
                              std::to_string(_xp) + " XP");
}

AddWasteToBinCommand::AddWasteToBinCommand(WasteBinModule& bin, VisitorWasteModule* wasteProvider,
                                           std::int32_t amount)
    : _bin(bin), _wasteProvider(wasteProvider), _instanceId(bin.Building().Id()), _amount(amount) {}

server::CommandResult AddWasteToBinCommand::ValidateExecution() const {
    if (_instanceId.empty() || _amount < 1) {
        return server::CommandResult::Refused("no bin or no waste to add");
    }
    return server::CommandResult::Passed();
}

void AddWasteToBinCommand::ExecuteCommand() {
    // With 3 units in the bin, 2.5 pending and an amount of 1, the bin ends at 4 and the pending
    // waste at 1.5. Without a provider only the bin's count changes.
    _bin.CurrentWaste(_bin.CurrentWaste() + _amount);
    if (_wasteProvider != nullptr) {
        IWasteManager& manager = _wasteProvider->WasteManager();
        // WasteDropped ends only the reservation, so the pending waste has to be lowered here;
        // otherwise the unit would count both as owed and as lying in the bin.
        manager.PendingWaste(manager.PendingWaste() - static_cast<float>(_amount));
        _wasteProvider->WasteDropped();
    }
}

} // namespace mirelon::features
