/*
 * Keeps a building's upgrade in step between its record, its pins and the player's taps.
 * UpdateSimulation chooses the pin that fits the state of the upgrade; CommitPinAction leads a
 * tapped pin to its action and then calls UpdateSimulation again. Starting and accelerating go
 * through a confirmation popup whose callback first checks that this module still exists, while
 * finishing runs a command at once. The clock and the player, sound, bus, payment and discount
 * services may be null and are tested before use, so a missing one leaves out its part.
 */
#include "park/buildings/BuildingDataProvider.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "park/buildings/BuildingSeams.h"
#include "park/buildings/UpgradeCommands.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/account/LocaText.h"
#include "server/seams/ISoundManager.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/PinModule.h"
#include "world/entities/WeakModule.h"

#include <charconv>
#include <memory>
#include <utility>

namespace mirelon::park {

namespace {

constexpr std::int64_t kSecondsPerHour = 3600;

} // namespace

// Callers choose the type, base, icon and pop-in; the depth is set here so that pins made this way
// share one value.
world::PinConfig MakeUpgradePin(std::string pinType, world::PinBaseType baseType, std::string icon,
                                bool forceAnimatePopIn) {
    world::PinConfig pin(std::move(pinType), baseType);
    pin.IconName = std::move(icon);
    pin.Depth = 3;
    pin.ForceAnimatePopIn = forceAnimatePopIn;
    return pin;
}

BuildingDataProvider::BuildingDataProvider(VOBuildingTemplate& templ, VOBuilding& data,
                                           const kernel::DateUtils* clock, Services services)
    : TypedParkObjectDataProvider(templ, data, world::GameEntityTypes::BUILDINGS(),
                                  Actions{"createBuilding", "updateBuilding", "removeBuilding"}),
      _clock(clock), _services(services) {
    // Raised here and lowered in the destructor, so the two must stay paired for the count to
    // match the living providers.
    ++_instanceCount;
    if (templ.BuildingType == BuildingType::TICKETOFFICE()) {
        // Goes through pointers so that the pin members themselves are shifted; a list of values
        // would change copies.
        for (world::PinConfig* pin : {&_pinUpgradeAvailable, &_pinFinishUpgrade, &_pinAccelerateUpgrade}) {
            pin->PixelOffsetX = 0;
            pin->PixelOffsetY = 200;
        }
    }
}

BuildingDataProvider::~BuildingDataProvider() {
    --_instanceCount;
}

std::shared_ptr<server::AbstractCommand>
BuildingDataProvider::CreateEntityCommand(const IPlaceableProduct& product, IWarehouseStack* stack) {
    return std::make_shared<CreateBuildingCommand>(product, *this, stack);
}

// Gives nothing while the building is under construction. The stage and the upgrade list are
// filled in only when the record has upgrades; otherwise both keep their defaults.
std::optional<WarehouseProductInfo> BuildingDataProvider::GetWarehouseProductInfo() const {
    if (UnderConstruction()) {
        return std::nullopt;
    }
    WarehouseProductInfo info;
    info.Type = ProductInfoType::BuildingUserProductInfo;
    info.Completed = true;
    const VOBuilding& record = Data();
    if (!record.Upgrades.empty()) {
        info.UpgradeStage = record.UpgradeStage;
        info.Upgrades = record.Upgrades;
        // Works on the copy in info, so the building's own record keeps its completion time. Only
        // the first unfinished upgrade loses its time: with finished, unfinished, unfinished, the
        // second is reset and the third is left alone.
        for (VOUpgrade& upgrade : *info.Upgrades) {
            if (!upgrade.Finished) {
                upgrade.CompletionTime.reset();
                break;
            }
        }
    }
    return info;
}

bool BuildingDataProvider::HasVisualState(std::string_view state) const {
    std::int32_t stage = 0;
    const char* end = state.data() + state.size();
    const auto [at, error] = std::from_chars(state.data(), end, stage);
    // The whole text must be a number equal to the current stage. At stage 2, "2" matches; "2a"
    // fails because parsing stops before the end, and "+2" fails because from_chars takes no plus
    // sign. A number too large for 32 bits gives an error and so false.
    return error == std::errc() && at == end && !state.empty() && stage == Data().UpgradeStage;
}

// Without a player service the level is 0, so stages that ask for a higher level count as locked.
std::int32_t BuildingDataProvider::PlayerLevel() const {
    return _services.Player != nullptr ? _services.Player->PlayerLevel() : 0;
}

void BuildingDataProvider::PlaySound(const char* name) const {
    if (_services.Sound != nullptr) {
        _services.Sound->PlaySound(name, server::SoundType::SFX);
    }
}

// May run again and again: it works out the pins afresh from the record, the clock and the last
// known entity state. A running upgrade shows either the finish pin or the accelerate pin, never
// both, and hides the available pin.
void BuildingDataProvider::UpdateSimulation() {
    world::GameEntity* owner = Owner();
    world::PinModule* pins = owner != nullptr ? owner->GetModule<world::PinModule>() : nullptr;
    if (pins == nullptr || UpgradeTemplates().empty()) {
        return;
    }
    if (VOUpgrade* running = GetCurrentUpgrade()) {
        pins->HidePin(_pinUpgradeAvailable);
        // Less than one second left counts as done, so 0 or a negative rest shows the finish pin
        // and 1 still shows the accelerate pin. Without a clock or a completion time the upgrade
        // is treated as still running.
        if (_clock != nullptr && running->CompletionTime &&
            running->CompletionTime->GetRemainingSeconds(*_clock) < 1) {
            pins->HidePin(_pinAccelerateUpgrade);
            pins->ShowPin(_pinFinishUpgrade);
        } else {
            if (running->CompletionTime) {
                // Set before the pin is shown, so that it carries the time of this upgrade. The
                // reset in the other branch removes a time left from an earlier one.
                _pinAccelerateUpgrade.AdditionalData = *running->CompletionTime;
            } else {
                _pinAccelerateUpgrade.AdditionalData.reset();
            }
            pins->ShowPin(_pinAccelerateUpgrade);
        }
        return;
    }
    // Must come before the return below; otherwise the pins of a finished upgrade would stay when
    // no further stage is allowed.
    pins->HidePin(_pinAccelerateUpgrade);
    pins->HidePin(_pinFinishUpgrade);
    // Without an allowed next stage the available pin keeps its state.
    if (!NextUpgradeAllowed(PlayerLevel())) {
        return;
    }
    const bool hidden = UnderConstruction() || _currentState == world::GameEntityState::Placing ||
                        (_services.Player != nullptr && _services.Player->HideUpgradePin());
    if (hidden) {
        pins->HidePin(_pinUpgradeAvailable);
    } else {
        pins->ShowPin(_pinUpgradeAvailable);
    }
}

// Only remembers the state. The pins follow at the next UpdateSimulation, which hides the
// available pin during placing.
void BuildingDataProvider::OnEntityStateChanged(world::GameEntityState, world::GameEntityState newState) {
    _currentState = newState;
}

// Pins are recognized by address, so the caller must pass this provider's own pin and not an equal
// copy. A foreign pin triggers no action, but the pins are still refreshed.
void BuildingDataProvider::CommitPinAction(world::PinConfig& pin) {
    world::GameEntity* owner = Owner();
    world::PinModule* pins = owner != nullptr ? owner->GetModule<world::PinModule>() : nullptr;
    // Hides the pin before its action runs, and the UpdateSimulation at the end decides what is
    // shown afterwards. If the tap only opened a popup and no upgrade has begun, the available pin
    // comes back there.
    auto tapped = [&](world::PinConfig& own) {
        PlaySound("back-button-03");
        if (pins != nullptr) {
            pins->HidePin(own);
        }
    };
    if (&pin == &_pinUpgradeAvailable) {
        tapped(_pinUpgradeAvailable);
        ShowUpgradePopup();
    } else if (&pin == &_pinAccelerateUpgrade) {
        tapped(_pinAccelerateUpgrade);
        AccelerateUpgrade();
    } else if (&pin == &_pinFinishUpgrade) {
        tapped(_pinFinishUpgrade);
        FinishRunningUpgrade();
    }
    UpdateSimulation();
}

// Does not look at the remaining time itself; the finish pin that leads here appears once less
// than a second is left. With no running upgrade nothing happens.
void BuildingDataProvider::FinishRunningUpgrade() {
    if (VOUpgrade* running = GetCurrentUpgrade()) {
        std::make_shared<FinishUpgradeCommand>(*this, *running, TargetType)->Execute();
    }
}

void BuildingDataProvider::ShowInfoPopup(const std::string& title, const std::string& text,
                                         const std::string& image) {
    if (_services.Bus == nullptr) {
        return;
    }
    // The button's callback captures nothing, so it works even when the building is gone before
    // the popup closes.
    std::vector<kernel::NotificationButton> buttons{
        kernel::NotificationButton(server::LocaText(_services.Loca, "alert_button_ok"),
                                   [](kernel::INotification& popup) { popup.Close(); })};
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)), title, text, true, image,
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _services.Bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data),
                                                    kernel::ShowPopupOptions{0.0f, true, false}));
}

// Ends in one of three ways: no next stage, a level that is too low, or the confirmation. With
// MinLevel 5, a player at level 4 gets the locked text with "5", and one at level 5 goes on. The
// text keys contain the building type, so a new type needs its own entries.
void BuildingDataProvider::ShowUpgradePopup() {
    const std::string& type = BuildingTyp().TypeString();
    const VOUpgradeTemplate* next = GetNextPossibleUpgrade();
    if (next == nullptr) {
        ShowInfoPopup(server::LocaText(_services.Loca, "max_upgrades_reached_" + type + "_title"),
                      server::LocaText(_services.Loca, "max_upgrades_reached_" + type + "_text"),
                      "fast_forward");
        return;
    }
    if (PlayerLevel() < next->MinLevel) {
        ShowInfoPopup(server::LocaText(_services.Loca, "popup_upgrade_locked_title"),
                      server::LocaText(_services.Loca, "popup_upgrade_locked_text", "level",
                                       std::to_string(next->MinLevel)),
                      "");
        return;
    }
    // Adds up the Money_Cap bonuses alone, so 100 and 50 give 150, and a stage without any gives
    // 0. The sum is used only in the confirmation text and does not change the building.
    std::int32_t capIncrease = 0;
    for (const VOUpgradeBonusTemplate& bonus : next->UpgradeBoni) {
        if (bonus.Type == UpgradeBonusType::Money_Cap) {
            capIncrease += static_cast<std::int32_t>(bonus.Amount);
        }
    }
    StartUpgrade(*next, capIncrease);
}

void BuildingDataProvider::StartUpgrade(const VOUpgradeTemplate& upgrade, std::int32_t capIncrease) {
    if (_clock == nullptr) {
        platform::EngineLog::Error("[Building] no clock; the upgrade of " + TemplateId() + " cannot start");
        return;
    }
    const std::string& type = BuildingTyp().TypeString();
    std::string text = server::LocaText(_services.Loca, "confirm_upgrade_" + type + "_text", "level",
                                        std::to_string(upgrade.Stage));
    // A second pass over the text already looked up, to fill in the limit after the level. It
    // passes no loca, since the text is no longer a key.
    text = server::LocaText(nullptr, text, "limit", std::to_string(capIncrease));
    // The price is worked out as the popup opens, so a discount that changes while it is open does
    // not alter this request.
    auto request =
        std::make_shared<StartUpgradeRequest>(*this, upgrade, GetUpgradePrice(upgrade), TargetType, *_clock);
    // The popup's button holds the request; the popup may outlive the building (and a disposed
    // entity its modules), so the confirmation acts only while this module exists.
    std::weak_ptr<BuildingDataProvider> self = world::WeakModuleOf(*this);
    // Copied out because _services belongs to the module and cannot be read once the module is
    // gone.
    kernel::IMessageBus* bus = _services.Bus;
    request->ShowConfirmation({server::LocaText(_services.Loca, "confirm_upgrade_" + type + "_title"), text,
                               upgrade.Icon, "upgrade", [this, self, bus, request] {
                                   // Held until the callback ends, so the module cannot be
                                   // destroyed halfway through the payment.
                                   const auto alive = self.lock();
                                   if (alive == nullptr) {
                                       if (bus != nullptr) {
                                           bus->Publish(kernel::CloseCurrentPopupMessage(request));
                                       }
                                       return;
                                   }
                                   // If the price check fails nothing is paid, but the popup is
                                   // still closed below.
                                   if (request->ValidatePrice(false)) {
                                       PlaySound("saw_cut_wood");
                                       PlaySound("hammer_wood");
                                       if (_services.Payment != nullptr) {
                                           _services.Payment->ExecuteRequest(*request);
                                       }
                                       UpdateSimulation();
                                   }
                                   if (_services.Bus != nullptr) {
                                       _services.Bus->Publish(kernel::CloseCurrentPopupMessage(_sender));
                                   }
                               }});
}

// Only stores can get a discount. Without a discount service, or when it has no offer, the
// template's price applies.
server::VOPrice BuildingDataProvider::GetUpgradePrice(const VOUpgradeTemplate& upgrade) const {
    if (BuildingTyp() == BuildingType::STORE() && _services.Discounts != nullptr) {
        if (auto discounted = _services.Discounts->DiscountedShopUpgradePrice(upgrade.Price)) {
            return *discounted;
        }
    }
    return upgrade.Price;
}

// Counts the time left when a completion time is set, otherwise the full duration from the
// template. It gives 0 when nothing is running, or when there is a completion time but no clock to
// measure it.
std::int64_t BuildingDataProvider::AccelerationHours() {
    const VOUpgrade* running = GetCurrentUpgrade();
    if (running == nullptr) {
        return 0;
    }
    std::int64_t seconds = 0;
    if (running->CompletionTime) {
        if (_clock == nullptr) {
            return 0;
        }
        seconds = running->CompletionTime->GetRemainingSeconds(*_clock);
    } else if (running->Template) {
        seconds = running->Template->UpgradeDuration;
    }
    // Rounds up to started hours: 1 second and 3600 seconds both give 1, and 3601 gives 2. Time
    // already run out gives 0.
    return seconds <= 0 ? 0 : (seconds + kSecondsPerHour - 1) / kSecondsPerHour;
}

void BuildingDataProvider::AccelerateUpgrade() {
    const std::int64_t hours = AccelerationHours();
    // The clock needs its own test: without a completion time the hours come from the template and
    // can be above 0 even with no clock, yet the request below needs one.
    if (hours == 0 || _clock == nullptr) {
        return;
    }
    // A missing payment service gives the same empty result as an unknown option, so both end in
    // the one error below.
    const std::optional<server::VOPrice> base =
        _services.Payment != nullptr ? _services.Payment->GetBuyOption(AccelerationBuyOption) : std::nullopt;
    if (!base) {
        platform::EngineLog::Error(std::string("[Building] no buy option ") + AccelerationBuyOption +
                                   "; the upgrade of " + TemplateId() + " cannot be accelerated");
        return;
    }
    // The option's price is per started hour: 7201 seconds left make 3 hours, and at a price of 2
    // that costs 6. The amount stays fixed while the popup is open.
    const server::VOPrice price(static_cast<std::uint32_t>(hours * base->Price()), base->Currency());
    auto request = std::make_shared<AccelerateUpgradeRequest>(price, *this, TargetType, *_clock);
    const VOUpgrade* running = GetCurrentUpgrade();
    std::weak_ptr<BuildingDataProvider> self = world::WeakModuleOf(*this);
    kernel::IMessageBus* bus = _services.Bus;
    request->ShowConfirmation({server::LocaText(_services.Loca, "popup_accelerate_title"),
                               server::LocaText(_services.Loca, "popup_accelerate_upgrade_content"),
                               running != nullptr && running->Template ? running->Template->Icon : "",
                               "fast_forward", [this, self, bus, request] {
                                   const auto alive = self.lock();
                                   if (alive == nullptr) {
                                       if (bus != nullptr) {
                                           bus->Publish(kernel::CloseCurrentPopupMessage(request));
                                       }
                                       return;
                                   }
                                   if (request->ValidatePrice(false) && _services.Payment != nullptr) {
                                       // The request finishes the upgrade itself once paid; a
                                       // refused payment leaves it running.
                                       _services.Payment->ExecuteRequest(*request);
                                       // Read as soon as ExecuteRequest returns, so the sounds and
                                       // the pin refresh come only if the request was carried out
                                       // within that call.
                                       if (request->Executed()) {
                                           PlaySound("saw_cut_wood");
                                           PlaySound("hammer_wood");
                                           UpdateSimulation();
                                           PlaySound("gangland_stomp_nova_sound");
                                       }
                                   }
                                   if (_services.Bus != nullptr) {
                                       _services.Bus->Publish(kernel::CloseCurrentPopupMessage(_sender));
                                   }
                               }});
}

// Counts the unlocked stages and does not look at their numbers: minimum levels 1, 5 and 10 at
// player level 7 give 2. This equals the highest reachable stage only if stages are numbered from
// 1 without gaps and their levels never fall.
std::int32_t BuildingDataProvider::MaxPossibleUpgradeStage() const {
    std::int32_t count = 0;
    for (const VOUpgradeTemplate& stage : Template().Upgrades) {
        if (stage.MinLevel <= PlayerLevel()) {
            ++count;
        }
    }
    return count;
}

} // namespace mirelon::park
