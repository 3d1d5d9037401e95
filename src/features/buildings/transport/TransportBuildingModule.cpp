/*
 * Builds the context menu of a transport building and opens the travel window from it. Whenever
 * the menu asks for its buttons, the unlocked parks are filtered by template, current park and
 * feature lock, and those left get a button that remembers the template id. The park buttons and
 * the general one end in the same method, which notifies the helicopter and publishes a navigation
 * message with a window action attached. Apart from the menu, a subscription made in the
 * constructor answers park switches with a camera focus message until the module is disposed.
 */
#include "features/buildings/transport/TransportBuildingModule.h"

#include "features/buildings/transport/TransportWindowAction.h"
#include "kernel/messages/Navigate.h"
#include "movement/helicopter/HelicopterAnimationHandler.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/construction/ConstructionModule.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/records/AllParksManager.h"
#include "park/records/VOParkTemplate.h"
#include "platform/core/Log.h"
#include "platform/json/EnumText.h"
#include "platform/scene/SceneObject.h"
#include "server/seams/IUnlockManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>

namespace mirelon::features {

namespace {

constexpr const char* kMoveTooltip = "tt_context_menu_move_text";

// Compares the ids in their text form and returns the first match. The pointer leads into the
// manager's own list, so it should be used at once and not stored. Null means either no list or no
// match.
const park::VOParkTemplate* TemplateById(const park::IAllParksManager& parks, const std::string& id) {
    const auto* templates = parks.ParkTemplates();
    if (templates == nullptr) {
        return nullptr;
    }
    const auto found = std::find_if(templates->begin(), templates->end(),
                                    [&](const park::VOParkTemplate& t) { return t.Id().ToString() == id; });
    return found != templates->end() ? &*found : nullptr;
}

// A park behind a feature the unlock service still reports locked. A name the service does not
// know cannot be reported locked; it is logged and does not hide the park.
bool FeatureLocked(const park::IParkTemplate& parkTemplate, const server::IUnlockManager* unlocks) {
    const auto& feature = parkTemplate.Unlock();
    // No feature, an empty feature name and a missing unlock service all count as not locked, so
    // the park stays visible when there is nothing to ask.
    if (!feature || feature->empty() || unlocks == nullptr) {
        return false;
    }
    const auto parsed = platform::json::TryParseEnum<server::UnlockFeature>(*feature);
    if (!parsed) {
        platform::EngineLog::Warning("[Transport] park " + parkTemplate.Id().ToString() +
                                     " names an unknown feature to unlock: " + *feature);
        return false;
    }
    return !unlocks->IsFeatureUnlocked(*parsed);
}

} // namespace

TransportBuildingModule::TransportBuildingModule(park::BuildingDataProvider& building,
                                                 TransportServices services)
    : _building(building), _services(std::move(services)) {
    // Without a bus at this moment there is no subscription, as nothing later tries again. The
    // handler captures this, so the token must end no later than the module.
    if (kernel::IMessageBus* bus = _services.Bus.Get()) {
        _token = bus->Subscribe<park::ParkSwitchedMessage>(
            [this](const park::ParkSwitchedMessage& message) { OnParkSwitched(message.IsOwn()); });
    }
}

TransportBuildingModule::~TransportBuildingModule() = default;

void TransportBuildingModule::Dispose() {
    _token.Dispose();
}

void TransportBuildingModule::OnParkSwitched(bool isOwn) {
    world::GameEntity* owner = Owner();
    // A module without an owner has no position to show. It gives up its own subscription from
    // inside the handler and returns at once.
    if (owner == nullptr) {
        _token.Dispose();
        return;
    }
    kernel::IMessageBus* bus = _services.Bus.Get();
    if (!isOwn || bus == nullptr || owner->Spatial() == nullptr) {
        return;
    }
    // The barycentre of the occupied cells puts the focus in the middle of the footprint, whatever
    // its shape.
    const world::Vector3 centre = owner->Spatial()->OccupiedCells().CalcBarycenter();
    bus->Publish(world::FocusTransformMessage(_sender, centre, 0.0f, false, false, false));
}

std::vector<ui::ContextMenuButtonConfig> TransportBuildingModule::GetContextMenuButtonConfigs() {
    std::vector<ui::ContextMenuButtonConfig> buttons;
    const auto* construction = Owner() != nullptr ? Owner()->GetModule<park::ConstructionModule>() : nullptr;
    // No owner or no construction module counts as finished. During construction the buttons are
    // still listed, but are handed over as not usable.
    const bool usable = construction == nullptr || !construction->UnderConstruction();
    const park::IAllParksManager* parks = _services.AllParks.Get();
    const auto* unlocked = parks != nullptr ? parks->UnlockedParks() : nullptr;
    if (unlocked != nullptr) {
        // This is empty when no park is current; then no real id matches it and no park is left
        // out for being the current one.
        const std::string current = _services.CurrentParkTemplateId();
        for (const std::string& id : *unlocked) {
            const park::VOParkTemplate* parkTemplate = TemplateById(*parks, id);
            if (parkTemplate == nullptr || id == current ||
                FeatureLocked(*parkTemplate, _services.Unlocks.Get())) {
                continue;
            }
            // The id builds the name, icon and tooltip: park_jurassic gives icon_park_jurassic.
            // The click handler copies the id and not the template pointer, and looks the template
            // up again, because the list may have changed while the menu was open. If the template
            // is gone by then, the click does nothing.
            buttons.emplace_back(
                "building_transport_context_menu_switch_" + id, "icon_" + id,
                [this, id](ui::ContextMenuButton&) {
                    const park::IAllParksManager* all = _services.AllParks.Get();
                    if (const park::VOParkTemplate* target =
                            all != nullptr ? TemplateById(*all, id) : nullptr) {
                        OpenTransportWindow(target);
                    }
                },
                usable, "", "tt_context_menu_open_" + id);
        }
    }
    // This button is added even without any unlocked park. The null template means no flight
    // target, so the window just shows its content.
    buttons.emplace_back(
        "transport_window", "icon_timeline", [this](ui::ContextMenuButton&) { OpenTransportWindow(nullptr); },
        usable, "", "tt_context_menu_open_transport_window");
    return buttons;
}

// The list is fixed: unlike the buttons above, it does not look at the construction state.
std::vector<ui::ContextMenuBaseButtonConfig> TransportBuildingModule::GetContextMenuBaseButtonConfigs() {
    return {ui::ContextMenuBaseButtonConfig(ui::ContextMenuBaseButtonConfig::BaseButtonType::Move, "",
                                            kMoveTooltip, true, {}, false, "")};
}

movement::HelicopterAnimationHandler* TransportBuildingModule::Helicopter() const {
    const world::GameEntity* owner = Owner();
    // A view of another kind makes the cast yield null, which callers treat like a missing visual.
    // Nothing is cached, so the result follows the present view.
    auto* view =
        owner != nullptr ? dynamic_cast<world::GameEntityComponent*>(owner->EntityComponent()) : nullptr;
    return view != nullptr ? view->Owner().GetComponentInChildren<movement::HelicopterAnimationHandler>(true)
                           : nullptr;
}

void TransportBuildingModule::OpenTransportWindow(const park::IParkTemplate* parkTemplate) {
    platform::SceneRef<movement::HelicopterAnimationHandler> helicopter;
    // The helicopter is notified before the message goes out, because the window later reads its
    // mode to decide whether it can play the flight. Without one the reference stays empty, and
    // the window switches parks without an animation.
    if (movement::HelicopterAnimationHandler* found = Helicopter()) {
        found->OnOpenTransportWindow();
        helicopter = platform::RefTo(*found);
    }
    kernel::IMessageBus* bus = _services.Bus.Get();
    if (bus == nullptr) {
        platform::EngineLog::Error("[Transport] no message bus: the travel window cannot open");
        return;
    }
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::NonModal;
    // Only the park type travels with the action, not the template pointer. With nullopt the
    // window refreshes itself instead of starting a flight.
    options.TypedWindowAction = std::make_shared<TransportWindowAction>(
        helicopter, parkTemplate != nullptr ? std::optional(parkTemplate->Type()) : std::nullopt);
    bus->Publish(
        kernel::Navigate(_sender, "TransportWindow", kernel::NavigateAction::Show, std::move(options)));
}

} // namespace mirelon::features
