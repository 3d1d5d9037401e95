/*
 * Shows a store's till to the player and empties it on request. UpdateSimulation compares the till
 * with a share of its cap on each refresh and shows or hides the coin pin; a pin tap, the menu
 * button and a dragged coin pin all end in CollectMoney, which runs the command and resets the
 * pin. The till is fetched through StoreData wherever it is needed, so upgrades and collections
 * work on the same record. The free functions for the pin, the fill level and the thousands
 * separator also serve the ticket office.
 */
#include "features/buildings/money/StoreModule.h"

#include "features/buildings/money/CollectMoneyCommand.h"
#include "features/buildings/money/CollectMoneyPin.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/values/StringUtils.h"
#include "movement/jobs/WorldActionSpot.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/records/SeamRecords.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "server/account/LocaText.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/PinModule.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mirelon::features {

namespace {

constexpr float ShakeDuration = 1.0f;
constexpr float ShakeStrength = 0.35f;
constexpr int ShakeVibrato = 3;

// The scene object of the entity's view; null before it has one.
platform::SceneObject* SceneObjectOf(const world::GameEntity* entity) {
    auto* view =
        entity != nullptr ? dynamic_cast<world::GameEntityComponent*>(entity->EntityComponent()) : nullptr;
    return view != nullptr ? &view->Owner() : nullptr;
}

} // namespace

world::PinConfig MakeMoneyPin(std::int32_t depth, std::int32_t offsetX, std::int32_t offsetY) {
    world::PinConfig pin("money_pin", world::PinBaseType::CollectMoneyPin);
    pin.IconName = StoreModule::CoinIcon;
    pin.Depth = depth;
    pin.PixelOffsetX = offsetX;
    pin.PixelOffsetY = offsetY;
    return pin;
}

// A till of 50 in a capacity of 200 gives 0.25. The early return keeps a capacity of 0 or less out
// of the division. The result is not clamped, so a till above its capacity gives more than 1.
float TillFillLevel(double money, double capacity) {
    if (capacity <= 0) {
        return 1.0f;
    }
    return static_cast<float>(money / capacity);
}

std::string ThousandsSeparator(const kernel::ILoca* loca) {
    static constexpr std::string_view Key = "string_format_separator_thousand";
    if (loca == nullptr) {
        return ".";
    }
    // A lookup that answers with the key itself counts as a missing text and falls back to the
    // point.
    std::string separator = loca->Get(Key);
    return separator == Key ? std::string(".") : separator;
}

StoreModule::StoreModule(park::BuildingDataProvider& building, world::PinModule& pin, MoneyServices services)
    : _building(building), _pinModule(pin), _services(std::move(services)),
      _moneyPin(MakeMoneyPin(-1, 0, 100)) {
    if (building.Template().StoreInfoTemplate) {
        _template =
            StoreInfoTemplate::FromJson(building.Template().StoreInfoTemplate->Data, building.TemplateId());
    }
}

// The pointer leads into the building's own record, so writes through it change the stored till.
// Fetch it again rather than keep it, since the record's store info is optional.
park::StoreInfo* StoreModule::StoreData() const {
    auto& record = _building.Data();
    return record.StoreInfo ? &*record.StoreInfo : nullptr;
}

std::vector<movement::IActionSpot*> StoreModule::ActionSpots() {
    // none_of is true for an empty list, hence the separate check for empty. One destroyed spot
    // discards the whole list, so that the search below refills it from the current view alone.
    const bool kept = !_actionSpots.empty() &&
                      std::ranges::none_of(_actionSpots, [](const auto& spot) { return spot.Destroyed(); });
    if (!kept) {
        _actionSpots.clear();
        world::GameEntity* owner = Owner();
        if (platform::SceneObject* view = SceneObjectOf(owner)) {
            for (movement::WorldActionSpot* spot :
                 view->GetComponentsInChildren<movement::WorldActionSpot>()) {
                spot->OwnerEntity(owner);
                _actionSpots.push_back(platform::RefTo(*spot));
            }
        }
    }
    // Callers get a fresh list of plain pointers. These do not notice a destroyed spot as the kept
    // references do, so they must not be held past a view swap.
    std::vector<movement::IActionSpot*> spots;
    spots.reserve(_actionSpots.size());
    for (const auto& spot : _actionSpots) {
        spots.push_back(spot.Get());
    }
    return spots;
}

void StoreModule::CommitPinAction(world::PinConfig& pin) {
    // The pin is recognised by its address, not its values: a copy of _moneyPin would not collect.
    if (&pin == &_moneyPin) {
        CollectMoney();
    }
}

void StoreModule::UpdateSimulation() {
    if (_building.UnderConstruction() || _building.CurrentState() == world::GameEntityState::Placing) {
        return;
    }
    UpdateMoneyPin();
}

void StoreModule::UpdateMoneyPin() {
    const park::StoreInfo* till = StoreData();
    if (till == nullptr) {
        return;
    }
    const kernel::IGameConstants* constants = _services.Constants.Get();
    const float percentage = constants != nullptr ? constants->GetNumber(PinPercentageConstant) : 0.0f;
    // A cap of 2000 and a percentage of 10 give a threshold of 200: a till of 200 keeps the pin
    // hidden, 201 shows it. Without the constants the threshold is 0, so a till above 0 shows it.
    const float threshold = static_cast<float>(till->MoneyCap) / 100.0f * percentage;
    const bool show = till->Money > threshold;
    if (show && !_pinShown) {
        platform::EngineLog::Info("[Store] " + _building.TemplateId() + " " + _building.Id() + " holds " +
                                  std::to_string(static_cast<std::int64_t>(std::trunc(till->Money))) +
                                  " of " + std::to_string(till->MoneyCap) + ": its coin pin shows");
    }
    _pinShown = show;
    if (show) {
        _pinModule.ShowPin(_moneyPin);
    } else {
        _pinModule.HidePin(_moneyPin);
    }
}

void StoreModule::CollectMoney() {
    const park::StoreInfo* till = StoreData();
    // The negated comparison also refuses a till that is NaN.
    if (till == nullptr || !(till->Money > 0)) {
        return;
    }
    std::make_shared<CollectMoneyCommand>(*this)->Execute();
    // Hidden at once instead of at the next refresh; clearing the flag lets the next rise above
    // the threshold be logged again.
    _pinModule.HidePin(_moneyPin);
    _pinShown = false;
    PlaySound();
    platform::TweenManager* tweens = _services.Tweens.Get();
    // The shake is decoration: without a view or a tween manager the money has been collected all
    // the same. Only the y scale is shaken.
    if (platform::SceneObject* object = SceneObjectOf(Owner()); object != nullptr && tweens != nullptr) {
        tweens->ShakeScale(*object, ShakeDuration, {0.0f, ShakeStrength, 0.0f}, ShakeVibrato, true);
    }
}

void StoreModule::PlaySound() const {
    if (server::ISoundManager* sound = _services.Sound.Get()) {
        sound->PlaySound(CollectSound, server::SoundType::SFX);
    }
}

std::vector<ui::ContextMenuInfoElementConfig> StoreModule::GetContextMenuInfoElementConfigs() {
    const kernel::ILoca* loca = _services.Loca.Get();
    std::vector<ui::ContextMenuInfoElementConfig> rows;
    // A building site gets only the level row; the till and income rows need a finished store.
    if (!_building.UnderConstruction()) {
        const park::StoreInfo* till = StoreData();
        const std::string separator = ThousandsSeparator(loca);
        const auto money = till != nullptr ? static_cast<std::int64_t>(std::trunc(till->Money)) : 0;
        const std::int64_t cap = till != nullptr ? till->MoneyCap : 0;
        rows.emplace_back(kernel::StringUtils::FormatNumber(money, separator) + " / " +
                              kernel::StringUtils::FormatNumber(cap, separator),
                          CoinIcon, "");
        rows.emplace_back(server::LocaText(loca, "shop_income") + ": " +
                              std::to_string(_template ? _template->MoneyIncrease : 0),
                          CoinIcon, "");
    }
    rows.emplace_back(server::LocaText(loca, "upgrade_level") + " " +
                          std::to_string(_building.Data().UpgradeStage) + "/" +
                          std::to_string(_building.UpgradeTemplates().size()),
                      "upgrade", "");
    return rows;
}

std::vector<ui::ContextMenuButtonConfig> StoreModule::GetContextMenuButtonConfigs() {
    // No collecting while construction or an upgrade is in progress. The owner must exist before
    // shared_from_this is called on it.
    if (_building.UnderConstruction() || _building.GetCurrentUpgrade() != nullptr || Owner() == nullptr) {
        return {};
    }
    // The entity, not the module, is held: the menu's button may outlive the store.
    std::weak_ptr<world::GameEntity> entity = Owner()->shared_from_this();
    std::vector<ui::ContextMenuButtonConfig> buttons;
    buttons.emplace_back(
        "button_collect_money", CoinIcon,
        [entity](ui::ContextMenuButton&) {
            if (const auto held = entity.lock()) {
                if (auto* store = held->GetModule<StoreModule>()) {
                    store->CollectMoney();
                }
            }
        },
        true, "", "tt_context_menu_collect_money_text", true, -1.0f);
    return buttons;
}

std::vector<ui::ContextMenuBaseButtonConfig> StoreModule::GetContextMenuBaseButtonConfigs() {
    using Type = ui::ContextMenuBaseButtonConfig::BaseButtonType;
    return {ui::ContextMenuBaseButtonConfig(Type::Remove, "", "tt_context_menu_to_warehouse_text", true, {},
                                            true, ""),
            ui::ContextMenuBaseButtonConfig(Type::Move, "", "tt_context_menu_move_text")};
}

void StoreModule::HandleDragOver(const void* draggedObject) {
    // CollectMoney refuses a till at 0, so hovering on after the collection does nothing more.
    if (IsCoinPinDrag(draggedObject)) {
        CollectMoney();
    }
}

void StoreModule::ApplyBonus(const park::VOUpgradeBonusTemplate& bonus) {
    if (bonus.Type != park::UpgradeBonusType::Money_Cap) {
        return;
    }
    // The cast drops the fraction: an amount of 250.9 raises the cap by 250. The sound below plays
    // even when the record has no till.
    if (park::StoreInfo* till = StoreData()) {
        till->MoneyCap += static_cast<std::int64_t>(bonus.Amount);
    }
    PlaySound();
}

} // namespace mirelon::features
