/*
 * Gives the breeding, employee and information buildings their context menus and, for the breeding
 * building, its pins. Menu clicks and the breeding pin end in Publish, which sends a Navigate
 * message over the bus to show a window by name. The breeding module refreshes its pins from two
 * sides, on each simulation update and on slot change messages, and skips both while the building
 * is being built or placed. The factory methods at the end create the modules with services taken
 * from the global locator.
 */
#include "features/buildings/WindowBuildingModules.h"

#include "content/localisation/Loca.h"
#include "features/breeding/BreedingAnswers.h"
#include "features/buildings/money/BuildingModules.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/seams/ISoundManager.h"
#include "ui/windows/WindowActions.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/PinModule.h"

#include <memory>
#include <utility>

namespace mirelon::features {

namespace {

// Both pins use the same vertical offset and differ in depth, since they can be shown at the same
// time.
world::PinConfig MakeBreedingPin() {
    world::PinConfig pin("breeding_pin", world::PinBaseType::StandardPinGreen);
    pin.IconName = "breeding";
    pin.Depth = -1;
    pin.PixelOffsetY = 200;
    pin.ForceAnimatePopIn = true;
    return pin;
}

world::PinConfig MakeFinishPin() {
    world::PinConfig pin("finish_pin", world::PinBaseType::CollectMoneyPin);
    pin.IconName = "icon_check";
    pin.Depth = -2;
    pin.PixelOffsetY = 200;
    return pin;
}

std::vector<ui::ContextMenuBaseButtonConfig> MoveOnly() {
    using Base = ui::ContextMenuBaseButtonConfig;
    return {Base(Base::BaseButtonType::Move, "", "tt_context_menu_move_text", true, {}, false, "")};
}

// Adapts an action without arguments to the menu's callback, which passes the clicked button; the
// button is ignored. The action is moved into the callback, so it lives as long as the callback
// does.
ui::ContextMenuButtonConfig WindowButton(std::string label, std::string icon, std::function<void()> open,
                                         bool enabled) {
    return ui::ContextMenuButtonConfig(
        std::move(label), std::move(icon), [open = std::move(open)](ui::ContextMenuButton&) { open(); },
        enabled, "", "");
}

void Publish(const WindowBuildingServices& services, const kernel::MessageSender& sender, const char* window,
             kernel::NavigateOptions options) {
    // Without a bus the request is dropped silently and no window opens.
    if (kernel::IMessageBus* bus = services.Bus.Get()) {
        bus->Publish(kernel::Navigate(sender, window, kernel::NavigateAction::Show, std::move(options)));
    }
}

WindowBuildingServices LocatedServices() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    // With no locator the modules still get a default-constructed set of services, so creating
    // them does not depend on the locator being there.
    return locator != nullptr ? WindowBuildingServices::From(*locator) : WindowBuildingServices{};
}

} // namespace

WindowBuildingServices WindowBuildingServices::From(kernel::IServiceLocator& locator) {
    // Each service is wrapped in Later instead of being fetched here. The modules call Get at the
    // moment of use and test the result for null.
    return WindowBuildingServices{kernel::Later<kernel::IMessageBus>(locator),
                                  kernel::Later<server::ISoundManager>(locator),
                                  kernel::Later<IBreedingBuildingSlots>(locator)};
}

BreedingBuildingModule::BreedingBuildingModule(park::BuildingDataProvider& building, world::PinModule& pin,
                                               WindowBuildingServices services)
    : _building(building), _pinModule(pin), _services(std::move(services)), _breedingPin(MakeBreedingPin()),
      _finishPin(MakeFinishPin()) {
    // The bus is asked for only once, here. If it is missing at this point there is no
    // subscription, and the pins follow the simulation updates alone.
    if (kernel::IMessageBus* bus = _services.Bus.Get()) {
        // The handler captures this module, so the subscription must not outlive it. The token
        // kept here is what Dispose gives up.
        _token = bus->Subscribe<BreedingSlotChangedMessage>([this](const BreedingSlotChangedMessage&) {
            if (Idle()) {
                UpdatePins();
            }
        });
    }
}

void BreedingBuildingModule::Dispose() {
    // Assigning an empty token releases the one held before; doing it twice does no harm.
    _token = {};
}

bool BreedingBuildingModule::Idle() const {
    // While this is false the two callers leave the pins as they were, neither showing nor hiding
    // them.
    return !_building.UnderConstruction() && _building.CurrentState() != world::GameEntityState::Placing;
}

// A breeding becomes done simply by time passing, so waiting for slot messages alone would show
// the finish pin late.
void BreedingBuildingModule::UpdateSimulation() {
    if (Idle()) {
        UpdatePins();
    }
}

// The two pins are decided independently. With one slot done and another free both are shown;
// without the slots service both are hidden.
void BreedingBuildingModule::UpdatePins() {
    const IBreedingBuildingSlots* slots = _services.Breeding.Get();
    if (slots != nullptr && slots->GetNextDoneSlot()) {
        _pinModule.ShowPin(_finishPin);
    } else {
        _pinModule.HidePin(_finishPin);
    }
    if (slots != nullptr && slots->CheckForAvailableBreedingSlot()) {
        _pinModule.ShowPin(_breedingPin);
    } else {
        _pinModule.HidePin(_breedingPin);
    }
}

void BreedingBuildingModule::PlayClick() const {
    if (server::ISoundManager* sound = _services.Sound.Get()) {
        sound->PlaySound(ClickSound, server::SoundType::SFX);
    }
}

void BreedingBuildingModule::CommitPinAction(world::PinConfig& pin) {
    // Pins are recognised by address, not by name or content. The caller has to pass this module's
    // own pin objects; a copy with equal values would be ignored.
    if (&pin == &_breedingPin) {
        PlayClick();
        OpenBreedingWindow();
        return;
    }
    if (&pin != &_finishPin) {
        return;
    }
    if (IBreedingBuildingSlots* slots = _services.Breeding.Get()) {
        // The done slot is looked up again at the tap, as the pin may have been shown for a while.
        // If none is done any more, there is neither a sound nor a finish.
        if (const auto done = slots->GetNextDoneSlot()) {
            PlayClick();
            slots->FinishBreeding(*done);
        }
    }
    // One tap finishes one slot. Refreshing at once keeps the finish pin if a further slot is done
    // and hides it otherwise, without waiting for the next update.
    UpdatePins();
}

void BreedingBuildingModule::OpenBreedingWindow() {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::RessourcesUsable;
    // Passed with its defaults, so the window opens without a chosen enclosure.
    options.TypedWindowAction = std::make_shared<BreedingWindowAction>();
    Publish(_services, _sender, WindowBuildingWindows::Breeding, std::move(options));
}

std::vector<ui::ContextMenuInfoElementConfig> BreedingBuildingModule::GetContextMenuInfoElementConfigs() {
    const IBreedingBuildingSlots* slots = _services.Breeding.Get();
    // The casts bring the container sizes to the type the service returns, so both branches agree.
    // Owned slots come from the building's record, the total from its template.
    const auto owned = slots != nullptr ? slots->OwnedSlotCount()
                                        : static_cast<std::int32_t>(_building.Data().BreedingSlots.size());
    const auto templates = slots != nullptr
                               ? slots->SlotTemplateCount()
                               : static_cast<std::int32_t>(_building.Template().BreedingSlots.size());
    return {ui::ContextMenuInfoElementConfig(content::Loca::Get("breeding_slot") + " " +
                                                 std::to_string(owned) + "/" + std::to_string(templates),
                                             "icon_breeding", "")};
}

std::vector<ui::ContextMenuButtonConfig> BreedingBuildingModule::GetContextMenuButtonConfigs() {
    // During construction the button stays in the menu but disabled, whereas the employee building
    // leaves its button out altogether.
    return {WindowButton(
        "breeding_window", "icon_breeding", [this] { OpenBreedingWindow(); },
        !_building.UnderConstruction())};
}

std::vector<ui::ContextMenuBaseButtonConfig> BreedingBuildingModule::GetContextMenuBaseButtonConfigs() {
    return MoveOnly();
}

EmployeeBuildingModule::EmployeeBuildingModule(park::BuildingDataProvider& building,
                                               WindowBuildingServices services)
    : _building(building), _services(std::move(services)) {}

std::vector<ui::ContextMenuButtonConfig> EmployeeBuildingModule::GetContextMenuButtonConfigs() {
    if (_building.UnderConstruction()) {
        return {};
    }
    return {WindowButton(
        "employee_window", "icon_employee", [this] { OpenEmployeeWindow(); }, true)};
}

std::vector<ui::ContextMenuBaseButtonConfig> EmployeeBuildingModule::GetContextMenuBaseButtonConfigs() {
    return MoveOnly();
}

void EmployeeBuildingModule::OpenEmployeeWindow() {
    // Default options: this window gets no typed action.
    Publish(_services, _sender, WindowBuildingWindows::Employees, kernel::NavigateOptions{});
}

InformationBuildingModule::InformationBuildingModule(park::BuildingDataProvider& building,
                                                     WindowBuildingServices services)
    : _building(building), _services(std::move(services)) {}

std::vector<ui::ContextMenuButtonConfig> InformationBuildingModule::GetContextMenuButtonConfigs() {
    // All three buttons are enabled whatever the building's state.
    return {WindowButton(
                "product_collection_window", "collection_icon_context_menu", [this] { OnClickCollections(); },
                true),
            WindowButton(
                "dino_overview_window", "icon_dino_overview", [this] { OnClickDinoOverview(); }, true),
            WindowButton(
                "statistics_window", "icon_park_statistic", [this] { OnClickStatistics(); }, true)};
}

std::vector<ui::ContextMenuBaseButtonConfig> InformationBuildingModule::GetContextMenuBaseButtonConfigs() {
    return MoveOnly();
}

void InformationBuildingModule::Open(const char* window, std::shared_ptr<kernel::BaseWindowAction> action) {
    kernel::NavigateOptions options;
    // The action may be null, which is the default in the declaration. Only the collections window
    // is given one; the other two open without a parameter.
    options.TypedWindowAction = std::move(action);
    Publish(_services, _sender, window, std::move(options));
}

void InformationBuildingModule::OnClickCollections() {
    Open(WindowBuildingWindows::Collections, std::make_shared<ui::ProductCollectionWindowAction>());
}

void InformationBuildingModule::OnClickDinoOverview() {
    Open(WindowBuildingWindows::DinoOverview);
}

void InformationBuildingModule::OnClickStatistics() {
    Open(WindowBuildingWindows::Statistics);
}

std::shared_ptr<world::EntityModule> BuildingModules::MakeBreedingBuildingModule(
    world::GameEntity& /*owner*/, park::BuildingDataProvider& building, world::PinModule& pin) const {
    // The module keeps references to the building and the pin module, so both have to outlive it.
    return std::make_shared<BreedingBuildingModule>(building, pin, LocatedServices());
}

std::shared_ptr<world::EntityModule> BuildingModules::MakeEmployeeBuildingModule(
    world::GameEntity& /*owner*/, park::BuildingDataProvider& building, world::PinModule& /*pin*/) const {
    // The pin module is part of the shared factory signature but is not used here, as this
    // building shows no pins of its own.
    return std::make_shared<EmployeeBuildingModule>(building, LocatedServices());
}

std::shared_ptr<world::EntityModule> BuildingModules::MakeInformationBuildingModule(
    world::GameEntity& /*owner*/, park::BuildingDataProvider& building, world::PinModule& /*pin*/) const {
    return std::make_shared<InformationBuildingModule>(building, LocatedServices());
}

} // namespace mirelon::features
