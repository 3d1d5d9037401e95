/*
 * Keeps a building's two pins and its menu button in step with the treasure-chest manager. The
 * manager holds all chest state; this module only reads it, on simulation updates and whenever the
 * pending flag changes, and picks the gift pin, the acceleration pin or neither. Taps on a pin and
 * on the menu button end in the same two open methods. The constructor registers the building and
 * the callback with the manager, and Dispose must undo both.
 */
#include "features/buildings/lottery/LotteryModule.h"

#include "features/buildings/lottery/TreasureChestSeams.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/records/VOParkObject.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/PinModule.h"

#include <memory>

namespace mirelon::features {

namespace {

world::PinConfig GiftPin() {
    world::PinConfig pin("lottery_pin", world::PinBaseType::LotteryPin);
    pin.IconName = "gift_lottery";
    pin.Depth = -1;
    pin.PixelOffsetY = 100;
    return pin;
}

// No end time is set here; UpdatePin fills AdditionalData while the next chest is still counting
// down.
world::PinConfig AcceleratePin() {
    world::PinConfig pin("lottery_accelerate", world::PinBaseType::AccelerationPin);
    pin.IconName = "fast_forward";
    pin.Depth = -1;
    return pin;
}

} // namespace

// The accelerate pin's maker is called with its namespace because the member function
// AcceleratePin would otherwise hide it.
LotteryModule::LotteryModule(park::BuildingDataProvider& building, world::PinModule& pin,
                             ITreasureChestManager& manager, kernel::IMessageBus* bus)
    : _building(building), _pinModule(pin), _manager(manager), _bus(bus), _lotteryPin(GiftPin()),
      _acceleratePin(features::AcceleratePin()) {
    _manager.SetLotteryBuildingData(_building);
    // The flag passed in is ignored, since UpdatePin asks the manager itself. The callback
    // captures this, so the subscription must end before the module does.
    _pending = _manager.OnCommandPendingChanged([this](bool) { UpdatePin(); });
}

void LotteryModule::Dispose() {
    // Ended first, so that no later change of the pending flag calls back into UpdatePin.
    _pending.Dispose();
    // The building goes with the entity; the manager must not read it after (a park reloaded
    // asks the manager for the chest's time before the new park's building is known).
    _manager.ForgetLotteryBuildingData(_building);
}

void LotteryModule::UpdateSimulation() {
    if (_building.UnderConstruction() || _building.CurrentState() == world::GameEntityState::Placing) {
        return;
    }
    UpdatePin();
}

// At most one pin is shown. With 90 seconds left it is the acceleration pin, with 0 left the gift;
// a pending command or a building without LotteryInfo hides both.
void LotteryModule::UpdatePin() {
    if (_manager.CommandPending() || !_building.Data().LotteryInfo) {
        _pinModule.HidePin(_lotteryPin);
        _pinModule.HidePin(_acceleratePin);
        return;
    }
    if (_manager.GetRemainingSecondsToNextChest() > 0) {
        _pinModule.HidePin(_lotteryPin);
        _pinModule.ShowPin(_acceleratePin);
        // Written on every pass, so a changed end date replaces the old one at the next update.
        _acceleratePin.AdditionalData = kernel::EpochTime(_manager.GetEndDate().ToLong());
        return;
    }
    _pinModule.ShowPin(_lotteryPin);
    _pinModule.HidePin(_acceleratePin);
}

void LotteryModule::CommitPinAction(world::PinConfig& pin) {
    // Pins are told apart by address, so the caller must pass this module's own objects; a copy
    // matches neither and is ignored.
    if (&pin == &_lotteryPin) {
        OpenLotteryUI();
    } else if (&pin == &_acceleratePin) {
        OpenAccelerateLottery();
    }
}

void LotteryModule::OpenLotteryUI() {
    if (!_manager.CommandPending() && _bus != nullptr) {
        kernel::NavigateOptions options;
        options.ShowFadeIn = true;
        options.ShowAdvisor = true;
        options.TypedWindowAction = std::make_shared<LotteryWindowAction>(_building);
        _bus->Publish(
            kernel::Navigate(_sender, "LotteryWindow", kernel::NavigateAction::Show, std::move(options)));
    }
    // Hidden at once after the tap; the next UpdatePin brings it back if the chest is still ready.
    _pinModule.HidePin(_lotteryPin);
}

void LotteryModule::OpenAccelerateLottery() {
    if (!_manager.CommandPending()) {
        _manager.OpenAccelerateLotteryPopup();
    }
    _pinModule.HidePin(_acceleratePin);
}

std::vector<ui::ContextMenuButtonConfig> LotteryModule::GetContextMenuButtonConfigs() {
    // No button while a command is under way, so the menu cannot start a second one.
    if (_manager.CommandPending()) {
        return {};
    }
    if (_manager.GetRemainingSecondsToNextChest() < 1) {
        return {ui::ContextMenuButtonConfig(
            "button_open_lottery", "gift_lottery", [this](ui::ContextMenuButton&) { OpenLotteryUI(); }, true,
            "", "tt_context_menu_open_lottery_text")};
    }
    return {ui::ContextMenuButtonConfig(
        "button_accelerate_lottery", "fast_forward",
        [this](ui::ContextMenuButton&) { OpenAccelerateLottery(); }, true, "",
        "tt_context_menu_button_accelerate_lottery_text")};
}

std::vector<ui::ContextMenuBaseButtonConfig> LotteryModule::GetContextMenuBaseButtonConfigs() {
    using Base = ui::ContextMenuBaseButtonConfig;
    return {Base(Base::BaseButtonType::Remove, "", "tt_context_menu_to_warehouse_text", true, {}, true, ""),
            Base(Base::BaseButtonType::Move, "", "tt_context_menu_move_text", true, {}, false, "")};
}

} // namespace mirelon::features
